#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/file.h"
#include "platform/local_mobile_ads.h"
#include "tests/support/package_services.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using namespace mobile_ads;

// What one load answered. The test and the completion share it through a shared_ptr, so an answer
// that comes after the test has stopped waiting still writes to live memory. Tests read the fields
// without the lock once WaitFor has returned true, which works because a load's completion writes
// them once.
struct Outcome {
  std::mutex mutex;
  bool answered = false;
  bool filled = false;
  // Stays -1 when the load came back without an error.
  int code = -1;
  std::string message;
  std::thread::id thread;
};

// Ad appears only in the return type, so it can't be deduced and callers spell it out, as in
// Into<RewardedAd>(outcome). The loaded ad is not stored: a test that needs it afterwards must
// keep its own copy.
template <class Ad>
LoadCompletion<Ad> Into(const std::shared_ptr<Outcome>& outcome) {
  return [outcome](std::shared_ptr<Ad> ad, std::optional<LoadAdError> error) {
    std::lock_guard lock(outcome->mutex);
    // The lock is held to the end of the callback, so WaitFor can't see answered as true while the
    // fields below are still unset.
    outcome->answered = true;
    outcome->filled = ad != nullptr;
    if (error) {
      outcome->code = error->GetCode();
      outcome->message = error->GetMessage();
    }
    outcome->thread = std::this_thread::get_id();
  };
}

// Steps the world until the network's thread has answered; false after `seconds` of its time.
bool WaitFor(TestWorld& w, const std::shared_ptr<Outcome>& outcome, double seconds = 5.0) {
  return StepUntil(w, [&] {
    std::lock_guard lock(outcome->mutex);
    return outcome->answered;
  }, seconds);
}

class LocalAds : public ::testing::Test {
 protected:
  LocalAds()
      : m_folder(fs::temp_directory_path() /
                 ("pellimore_ads_" + std::to_string(::getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  ~LocalAds() override { fs::remove_all(m_folder); }

  TestWorld::Options Options() const {
    TestWorld::Options options;
    options.localServices = true;
    options.servicesPath = m_folder;
    return options;
  }
  void Write(const std::string& text) { ASSERT_TRUE(engine::File::WriteAllText(m_folder / "ad_network.json", text)); }
  // Casting to a reference throws std::bad_cast when the current network is of another type, so
  // the test fails at this point.
  static LocalMobileAds& Local() { return dynamic_cast<LocalMobileAds&>(MobileAds::Current()); }
  static int Errors(const TestWorld& w) {
    int n = 0;
    for (const TestWorld::LogEntry& entry : w.logs()) n += entry.type == engine::LogType::Error;
    return n;
  }

  fs::path m_folder;
};

TEST_F(LocalAds, AMissingFileMeansTheBuiltInDefaults) {
  TestWorld w(Options());
  const LocalAdNetworkSettings& settings = Local().settings();
  EXPECT_FALSE(settings.bad);
  EXPECT_DOUBLE_EQ(settings.fillRate, 0.9);
  EXPECT_DOUBLE_EQ(settings.minLatencySeconds, 0.3);
  EXPECT_DOUBLE_EQ(settings.maxLatencySeconds, 1.5);
  EXPECT_EQ(Errors(w), 0);
  // With local services on, the fake is not installed.
  EXPECT_EQ(MobileAds::Fake(), nullptr);
}

TEST_F(LocalAds, TheShippedSettingsRead) {
  // Works on a copy because the fixture deletes its folder afterwards.
  fs::copy_file(TestWorld::BakedPackage() / "Services" / "ad_network.json", m_folder / "ad_network.json");
  TestWorld w(Options());
  EXPECT_FALSE(Local().settings().bad);
  EXPECT_EQ(Errors(w), 0);
  for (const TestWorld::LogEntry& entry : w.logs()) EXPECT_NE(entry.type, engine::LogType::Warning) << entry.message;
}

TEST_F(LocalAds, ReadsEverySetting) {
  Write(R"({
    "initializationSeconds": 0, "online": true, "fillRate": 1, "minLatencySeconds": 0.01, "maxLatencySeconds": 0.02,
    "expirySeconds": 120, "bannerRefreshSeconds": 0, "currency": "EUR", "closeByItself": false,
    "pauseWhileShowing": true,
    "paidMicros": {"interstitial": 777},
    "showSeconds": {"rewarded": 9},
    "formats": {"rewarded": {"fillRate": 0}},
    "adUnits": {"broken-unit": {"errorCode": 42, "errorMessage": ""}}
  })");
  TestWorld w(Options());
  const LocalAdNetworkSettings& settings = Local().settings();
  EXPECT_DOUBLE_EQ(settings.expirySeconds, 120.0);
  EXPECT_EQ(settings.currency, "EUR");
  EXPECT_FALSE(settings.closeByItself);
  EXPECT_TRUE(settings.pauseWhileShowing);
  EXPECT_EQ(settings.paidMicros.at(AdFormat::Interstitial), 777);
  EXPECT_DOUBLE_EQ(settings.showSeconds.at(AdFormat::Rewarded), 9.0);
  EXPECT_EQ(Errors(w), 0);

  auto filled = std::make_shared<Outcome>();
  auto rewarded = std::make_shared<Outcome>();
  auto broken = std::make_shared<Outcome>();
  auto empty = std::make_shared<Outcome>();
  MobileAds::Current().LoadInterstitialAd("unit-i", {}, Into<InterstitialAd>(filled));
  MobileAds::Current().LoadRewardedAd("unit-r", {}, Into<RewardedAd>(rewarded));
  MobileAds::Current().LoadInterstitialAd("broken-unit", {}, Into<InterstitialAd>(broken));
  MobileAds::Current().LoadInterstitialAd("", {}, Into<InterstitialAd>(empty));
  for (auto& outcome : {filled, rewarded, broken, empty}) ASSERT_TRUE(WaitFor(w, outcome));
  EXPECT_TRUE(filled->filled);
  EXPECT_NE(filled->thread, std::this_thread::get_id());
  EXPECT_EQ(rewarded->code, ErrorCode::NoFill);
  EXPECT_EQ(broken->code, 42);
  EXPECT_EQ(broken->message, "");
  EXPECT_EQ(empty->code, ErrorCode::InvalidRequest);
}

TEST_F(LocalAds, ABadFileLogsOneErrorAndEveryLoadFailsAsANetworkError) {
  Write("{ not json");
  TestWorld w(Options());
  EXPECT_TRUE(Local().settings().bad);
  EXPECT_EQ(Errors(w), 1);
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "ad_network.json"));
  auto outcome = std::make_shared<Outcome>();
  MobileAds::Current().LoadInterstitialAd("unit-i", {}, Into<InterstitialAd>(outcome));
  ASSERT_TRUE(WaitFor(w, outcome));
  EXPECT_EQ(outcome->code, ErrorCode::NetworkError);
}

