#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/analytics_hook.h"
#include "game/game.h"
#include "app/view/manager.h"
#include "data/non_fatal_report.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "services/firebase/firebase_manager.h"
#include "services/internet/check_no_internet.h"
#include "services/remote_config/firebase_remote_config_helper.h"
#include "tests/support/package_services.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

TestWorld::Options GameOptions(const fs::path& servicesPath = {}) {
  TestWorld::Options options;
  options.engineSystems = true;
  options.packagePath = TestWorld::BakedPackage();
  options.localServices = true;
  options.servicesPath = servicesPath;
  return options;
}

class GameServices : public ::testing::Test {
 protected:
  void Boot(TestWorld& w) {
    engine::Debug::SetConsoleEnabled(false);
    RegisterGame(w.world());
    w.world().LoadScene(kFirstScene, engine::LoadSceneMode::Single);
    w.Step(2);
  }
  void TearDown() override {
    engine::Debug::SetConsoleEnabled(true);
  }
};

TEST_F(GameServices, TheGameStartsItsServicesOverTheDefaultSettingsAndReportsWhatItWasAsked) {
  TestWorld w(GameOptions());
  Boot(w);
  for (const char* scene : {"RatePopup", "RequireInternet", "SocialLinkPopup"})
    EXPECT_TRUE(w.world().IsSceneRegistered(scene)) << scene;
  for (const char* path : {"FirebaseManager", "UMPManager", "UMPDeviceIdInput"})
    EXPECT_TRUE(w.world().resources().HasTemplate(path)) << path;

  bool fetched = false;
  int fetchAnswers = 0;
  FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([&](engine::Object*, bool success) {
    fetched = success;
    ++fetchAnswers;
  });
  ASSERT_TRUE(StepUntil(w, [&] { return fetchAnswers > 0; }));
  EXPECT_TRUE(FirebaseManager::FirebaseReady());
  EXPECT_TRUE(fetched);
  EXPECT_EQ(fetchAnswers, 1);

  // The server defines every key the game reads, with the value each reader defaults to.
  EXPECT_TRUE(FirebaseRemoteConfigHelper::GetBool("enable_gdpr", false));
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("theme_ui", "x"), "default");
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("time_between_inter_ad", 0), 18);
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("enable_daily_reward", 0), 1);
  EXPECT_FALSE(FirebaseRemoteConfigHelper::GetBool("require_internet", true));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("REMOTE_CONFIG_CACHE")) << "the title's copy caches the values";

  // The app shell's events reach the analytics record once analytics is ready.
  AnalyticsHook::LogEvent("Shell_Probe");
  FirebaseManager::LogEvent("Probe_Event", "message", std::string("hello"));
  w.Step();
  const fs::path records = w.dataPath() / "services";
  ASSERT_TRUE(StepUntil(w, [&] { return ReadWholeFile(records / "analytics.jsonl").find("Probe_Event") != std::string::npos; }));
  EXPECT_NE(ReadWholeFile(records / "analytics.jsonl").find("Shell_Probe"), std::string::npos);
  EXPECT_NE(ReadWholeFile(records / "remote_config.jsonl").find("fetch"), std::string::npos);

  for (const TestWorld::LogEntry& entry : w.logs()) {
    EXPECT_NE(entry.type, engine::LogType::Error) << entry.message;
    EXPECT_NE(entry.type, engine::LogType::Exception) << entry.message;
  }
}

TEST_F(GameServices, ABadAnalyticsSettingNamesTheFileAndTheGameGoesOnWithItsDefaults) {
  PackageServicesFolder folder;
  folder.Write("analytics.json", "{ this is not json");
  TestWorld w(GameOptions(folder.path()));
  Boot(w);
  int answers = 0;
  bool success = true;
  FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([&](engine::Object*, bool ok) {
    success = ok;
    ++answers;
  });
  ASSERT_TRUE(StepUntil(w, [&] { return answers > 0; })) << "a caller that registered early is told";
  EXPECT_FALSE(success);
  EXPECT_FALSE(FirebaseManager::FirebaseReady());
  int errors = 0;
  for (const TestWorld::LogEntry& entry : w.logs())
    if (entry.type == engine::LogType::Error && entry.message.find("analytics.json") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("theme_ui", "default"), "default");
  EXPECT_FALSE(fs::exists(w.dataPath() / "services" / "analytics.jsonl")) << "nothing is sent without readiness";
}

TEST_F(GameServices, StartingOfflineTheFetchFailsAndTheGateStaysOff) {
  PackageServicesFolder folder;
  folder.Write("network.json", R"({"reachability": "none"})");
  TestWorld w(GameOptions(folder.path()));
  Boot(w);
  // Offline, the fetch fails, so the flag keeps its default (off) and nothing covers the game.
  int answers = 0;
  FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([&](engine::Object*, bool) { ++answers; });
  ASSERT_TRUE(StepUntil(w, [&] { return answers > 0; }));
  EXPECT_FALSE(FirebaseRemoteConfigHelper::HasInitialized(false));
  w.Step(10);
  EXPECT_FALSE(CheckNoInternet::IsShowing());
  EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
}

TEST_F(GameServices, WhenTheServerRequiresTheInternetSwitchingTheNetworkOffCoversTheGame) {
  PackageServicesFolder folder;
  std::string remote = ReadWholeFile(folder.path() / "remote_config.json");
  const std::string from = "\"require_internet\": \"false\"";
  ASSERT_NE(remote.find(from), std::string::npos);
  remote.replace(remote.find(from), from.size(), "\"require_internet\": \"true\"");
  folder.Write("remote_config.json", remote);
  TestWorld w(GameOptions(folder.path()));
  Boot(w);
  ASSERT_TRUE(StepUntil(w, [] { return FirebaseRemoteConfigHelper::HasInitialized(false); }));
  w.Step(5);
  EXPECT_FALSE(CheckNoInternet::IsShowing());

  folder.Write("network.json", R"({"reachability": "none"})");
  ASSERT_TRUE(StepUntil(w, [] { return CheckNoInternet::IsShowing(); }));
  EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
}

}  // namespace
