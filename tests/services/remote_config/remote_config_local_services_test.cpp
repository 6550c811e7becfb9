#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "services/firebase/register_firebase.h"
#include "services/remote_config/firebase_remote_config_helper.h"
#include "services/remote_config/register_remote_config.h"
#include "tests/support/test_world.h"

namespace {

// The whole start over the desktop stand-ins, with a services folder of the test's own.
class RemoteConfigLocalServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device device;
    // The random number keeps runs that share the temp directory out of each other's folder.
    m_folder = std::filesystem::temp_directory_path() / ("pellimore-remote-services-" + std::to_string(device()));
    std::filesystem::create_directories(m_folder);
    Write("analytics.json", R"({"checkSeconds": 0})");
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    std::filesystem::remove_all(m_folder, ignored);
  }

  void Write(const std::string& name, const std::string& text) { std::ofstream(m_folder / name, std::ios::binary) << text; }

  TestWorld::Options Options() const {
    TestWorld::Options options;
    options.localServices = true;
    options.servicesPath = m_folder;
    return options;
  }

  // Starts the analytics facade and the caching helper, then runs frames until the fetch
  // result is known (the stand-ins answer from their own threads).
  std::optional<bool> Start(TestWorld& world) {
    RegisterFirebase(world.world());
    RegisterRemoteConfig(world.world());
    CreateFirebaseObjects();
    CreateRemoteConfigObjects();
    std::optional<bool> result;
    FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([&](engine::Object*, bool ok) { result = ok; });
    // Gives up after 5000 frames, at least five seconds with the 1 ms sleeps. The result is then
    // still empty, which equals neither true nor false, so a missing answer fails the caller's
    // check instead of hanging.
    for (int frame = 0; frame < 5000 && !result; ++frame) {
      world.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
  }

  std::filesystem::path m_folder;
};

TEST_F(RemoteConfigLocalServicesTest, ServesTheServerValuesAndKeepsThemForAnOfflineStart) {
  Write("remote_config.json", R"({"fetchLatencySeconds": 0, "activateLatencySeconds": 0,
                                  "values": {"theme_ui": "christmas", "time_between_inter_ad": "30"}})");
  TestWorld world(Options());
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Start(world), std::optional<bool>(true));
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("theme_ui", "default"), "christmas");
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("time_between_inter_ad", 18), 30);
  EXPECT_FALSE(FirebaseRemoteConfigHelper::instance()->firebaseInstanceId.empty());

  world.Restart();
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  EXPECT_EQ(Start(world), std::optional<bool>(false));
  // The fallbacks passed here, "default" and 18, differ from the served values, so only kept
  // values can satisfy these checks.
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("theme_ui", "default"), "christmas");
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("time_between_inter_ad", 18), 30);

  std::ifstream record(world.dataPath() / "services" / "remote_config.jsonl");
  std::vector<std::string> lines;
  for (std::string line; std::getline(record, line);) lines.push_back(line);
  // Two lines come from the online start, fetch and activate, and one from the offline start,
  // whose failed fetch is followed by no activate. Asserted because the lines are indexed next.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(R"("outcome":"fetched")"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("request":"activate")"), std::string::npos) << lines[1];
  // The x delimiter is needed because the text itself contains a closing parenthesis followed by a
  // quote, which would end a plain raw string.
  EXPECT_NE(lines[2].find(R"x("outcome":"unreachable (offline)")x"), std::string::npos) << lines[2];
}

TEST_F(RemoteConfigLocalServicesTest, ABadSettingsFileFailsTheFetchAsUnreachable) {
  // The JSON stops before the value. The network is reachable here, so the failure can only come
  // from the file.
  Write("remote_config.json", "{\"values\": ");
  TestWorld world(Options());
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Start(world), std::optional<bool>(false));
  EXPECT_TRUE(world.Logged(engine::LogType::Error, "remote_config.json"));
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("theme_ui", "default"), "default");
}

}  // namespace
