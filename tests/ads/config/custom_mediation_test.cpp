/*
 * Writes small JSON settings, starts a world over them and checks the ad unit ids, placement kinds
 * and current network that come out, along with what is logged. Account settings come from
 * ads.json in the services folder, the network list from AdNetworkSetting.json in the package.
 * Account settings are read once per world, so a file must be written before the first lookup, and
 * a later change shows after Restart. Bad settings lead to empty ids or to the GoogleAdmob
 * default, so the log is what tells the cause.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "ads/ad_network.h"
#include "ads/custom_mediation.h"
#include "tests/support/test_world.h"

namespace {

using Kestrova::AdsMediation::AD_NETWORK;
using Kestrova::AdsMediation::AdNetworkSetting;
using Kestrova::AdsMediation::CustomMediation;

// A folder of the test's own, removed at the end.
class Folder {
 public:
  // The random number makes it unlikely that two runs at the same time share a folder.
  Folder() {
    std::random_device device;
    m_path = std::filesystem::temp_directory_path() / ("pellimore-ads-config-" + std::to_string(device()));
    std::filesystem::create_directories(m_path);
  }
  // The overload with an error code does not throw on a failed removal, which matters in a
  // destructor, where an escaping exception ends the program.
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  // Replaces a file of the same name. Binary mode keeps the bytes as given, and the temporary
  // stream is closed at the end of the statement, so the text is written out before a world reads
  // it.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(m_path / name, std::ios::binary) << text;
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Each unit has its own text, so an id taken from the wrong entry shows up as a mismatch.
constexpr const char* kAccount = R"({
  "appId": "app~1",
  "adUnits": {"splashInterstitial": "unit/splash", "banner": "unit/banner", "collapsibleBanner": "unit/collapsible",
              "interstitial": "unit/inter", "rewarded": "unit/rewarded", "appOpen": "unit/open"},
  "interstitialKeyword": "dolls"
})";

TestWorld::Options WithServices(const Folder& services) {
  TestWorld::Options options;
  options.servicesPath = services.path();
  return options;
}

TestWorld::Options WithPackage(const Folder& package) {
  TestWorld::Options options;
  options.packagePath = package.path();
  return options;
}

// Logged tells whether a message is there; counting is needed to prove it came once.
int Count(const TestWorld& world, engine::LogType type, const std::string& part) {
  int count = 0;
  for (const TestWorld::LogEntry& entry : world.logs())
    if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
  return count;
}

TEST(CustomMediationTest, KindListsAndAdUnitOfEveryPlacement) {
  Folder services;
  services.Write("ads.json", kAccount);
  TestWorld world(WithServices(services));
  enum Kind { None, Banner, Interstitial, Rewarded, AppOpen };
  // Kind and ad unit are separate columns because one can be present without the other, as the two
  // annotated rows show. The last rows hold numbers that are not placements to load for: 19 just
  // past the highest, 99, a negative one, and the shared keys such as Reward.
  const struct {
    int placement;
    Kind kind;
    const char* adUnit;
  } cases[] = {
      {0, None, ""},
      {AdPlacement::Gameplay_Banner, Banner, "unit/banner"},
      {AdPlacement::BackShowroom_Interstitial, Interstitial, "unit/inter"},
      {AdPlacement::DressroomBG_ClickSave_Interstitial, Interstitial, "unit/inter"},
      {AdPlacement::Inter_Splash, Interstitial, "unit/splash"},
      {AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, Rewarded, "unit/rewarded"},
      {AdPlacement::Roommaker_Nopose_Unlockitem_Rewarded, Rewarded, "unit/rewarded"},
      {AdPlacement::Studio_Nopose_Unlockitem_Rewarded, Rewarded, "unit/rewarded"},
      {AdPlacement::Gacha_Freecoin_Rewarded, Rewarded, "unit/rewarded"},
      {AdPlacement::Pose_Unlockitem_Rewarded, Rewarded, "unit/rewarded"},
      {AdPlacement::GameResume_AppOpenAD, AppOpen, "unit/open"},
      {AdPlacement::Wish_Rewarded, Rewarded, ""},  // rewarded by kind, but it has no ad unit
      {AdPlacement::Dressroom_Roomaker_Random_Reward, Rewarded, "unit/rewarded"},
      {AdPlacement::Gacha_Interstitial, Interstitial, "unit/inter"},
      {AdPlacement::Splash_AppOpenAd, AppOpen, "unit/open"},
      {AdPlacement::Minigame_Interstitial, Interstitial, "unit/inter"},
      {AdPlacement::Minigame_moretime_Rewarded, Rewarded, "unit/rewarded"},
      {AdPlacement::Dressroom_Shop_Interstitial, Interstitial, "unit/inter"},
      {AdPlacement::Gameplay_BannerCollapsible, None, "unit/collapsible"},  // only the banner calls ask for it
      {19, None, ""},
      {99, None, ""},
      {-3, None, ""},
      {AdPlacement::Banner, None, ""},
      {AdPlacement::Interstitial, None, ""},
      {AdPlacement::Reward, None, ""},
      {AdPlacement::App_Open_Ad, None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placement);
    // Cleared for each row, so an error left by an earlier row cannot pass for this one's.
    world.ClearLogs();
    EXPECT_EQ(CustomMediation::IsBannerPlacement(c.placement), c.kind == Banner);
    EXPECT_EQ(CustomMediation::IsInterstitialPlacement(c.placement), c.kind == Interstitial);
    EXPECT_EQ(CustomMediation::IsRewardedPlacement(c.placement), c.kind == Rewarded);
    EXPECT_EQ(CustomMediation::IsAppOpenPlacement(c.placement), c.kind == AppOpen);
    EXPECT_FALSE(CustomMediation::IsRewardedInterstitialPlacement(c.placement));
    EXPECT_EQ(CustomMediation::GetAdmobID(c.placement), c.adUnit);
    const std::string error = "Admob: Placement " + std::to_string(c.placement) + "'s ID is not provided.";
    // Compares both ways: the error must appear when the unit is empty and must be absent when it
    // is not.
    EXPECT_EQ(world.Logged(engine::LogType::Error, error), std::string(c.adUnit).empty());
  }
  EXPECT_EQ(CustomMediation::GetAdmobAppID(), "app~1");
  EXPECT_EQ(CustomMediation::GetInterstitialKeyword(), "dolls");
}

TEST(CustomMediationTest, MissingOrBadAccountSettingsAnswerEmptyIdsAndSayItOnce) {
  // No value in file means the file is not written at all. The first three cases fail on the file
  // as a whole and log its name; the last two have a readable object and log the key adUnits.
  const struct {
    const char* name;
    std::optional<std::string> file;
    const char* logged;
  } cases[] = {
      {"missing", std::nullopt, "ads.json"},
      {"not JSON", "{\"appId\": ", "ads.json"},
      {"not an object", "[1, 2]", "ads.json"},
      {"no ad units", R"({"appId": "app~1"})", "adUnits"},
      {"ad units of the wrong type", R"({"appId": "app~1", "adUnits": ["unit/banner"]})", "adUnits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder services;
    if (c.file) services.Write("ads.json", *c.file);
    TestWorld world(WithServices(services));
    // Five ids and the keyword make six lookups, yet the error is counted once below: the failed
    // read is remembered like a good one.
    for (int placement : {1, 3, 5, 10, 18}) EXPECT_EQ(CustomMediation::GetAdmobID(placement), "");
    EXPECT_EQ(CustomMediation::GetInterstitialKeyword(), "");
    EXPECT_EQ(Count(world, engine::LogType::Error, c.logged), 1) << "read once per world, reported once";
    // These placements are known ones, so the message for a placement without an id would point to
    // the wrong cause.
    EXPECT_FALSE(world.Logged(engine::LogType::Error, "'s ID is not provided"));
  }
}

TEST(CustomMediationTest, AnAdUnitMissingFromTheSettingsIsEmptyWithAWarning) {
  Folder services;
  // Two ways of missing: appOpen is absent, and rewarded is a number where text is expected. Both
  // give an empty id and a warning naming the key, and neither disturbs the good entries.
  services.Write("ads.json", R"({"appId": "app~1", "adUnits": {"banner": "unit/banner", "rewarded": 7}})");
  TestWorld world(WithServices(services));
  EXPECT_EQ(CustomMediation::GetAdmobID(AdPlacement::Gameplay_Banner), "unit/banner");
  EXPECT_EQ(CustomMediation::GetAdmobID(AdPlacement::Gacha_Freecoin_Rewarded), "");
  EXPECT_EQ(CustomMediation::GetAdmobID(AdPlacement::Splash_AppOpenAd), "");
  EXPECT_EQ(CustomMediation::GetAdmobAppID(), "app~1");
  EXPECT_TRUE(world.Logged(engine::LogType::Warning, "appOpen"));
  EXPECT_TRUE(world.Logged(engine::LogType::Warning, "rewarded"));
  EXPECT_FALSE(world.Logged(engine::LogType::Warning, "for banner"));
}

TEST(CustomMediationTest, AccountSettingsAreReadOncePerWorld) {
  Folder services;
  services.Write("ads.json", kAccount);
  TestWorld world(WithServices(services));
  EXPECT_EQ(CustomMediation::GetAdmobAppID(), "app~1");
  // The first lookup has already read the file, so this change goes unseen until Restart. After it
  // the banner id is empty, because the new adUnits holds nothing.
  services.Write("ads.json", R"({"appId": "app~2", "adUnits": {}})");
  EXPECT_EQ(CustomMediation::GetAdmobAppID(), "app~1");
  EXPECT_EQ(CustomMediation::GetAdmobID(AdPlacement::Gameplay_Banner), "unit/banner");
  world.Restart();
  EXPECT_EQ(CustomMediation::GetAdmobAppID(), "app~2");
  EXPECT_EQ(CustomMediation::GetAdmobID(AdPlacement::Gameplay_Banner), "");
}

TEST(CustomMediationTest, TheBakedPackageHasEveryAccountSettingAndTheNetworkList) {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  TestWorld world(options);
  for (int placement = 1; placement <= 18; ++placement) {
    // Leaves 17 placements. This one has no ad unit, and asking for it would log an error and fail
    // the log check at the end.
    if (placement == AdPlacement::Wish_Rewarded) continue;
    SCOPED_TRACE(placement);
    EXPECT_FALSE(CustomMediation::GetAdmobID(placement).empty());
  }
  EXPECT_FALSE(CustomMediation::GetAdmobAppID().empty());
  EXPECT_FALSE(CustomMediation::GetInterstitialKeyword().empty());
  EXPECT_EQ(AdNetworkSetting::Instance().AdNetworks(), std::vector<AD_NETWORK>{AD_NETWORK::GoogleAdmob});
  EXPECT_EQ(CustomMediation::CurrentAdNetwork(), AD_NETWORK::GoogleAdmob);
  for (const TestWorld::LogEntry& entry : world.logs())
    EXPECT_NE(entry.type, engine::LogType::Error) << entry.message;
}

TEST(AdNetworkSettingTest, TheFirstListedNetworkIsCurrentElseGoogleAdmob) {
  // The error column is true where no usable list comes out, an empty one included; GoogleAdmob is
  // then the fallback. Entries may be numbers or names and keep their order: [2, 3] gives FAN then
  // GoogleAdmob, so FAN is current. In the mixed list 9, an unknown name and null are passed over
  // without an error, and 5 gives AppLovinMAX.
  const struct {
    const char* name;
    std::optional<std::string> asset;
    std::vector<AD_NETWORK> networks;
    AD_NETWORK current;
    bool error;
  } cases[] = {
      {"missing", std::nullopt, {}, AD_NETWORK::GoogleAdmob, true},
      {"empty list", R"({"adNetworks": []})", {}, AD_NETWORK::GoogleAdmob, true},
      {"not JSON", "adNetworks: 3", {}, AD_NETWORK::GoogleAdmob, true},
      {"no list", R"({"adNetworks": 3})", {}, AD_NETWORK::GoogleAdmob, true},
      {"numbers", R"({"adNetworks": [2, 3]})", {AD_NETWORK::FAN, AD_NETWORK::GoogleAdmob}, AD_NETWORK::FAN, false},
      {"names", R"({"adNetworks": ["GoogleAdmob", "IronSource"]})",
       {AD_NETWORK::GoogleAdmob, AD_NETWORK::IronSource}, AD_NETWORK::GoogleAdmob, false},
      {"unknown entries skipped", R"({"adNetworks": [9, "Nope", null, 5]})", {AD_NETWORK::AppLovinMAX},
       AD_NETWORK::AppLovinMAX, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder package;
    if (c.asset) package.Write("AdNetworkSetting.json", *c.asset);
    TestWorld world(WithPackage(package));
    EXPECT_EQ(AdNetworkSetting::Instance().AdNetworks(), c.networks);
    EXPECT_EQ(CustomMediation::CurrentAdNetwork(), c.current);
    EXPECT_EQ(world.Logged(engine::LogType::Error, "AdNetworkSetting"), c.error);
  }
}

TEST(AdNetworkSettingTest, SetCurrentLastsUntilCheckReadsTheAssetAgain) {
  Folder package;
  package.Write("AdNetworkSetting.json", R"({"adNetworks": [3]})");
  TestWorld world(WithPackage(package));
  // The setter changes the value in memory and not the asset, so both CheckAdNetwork and Restart
  // go back to the listed 3, GoogleAdmob.
  CustomMediation::SetCurrentAdNetwork(AD_NETWORK::IronSource);
  EXPECT_EQ(CustomMediation::CurrentAdNetwork(), AD_NETWORK::IronSource);
  CustomMediation::CheckAdNetwork();
  EXPECT_EQ(CustomMediation::CurrentAdNetwork(), AD_NETWORK::GoogleAdmob);
  CustomMediation::SetCurrentAdNetwork(AD_NETWORK::FAN);
  world.Restart();
  EXPECT_EQ(CustomMediation::CurrentAdNetwork(), AD_NETWORK::GoogleAdmob) << "a new world starts from the asset";
}

}  // namespace