TEST_F(LocalAds, OfflineFailsEveryLoad) {
  Write(R"({"initializationSeconds": 0, "online": false, "minLatencySeconds": 0, "maxLatencySeconds": 0})");
  TestWorld w(Options());
  auto outcome = std::make_shared<Outcome>();
  MobileAds::Current().LoadRewardedAd("unit-r", {}, Into<RewardedAd>(outcome));
  ASSERT_TRUE(WaitFor(w, outcome));
  EXPECT_EQ(outcome->code, ErrorCode::NetworkError);
}

TEST_F(LocalAds, RecordsRequestsAndOutcomes) {
  Write(R"({"initializationSeconds": 0, "fillRate": 1, "minLatencySeconds": 0, "maxLatencySeconds": 0})");
  TestWorld w(Options());
  MobileAds::Current().SetRequestConfiguration({{"test-device"}});
  AdRequest request;
  request.Keywords = {"fashion"};
  auto outcome = std::make_shared<Outcome>();
  MobileAds::Current().LoadInterstitialAd("unit-i", request, Into<InterstitialAd>(outcome));
  ASSERT_TRUE(WaitFor(w, outcome));
  const fs::path path = w.dataPath() / "services" / "ad_network.jsonl";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  auto has = [&lines](const char* key, const char* value) {
    for (const auto& line : lines)
      if (line.contains(key) && line[key] == value) return true;
    return false;
  };
  EXPECT_TRUE(has("request", "setRequestConfiguration"));
  EXPECT_TRUE(has("request", "load"));
  EXPECT_TRUE(has("outcome", "load"));
  EXPECT_TRUE(has("result", "fill"));
  for (const auto& line : lines) EXPECT_TRUE(line.contains("time"));
}

TEST_F(LocalAds, AnAdStillShowingWhenTheWorldEndsIsDroppedQuietly) {
  Write(R"({"initializationSeconds": 0, "fillRate": 1, "minLatencySeconds": 0, "maxLatencySeconds": 0})");
  std::shared_ptr<InterstitialAd> kept;
  {
    TestWorld w(Options());
    auto ad = std::make_shared<std::shared_ptr<InterstitialAd>>();
    auto outcome = std::make_shared<Outcome>();
    MobileAds::Current().LoadInterstitialAd("unit-i", {}, [ad, outcome](std::shared_ptr<InterstitialAd> loaded,
                                                                       std::optional<LoadAdError> error) {
      *ad = loaded;
      Into<InterstitialAd>(outcome)(std::move(loaded), std::move(error));
    });
    ASSERT_TRUE(WaitFor(w, outcome));
    kept = *ad;
    ASSERT_NE(kept, nullptr);
    kept->Show();
    w.Step(3);
  }
  EXPECT_FALSE(kept->CanShowAd());
  kept->Destroy();
}

}  // namespace
