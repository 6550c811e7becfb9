/*
 * Checks the plain value types of the ads code: placement numbers, reward results, banner
 * settings, ad objects and network names. No world is started; the tests set a state or call a
 * callback directly and read the answer back. The ad objects share one set of states, and the
 * loops over kAllStates hold each kind of object to its own rule. The AdMob banner adds a second
 * condition, a live view, which the stub view supplies.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "ads/ad_network.h"
#include "ads/ad_objects.h"
#include "ads/ad_placement.h"
#include "platform/mobile_ads.h"

namespace {

using Kestrova::AdMob::AdmobBannerAdObject;
using Kestrova::AdsMediation::AD_NETWORK;
using Kestrova::AdsMediation::AdNetworkName;
using Kestrova::AdsMediation::AdObject;
using Kestrova::AdsMediation::AdObjectState;
using Kestrova::AdsMediation::AdObjectStateName;
using Kestrova::AdsMediation::AdPosition;
using Kestrova::AdsMediation::AppOpenAdObject;
using Kestrova::AdsMediation::BannerAdObject;
using Kestrova::AdsMediation::BannerTransform;
using Kestrova::AdsMediation::InterstitialAdObject;
using Kestrova::AdsMediation::RewardAdObject;

// The state loops cover what is listed here, so a new state has to be added by hand to be tested.
constexpr AdObjectState kAllStates[] = {AdObjectState::None,    AdObjectState::Loading,   AdObjectState::Ready,
                                        AdObjectState::Showing, AdObjectState::Shown,     AdObjectState::Closed,
                                        AdObjectState::LoadFailed, AdObjectState::ShowFailed};

// A banner view that only knows whether it was destroyed.
class StubBannerView : public mobile_ads::BannerView {
 public:
  void LoadAd(const mobile_ads::AdRequest&) override {}
  void Show() override {}
  void Hide() override {}
  // Sets just the flag, so a test can end the view while the banner object still holds it.
  void Destroy() override { m_destroyed = true; }
  bool IsDestroyed() const override { return m_destroyed; }
  const std::string& GetAdUnitID() const override { return m_adUnit; }
  mobile_ads::AdSize GetAdSize() const override { return mobile_ads::AdSize::Banner(); }
  mobile_ads::BannerPosition GetPosition() const override { return mobile_ads::BannerPosition::Bottom; }
  std::optional<mobile_ads::ResponseInfo> GetResponseInfo() const override { return std::nullopt; }

 private:
  bool m_destroyed = false;
  // A member because GetAdUnitID returns a reference, which must stay valid after the call.
  std::string m_adUnit = "unit";
};

TEST(AdPlacementTest, AnyNumberIsAPlacementWithItsDecimalText) {
  const AdPlacement::Type unnamed = 99;
  EXPECT_EQ(static_cast<int>(unnamed), 99);
  EXPECT_EQ(unnamed.ToString(), "99");
  EXPECT_EQ(AdPlacement::Type(AdPlacement::App_Open_Ad).ToString(), "1005");
  EXPECT_EQ(AdPlacement::Type(-7).ToString(), "-7");
  // The smallest 32-bit value has no positive counterpart in 32 bits, so text made by negating
  // first would overflow here.
  EXPECT_EQ(AdPlacement::Type(INT32_MIN).ToString(), "-2147483648");
  EXPECT_EQ(AdPlacement::Type(), AdPlacement::Type(0));

  // As a key of both kinds of map, equal numbers find the same entry.
  std::map<AdPlacement::Type, int> ordered{{3, 1}, {99, 2}};
  std::unordered_map<AdPlacement::Type, int> hashed{{3, 1}, {99, 2}};
  // The named placement is number 3, so it finds the entry stored under a plain 3. The ordered map
  // relies on less-than, the hashed one on hash and equality.
  EXPECT_EQ(ordered.at(AdPlacement::DressroomBG_ClickSave_Interstitial), 1);
  EXPECT_EQ(hashed.at(AdPlacement::Type(99)), 2);
  EXPECT_LT(AdPlacement::Type(2), AdPlacement::Type(3));
}

TEST(RewardResultTest, OnlyFinishedGrants) {
  const struct {
    RewardResult::Type type;
    const char* name;
    bool finished;
  } cases[] = {
      {RewardResult::Type::LoadFailed, "LoadFailed", false}, {RewardResult::Type::Finished, "Finished", true},
      {RewardResult::Type::Canceled, "Canceled", false},     {RewardResult::Type::Loading, "Loading", false},
      {RewardResult::Type::Loaded, "Loaded", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RewardResult result(c.type, std::nullopt);
    EXPECT_EQ(result.IsFinished(), c.finished);
    EXPECT_STREQ(RewardResultTypeName(c.type), c.name);
  }
  // An unset result counts as a failed load, so forgetting to fill one in grants nothing.
  EXPECT_EQ(RewardResult().type, RewardResult::Type::LoadFailed);
  EXPECT_EQ(RewardResult(RewardResult::Type::LoadFailed, std::nullopt).Message(), "");
  EXPECT_EQ(RewardResult(RewardResult::Type::LoadFailed, "Disabled").Message(), "Disabled");
  // A number outside the enum gets a fixed text, so the name can be logged without checking the
  // range first.
  EXPECT_STREQ(RewardResultTypeName(static_cast<RewardResult::Type>(42)), "Unknown");
}

TEST(BannerTransformTest, DefaultsAreBottomWithoutSizeNotCollapsible) {
  for (const BannerTransform& transform : {BannerTransform(), BannerTransform::defaultValue}) {
    EXPECT_EQ(transform.adPosition, AdPosition::Bottom);
    EXPECT_FALSE(transform.adSizeData.has_value());
    EXPECT_FALSE(transform.Collapsible);
  }
  const BannerTransform top(AdPosition::Top);
  EXPECT_EQ(top.adPosition, AdPosition::Top);
  EXPECT_FALSE(top.Collapsible);
  // The banner positions are the SDK's numbers.
  EXPECT_EQ(static_cast<int>(AdPosition::Center), static_cast<int>(mobile_ads::BannerPosition::Center));
  EXPECT_EQ(static_cast<int>(AdPosition::BottomLeft), static_cast<int>(mobile_ads::BannerPosition::BottomLeft));
  EXPECT_EQ(static_cast<int>(AdPosition::Unset), -1);
}

TEST(AdObjectTest, NeedReloadOnlyBeforeALoadOrAfterAFailure) {
  for (AdObjectState state : kAllStates) {
    SCOPED_TRACE(AdObjectStateName(state));
    // The rule is spelled out again here instead of taken from the class. Closed gives false and
    // LoadFailed gives true: an ad that has been shown does not count as needing a reload.
    const bool expected =
        state == AdObjectState::None || state == AdObjectState::LoadFailed || state == AdObjectState::ShowFailed;
    EXPECT_EQ(AdObject::NeedReload(state), expected);
  }
  EXPECT_STREQ(AdObjectStateName(static_cast<AdObjectState>(99)), "Unknown");
}

TEST(AdObjectTest, FullScreenObjectsShowOnlyWhenReady) {
  for (AdObjectState state : kAllStates) {
    SCOPED_TRACE(AdObjectStateName(state));
    InterstitialAdObject interstitial;
    RewardAdObject reward;
    AppOpenAdObject appOpen;
    interstitial.SetState(state);
    reward.SetState(state);
    appOpen.SetState(state);
    const bool ready = state == AdObjectState::Ready;
    EXPECT_EQ(interstitial.CanShow(), ready);
    EXPECT_EQ(reward.CanShow(), ready);
    EXPECT_EQ(appOpen.CanShow(), ready);
  }
}

TEST(AdObjectTest, ConstructorsSetPlacementAndTheirCallback) {
  int told = 0;
  // All four callbacks raise the same counter when called. The constructor puts them in onAdLoaded
  // for the interstitial, app-open and banner objects, but in onAdClosed for the reward object.
  InterstitialAdObject interstitial(3, [&](bool) { ++told; });
  RewardAdObject reward(5, [&](RewardResult) { ++told; });
  AppOpenAdObject appOpen(10, [&](RewardResult) { ++told; });
  BannerAdObject banner(1, [&](bool, const std::shared_ptr<BannerAdObject>&) { ++told; });
  EXPECT_EQ(interstitial.AdPlacementType(), AdPlacement::Type(3));
  EXPECT_EQ(reward.AdPlacementType(), AdPlacement::Type(5));
  EXPECT_EQ(appOpen.AdPlacementType(), AdPlacement::Type(10));
  EXPECT_EQ(banner.AdPlacementType(), AdPlacement::Type(1));
  ASSERT_TRUE(interstitial.onAdLoaded);
  ASSERT_TRUE(reward.onAdClosed);
  ASSERT_TRUE(appOpen.onAdLoaded);
  ASSERT_TRUE(banner.onAdLoaded);
  // The constructor leaves the other slot empty, so code that calls it has to test it first.
  EXPECT_FALSE(interstitial.onAdClosed);
  EXPECT_FALSE(reward.onAdLoaded);
  EXPECT_FALSE(appOpen.onAdClosed);
  interstitial.onAdLoaded(true);
  reward.onAdClosed(RewardResult());
  appOpen.onAdLoaded(RewardResult());
  banner.onAdLoaded(true, nullptr);
  EXPECT_EQ(told, 4);

  // The casts give both pointers the same type, which a braced list in a range-for needs.
  for (const AdObject* object : {static_cast<const AdObject*>(&interstitial), static_cast<const AdObject*>(&banner)}) {
    EXPECT_EQ(object->State(), AdObjectState::None);
    EXPECT_EQ(object->AdNetwork, AD_NETWORK::None);
  }
  EXPECT_EQ(AdObject().AdPlacementType(), AdPlacement::Type(0));
}

TEST(BannerAdObjectTest, PlainBannerShowsWhenReadyOrClosed) {
  for (AdObjectState state : kAllStates) {
    SCOPED_TRACE(AdObjectStateName(state));
    BannerAdObject banner;
    banner.SetState(state);
    // A closed banner can be shown again, unlike the full-screen objects above, which need Ready.
    EXPECT_EQ(banner.CanShow(), state == AdObjectState::Ready || state == AdObjectState::Closed);
  }
}

TEST(BannerAdObjectTest, AdmobBannerNeedsALiveView) {
  AdmobBannerAdObject banner(1, nullptr);
  EXPECT_EQ(banner.AdNetwork, AD_NETWORK::GoogleAdmob);
  EXPECT_EQ(AdmobBannerAdObject().AdNetwork, AD_NETWORK::GoogleAdmob);
  banner.SetState(AdObjectState::Ready);
  // The state alone is not enough: Ready without a view still gives false.
  EXPECT_FALSE(banner.CanShow()) << "no view yet";

  // The test keeps its own pointer so that it can destroy the view later, while the banner still
  // refers to it.
  auto view = std::make_shared<StubBannerView>();
  banner.SetBannerView(view);
  EXPECT_EQ(banner.BannerView().get(), view.get());
  EXPECT_TRUE(banner.CanShow());
  banner.SetState(AdObjectState::Closed);
  EXPECT_TRUE(banner.CanShow());
  banner.SetState(AdObjectState::Showing);
  EXPECT_FALSE(banner.CanShow());

  // Back to Ready first, so that the destroyed view is the one remaining reason for false.
  banner.SetState(AdObjectState::Ready);
  view->Destroy();
  EXPECT_FALSE(banner.CanShow()) << "a destroyed view cannot show";
  // Through the base, the override decides.
  const BannerAdObject& base = banner;
  EXPECT_FALSE(base.CanShow());
}

TEST(AdNetworkTest, NamesAndUnnamedNumbers) {
  EXPECT_STREQ(AdNetworkName(AD_NETWORK::GoogleAdmob), "GoogleAdmob");
  EXPECT_STREQ(AdNetworkName(AD_NETWORK::AppLovinMAX), "AppLovinMAX");
  EXPECT_STREQ(AdNetworkName(AD_NETWORK::None), "None");
  // Settings may list networks by number, so the value has to stay 3.
  EXPECT_EQ(static_cast<int>(AD_NETWORK::GoogleAdmob), 3);
  // Two unnamed texts held at once stay apart.
  const char* unnamed = AdNetworkName(static_cast<AD_NETWORK>(77));
  const char* negative = AdNetworkName(static_cast<AD_NETWORK>(-1));
  // With one shared buffer both pointers would read -1 here; each unnamed number needs text of its
  // own that stays valid.
  EXPECT_STREQ(unnamed, "77");
  EXPECT_STREQ(negative, "-1");
  EXPECT_STREQ(AdNetworkName(static_cast<AD_NETWORK>(77)), "77");
}

}  // namespace
