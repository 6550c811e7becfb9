#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/admob/admob_manager.h"
#include "ads/ads_manager.h"
#include "ads/custom_mediation.h"
#include "ads/remote_config_ads_placement.h"
#include "game/game.h"
#include "app/view/manager.h"
#include "data/non_fatal_report.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "platform/ad_panels.h"
#include "platform/local_mobile_ads.h"
#include "platform/mobile_ads.h"
#include "services/remote_config/firebase_remote_config_helper.h"
#include "tests/support/package_services.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

namespace {

using Kestrova::AdMob::AdMobManager;
using Kestrova::AdsMediation::AdsManager;
using Kestrova::AdsMediation::CustomMediation;
using Kestrova::AdsMediation::RemoteConfigAdsPlacement;

// Quick answers and short ads, so a test waits a fraction of a second of wall time.
constexpr const char* kQuickNetwork = R"({
  "initializationSeconds": 0.05, "online": true, "fillRate": 1.0,
  "minLatencySeconds": 0.05, "maxLatencySeconds": 0.1, "bannerRefreshSeconds": 0,
  "closeByItself": true, "showSeconds": {"interstitial": 0.4, "rewarded": 0.4, "app_open": 0.4}
})";

class GameAds : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
  void TearDown() override {
    engine::Debug::SetConsoleEnabled(true);
  }

  static TestWorld::Options Options(const PackageServicesFolder& folder) {
    TestWorld::Options options;
    options.engineSystems = true;
    options.rendering = TestWorld::Rendering::Software;
    options.packagePath = TestWorld::BakedPackage();
    options.localServices = true;
    options.servicesPath = folder.path();
    return options;
  }

  // The game as it starts, up to the point where the start-up brings the ads up: the remote
  // configuration has answered and the ads core is initialised.
  static void BootWithAds(TestWorld& w) {
    RegisterGame(w.world());
    w.world().LoadScene(kFirstScene, engine::LoadSceneMode::Single);
    w.Step(2);
    ASSERT_TRUE(StepUntil(w, [] { return FirebaseRemoteConfigHelper::HasInitialized(false); }));
    AdsManager::Instance()->Initialize();
    w.Step();
  }

  static void ExpectNoErrors(const TestWorld& w) {
    for (const TestWorld::LogEntry& entry : w.logs()) {
      EXPECT_NE(entry.type, engine::LogType::Error) << entry.message;
      EXPECT_NE(entry.type, engine::LogType::Exception) << entry.message;
    }
  }
};

TEST_F(GameAds, TheGameBringsTheAdsUpOverItsOwnSettings) {
  PackageServicesFolder folder;
  folder.Write("ad_network.json", kQuickNetwork);
  TestWorld w(Options(folder));
  BootWithAds(w);
  for (const char* name : {"AdsManager", "AdmobManager"})
    EXPECT_TRUE(w.world().resources().HasTemplate(name)) << name;
  ASSERT_TRUE(AdsManager::Initialized());
  ASSERT_NE(AdMobManager::instance(), nullptr) << "the core made its network helper";
  EXPECT_NE(AdsManager::Instance()->GetAdsNetworkHelper(Kestrova::AdsMediation::AD_NETWORK::GoogleAdmob), nullptr);

  // The account's ids come from the settings, and the placement table from the server.
  EXPECT_FALSE(CustomMediation::GetAdmobID(AdPlacement::Gacha_Freecoin_Rewarded).empty());
  EXPECT_FALSE(CustomMediation::GetAdmobAppID().empty());
  ASSERT_NE(RemoteConfigAdsPlacement::instance(), nullptr);
  EXPECT_TRUE(RemoteConfigAdsPlacement::HasInitialized(false));
  EXPECT_EQ(RemoteConfigAdsPlacement::instance()->configData().size(), 18u);
  EXPECT_FALSE(AdsManager::Instance()->DoNotShowAds(AdPlacement::BackShowroom_Interstitial));
  ExpectNoErrors(w);
}

TEST_F(GameAds, AnInterstitialAndARewardedAdPlayOverTheGameAsLabelledPanels) {
  PackageServicesFolder folder;
  folder.Write("ad_network.json", kQuickNetwork);
  TestWorld w(Options(folder));
  BootWithAds(w);
  AdsManager* ads = AdsManager::Instance();

  std::optional<bool> loaded;
  ads->RequestInterstitialNoShow(AdPlacement::DressroomBG_ClickSave_Interstitial, [&](bool ok) { loaded = ok; }, false);
  ASSERT_TRUE(StepUntil(w, [&] { return loaded.has_value(); }));
  ASSERT_TRUE(*loaded);

  std::optional<bool> closed;
  ads->ShowInterstitial(AdPlacement::DressroomBG_ClickSave_Interstitial, [&](bool shown) { closed = shown; });
  auto* local = dynamic_cast<mobile_ads::LocalMobileAds*>(&mobile_ads::MobileAds::Current());
  ASSERT_NE(local, nullptr);
  ASSERT_TRUE(StepUntil(w, [&] { return local->panels() && local->panels()->fullScreenShowing(); }));
  w.Step();
  auto screen = w.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "ads_game_interstitial");
  EXPECT_TRUE(picture::Shows(*screen, w.Find("DontDestroyOnLoad/AdPanels/FullScreenAd/Card"))) << "the ad is on screen";
  ASSERT_TRUE(StepUntil(w, [&] { return closed.has_value(); }));
  EXPECT_TRUE(*closed);
  EXPECT_TRUE(ads->ShowingInterstitial() == false);

  std::optional<RewardResult> reward;
  AdsManager::Reward(AdPlacement::Gacha_Freecoin_Rewarded, [&](RewardResult r) { reward = r; });
  ASSERT_TRUE(StepUntil(w, [&] { return reward.has_value(); }));
  EXPECT_TRUE(reward->IsFinished()) << RewardResultTypeName(reward->type) << " " << reward->Message();
  EXPECT_FALSE(AdsManager::LoadingActive());

  const std::string record = ReadWholeFile(w.dataPath() / "services" / "ad_network.jsonl");
  EXPECT_NE(record.find("interstitial"), std::string::npos);
  EXPECT_NE(record.find("rewarded"), std::string::npos);
  ExpectNoErrors(w);
}

TEST_F(GameAds, OfflineEveryRequestAnswersAtOnceAndNothingIsLoaded) {
  PackageServicesFolder folder;
  folder.Write("ad_network.json", kQuickNetwork);
  folder.Write("network.json", R"({"reachability": "none"})");
  TestWorld w(Options(folder));
  RegisterGame(w.world());
  w.world().LoadScene(kFirstScene, engine::LoadSceneMode::Single);
  w.Step(2);
  AdsManager::Instance()->Initialize();
  w.Step(3);

  int answers = 0;
  std::optional<RewardResult> reward;
  AdsManager::Instance()->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, [&](bool ok) {
    EXPECT_FALSE(ok);
    ++answers;
  }, true);
  AdsManager::Reward(AdPlacement::Gacha_Freecoin_Rewarded, [&](RewardResult r) { reward = r; });
  EXPECT_EQ(answers, 1) << "inside the call";
  ASSERT_TRUE(reward.has_value()) << "inside the call";
  EXPECT_EQ(reward->type, RewardResult::Type::LoadFailed);
  EXPECT_EQ(reward->Message(), "No Internet connection");
  w.Step(5);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(AdsManager::LoadingActive());
}

}  // namespace
