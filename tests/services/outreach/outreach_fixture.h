#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/debug.h"
#include "platform/analytics_client.h"
#include "services/firebase/firebase_manager.h"
#include "services/firebase/register_firebase.h"
#include "tests/support/test_world.h"

namespace outreach_test {

// The settings the outreach tests run with, so that they do not hang on the shipped links.
inline constexpr const char* kSettings = R"({
  "supportEmail": "help@pellimore.test",
  "policyUrl": "https://pellimore.test/privacy",
  "links": {
    "facebookPage": "https://facebook.test/pellimore",
    "facebookApp": "fb://page/pellimore",
    "discordInvite": "https://discord.test/invite/pellimore"
  },
  "store": {"packageId": "com.test.pellimore", "appLink": "market://details?id={0}",
            "webPage": "https://store.test/apps/details?id={0}"}
})";

// A services folder of its own holding `settings` as outreach.json.
class ServicesFolder {
 public:
  explicit ServicesFolder(const std::string& settings = kSettings) {
    static int counter = 0;
    m_path = std::filesystem::temp_directory_path() /
             ("pellimore_outreach_services_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(m_path);
    std::ofstream(m_path / "outreach.json", std::ios::binary) << settings;
  }
  ~ServicesFolder() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

inline TestWorld::Options Options(const ServicesFolder& folder) {
  TestWorld::Options options;
  options.servicesPath = folder.path();
  return options;
}

// Analytics answers its dependency check as usable, so events reach the fake client.
inline FakeAnalyticsClient* ReadyAnalytics(TestWorld& w) {
  RegisterFirebase(w.world());
  FirebaseManager::instance();
  FakeAnalyticsClient* fake = AnalyticsClient::Fake();
  if (fake == nullptr) return nullptr;
  fake->AnswerDependencies(0);
  w.Step(2);
  return FirebaseManager::FirebaseReady() ? fake : nullptr;
}

}  // namespace outreach_test
