/*
 * Runs a table of situations in which the ads core must refuse a request, and checks that callers
 * are answered at once and no network is asked. A row says how to build the core, what to change
 * in it, which call to make and which journal lines must follow. The test clears the journal and
 * the log after the preparation, makes the call, compares, then lets a second pass and compares
 * again. Journal lines come from the callbacks and events the fixture records, so their order is
 * checked as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ad_objects.h"
#include "ads/ads_manager.h"
#include "ads/banner_manager.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/ads/core/core_fixture.h"

namespace {

using Kestrova::AdsMediation::AD_NETWORK;
using Kestrova::AdsMediation::AdRequestOption;
using Kestrova::AdsMediation::AdsManager;
using Reply = ScriptedNetworkHelper::Reply;
using Journal = std::vector<std::string>;

const RewardResult kFinished(RewardResult::Type::Finished, std::string());
const RewardResult kLoadFailed(RewardResult::Type::LoadFailed, std::string("no fill"));

// Each refusal answers every callback once, inside the call, and asks no network.
struct RefusalCase {
  std::string name;
  bool helpers = true;     // the mobile-ad helper template exists
  // When false the core is created but not initialized, and the row expects the kNotInit error.
  bool initialize = true;
  // May be null. It runs before the journal and log are cleared, so whatever it causes is not part
  // of the expected lines.
  std::function<void(AdsCoreTest&, AdsManager*)> setUp;
  std::function<void(AdsCoreTest&, AdsManager*)> act;
  // Compared as a whole, so a missing, repeated or reordered line fails the row.
  Journal expected;
  std::string loggedError;  // a line the refusal logs, when it has one
};

class AdsCoreRefusal : public AdsCoreTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AdsCoreRefusal, AnswersOnceInsideTheCall) {
  const RefusalCase& c = GetParam();
  // The helper templates are registered before the core is made, so they are there when it
  // initializes.
  if (c.helpers) RegisterHelpers();
  AdsManager* ads = MakeCore(c.initialize);
  if (c.setUp) c.setUp(*this, ads);
  TakeJournal();
  m_world.ClearLogs();
  // helper() is asked for only when the templates were registered and the core was initialized; in
  // other rows there is no helper to query.
  const std::vector<std::string> callsBefore = c.helpers && c.initialize ? helper().CallLog() : std::vector<std::string>{};
  // One row switches the overlay on beforehand, so the final check compares with this value
  // instead of expecting it to be off.
  const bool overlayBefore = AdsManager::LoadingActive();

  // No frame is stepped between this call and the comparison, which proves that the answers came
  // inside the call.
  c.act(*this, ads);
  EXPECT_EQ(journal(), c.expected);
  if (!c.loggedError.empty()) {
    EXPECT_TRUE(m_world.Logged(engine::LogType::Error, c.loggedError)) << c.loggedError;
  }

  // The journal was read but not emptied above, so comparing it with the same list again shows
  // that nothing was added in this second.
  StepSeconds(1.0);
  EXPECT_EQ(TakeJournal(), c.expected) << "nothing more arrives later";
  if (c.helpers && c.initialize) {
    EXPECT_EQ(helper().CallLog(), callsBefore) << "no network was asked";
  }
  EXPECT_EQ(AdsManager::LoadingActive(), overlayBefore);
}

// Serves both as the logged error and as the failure text given to reward callbacks. The rows wrap
// the left side in std::string because two character pointers cannot be added.
const char* kNotInit = "AdsManager has not been initialized.";

// The lambdas are shared building blocks: the first three prepare the core, the rest make one
// request each. The ids they pass come back in the journal, such as 5 in "RewardClosed:5" and 8 in
// "RewardLoaded:8".
std::vector<RefusalCase> RefusalCases() {
  auto offline = [](AdsCoreTest& t, AdsManager*) { t.SetOffline(true); };
  auto hide = [](AdsCoreTest&, AdsManager* ads) { ads->configPlacementHideAds = [](AdPlacement::Type) { return true; }; };
  auto emptyOrder = [](AdsCoreTest&, AdsManager* ads) {
    // The optional holds an empty list, which means "ask nobody". Returning no value would leave
    // the default order in place and the request would go out.
    ads->configPlacementAdsNetworkPriority = [](AdPlacement::Type) { return std::optional<std::vector<AD_NETWORK>>(std::vector<AD_NETWORK>{}); };
  };
  auto interLoad = [](AdsCoreTest& t, AdsManager* ads) { ads->RequestInterstitialNoShow(3, t.Flag("loaded"), true); };
  auto interShow = [](AdsCoreTest& t, AdsManager* ads) { ads->ShowInterstitial(2, t.Flag("closed")); };
  auto paced = [](AdsCoreTest& t, AdsManager* ads) {
    // One request carries two callbacks, and a refusal must answer both, loaded before closed.
    ads->RequestAndShowInterstitial(3, AdRequestOption(t.Flag("loaded"), t.Flag("closed"), true));
  };
  auto aoLoad = [](AdsCoreTest& t, AdsManager* ads) { ads->RequestAppOpenAd(10, t.Flag("loaded"), false); };
  auto aoShow = [](AdsCoreTest& t, AdsManager* ads) { ads->ShowAppOpenAd(10, t.Flag("closed")); };
  // Reward is called on the class, so the core pointer goes unused here.
  auto reward = [](AdsCoreTest& t, AdsManager*) { AdsManager::Reward(5, t.Result("reward")); };
  auto preload = [](AdsCoreTest& t, AdsManager* ads) { ads->RequestRewardAd(8, t.Result("preload"), true); };
  auto bannerShow = [](AdsCoreTest& t, AdsManager* ads) { ads->ShowBanner(1, t.Flag("banner")); };
  auto bannerLoad = [](AdsCoreTest& t, AdsManager* ads) { ads->RequestBanner(1, std::nullopt, t.BannerLoad("bannerLoad")); };

  const std::string off = "LoadFailed:No Internet connection";
  const std::string disabled = "LoadFailed:Disabled";
  // The entry points refuse differently. An offline interstitial load just answers its callback,
  // while an offline reward switches the overlay on and off and also reports the result. Where
  // both overlay lines appear they cancel out, so LoadingActive ends as it began. In
  // StillLoadingInterstitial the preparation leaves a request for placement 2 open, and the one
  // for 3 is refused because of it.
  return {
      {"NotInitialisedInterstitialLoad", true, false, nullptr, interLoad, {"loaded:0"}, kNotInit},
      {"NotInitialisedInterstitialShow", true, false, nullptr, interShow, {"closed:0"}, kNotInit},
      {"NotInitialisedAppOpenShow", true, false, nullptr, aoShow, {"closed:0", "AOClosed:10"}, kNotInit},
      {"NotInitialisedReward", true, false, nullptr, reward, {std::string("reward:LoadFailed:") + kNotInit}, kNotInit},
      {"NotInitialisedPreload", true, false, nullptr, preload, {std::string("preload:LoadFailed:") + kNotInit}, kNotInit},
      {"NotInitialisedBannerShow", true, false, nullptr, bannerShow, {"banner:0"}, kNotInit},
      {"NotInitialisedBannerLoad", true, false, nullptr, bannerLoad, {"bannerLoad:0:null"}, kNotInit},
      {"OfflineInterstitialLoad", true, true, offline, interLoad, {"loaded:0"}, ""},
      {"OfflineAppOpenLoad", true, true, offline, aoLoad, {"loaded:0"}, ""},
      {"OfflineReward", true, true, offline, reward,
       {"overlay:1", "reward:" + off, "RewardClosed:5:" + off, "overlay:0", "log:5:No Internet connection", "show:5:" + off}, ""},
      {"OfflinePreload", true, true, offline, preload,
       {"overlay:1", "preload:" + off, "RewardLoaded:8:" + off, "overlay:0", "log:8:No Internet connection", "show:8:" + off}, ""},
      {"OfflineBannerShow", true, true, offline, bannerShow, {"banner:0"}, ""},
      {"HiddenPacedInterstitial", true, true, hide, paced, {"loaded:0", "closed:0"}, ""},
      {"HiddenReward", true, true, hide, reward,
       {"overlay:1", "reward:" + disabled, "RewardClosed:5:" + disabled, "overlay:0", "log:5:Disabled", "show:5:" + disabled}, ""},
      {"HiddenBannerShow", true, true, hide, bannerShow, {"banner:0"}, ""},
      {"HiddenAppOpenShow", true, true, hide, aoShow, {"closed:0", "AOClosed:10"}, ""},
      {"PacedRightAfterAShow",
       true, true, [](AdsCoreTest&, AdsManager* ads) { ads->ResetTimeLastShowInterstitial(); }, paced, {"loaded:0", "closed:0"}, ""},
      {"NoHelperInterstitialLoad", false, true, nullptr, interLoad,
       {"overlay:1", "loaded:0", "InterLoadFailed:3:All ad networks load failed", "overlay:0"}, ""},
      {"NoHelperInterstitialShow", false, true, nullptr, interShow, {"closed:0"}, "currentAdsHelper is null due to all ads failed to load"},
      {"NoHelperReward", false, true, nullptr, reward,
       {"overlay:1", "reward:LoadFailed:<none>", "RewardClosed:5:LoadFailed:<none>", "overlay:0", "log:5:<none>", "show:5:LoadFailed:<none>"}, ""},
      {"NoHelperAppOpenShow", false, true, nullptr, aoShow, {"closed:0", "AOClosed:10"}, "Show Open Ad failed. No Admob Helper."},
      {"NoHelperBannerLoad", false, true, nullptr, bannerLoad, {"bannerLoad:0:null"}, ""},
      {"EmptyOrderInterstitialLoad", true, true, emptyOrder, interLoad,
       {"overlay:1", "loaded:0", "InterLoadFailed:3:All ad networks load failed", "overlay:0"}, ""},
      {"EmptyOrderAppOpenLoad", true, true, emptyOrder, aoLoad, {"loaded:0"}, ""},
      {"EmptyOrderPreload", true, true, emptyOrder, preload,
       {"overlay:1", "preload:LoadFailed:<none>", "RewardLoaded:8:LoadFailed:<none>", "overlay:0", "log:8:<none>",
        "show:8:LoadFailed:<none>"}, ""},
      {"StillLoadingInterstitial",
       true, true, [](AdsCoreTest&, AdsManager* ads) { ads->RequestInterstitialNoShow(2, nullptr, false); }, interLoad,
       {"loaded:0", "InterLoadFailed:3:Previous interstitial request is still loading"}, ""},
      {"AppOpenWhileOverlayOn", true, true, [](AdsCoreTest&, AdsManager*) { AdsManager::ToggleLoading(true); }, aoShow,
       {"closed:0", "AOClosed:10"}, ""},
      {"AppOpenWhileRewardShowing", true, true, [](AdsCoreTest&, AdsManager* ads) { ads->SetShowingRewardAd(true); }, aoShow,
       {"closed:0", "AOClosed:10"}, ""},
  };
}

// Every row becomes its own test named after its name field, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Reasons, AdsCoreRefusal, ::testing::ValuesIn(RefusalCases()),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace
