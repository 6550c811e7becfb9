/*
 * Exercises the banner side of the ads core against a scripted helper that stands in for a
 * network. A test queues replies for RequestBanner and ShowBanner, calls the core, steps the
 * world, and then compares the journal, the cached object's state and the helper's call counts.
 * Replies have to be queued before the call that consumes them: a Now reply lands inside that
 * call, an After reply only once enough frames have been stepped. TakeJournal empties the journal,
 * so a comparison covers just what happened since the previous one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_objects.h"
#include "ads/ads_manager.h"
#include "ads/banner_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "tests/ads/core/core_fixture.h"

namespace {

using Kestrova::AdsMediation::AD_NETWORK;
using Kestrova::AdsMediation::AdObjectState;
using Kestrova::AdsMediation::AdPosition;
using Kestrova::AdsMediation::AdsManager;
using Kestrova::AdsMediation::BannerAdObject;
using Kestrova::AdsMediation::BannerManager;
using Kestrova::AdsMediation::BannerTransform;
using Reply = ScriptedNetworkHelper::Reply;
using Journal = std::vector<std::string>;

class AdsCoreBanner : public AdsCoreTest {
 public:
  void SetUp() override {
    // The template has to be registered before MakeCore, because the core looks for its helpers
    // while initialising. The banner manager is null until that initialisation has run, hence the
    // assertion before a test may use it.
    RegisterHelpers();
    ads = MakeCore();
    banners = AdsManager::GetBannerManager();
    ASSERT_NE(banners, nullptr);
  }
  std::shared_ptr<BannerAdObject> Cached(AdPlacement::Type placement = 1) { return banners->GetCachedBannerObject(placement); }
  // A placement without a cached object also reports None, so None alone doesn't tell "never
  // requested" from "destroyed". Tests that care about the difference look at Cached() or the
  // cache size.
  AdObjectState StateOf(AdPlacement::Type placement = 1) {
    auto object = Cached(placement);
    return object ? object->State() : AdObjectState::None;
  }

  AdsManager* ads = nullptr;
  BannerManager* banners = nullptr;
};

TEST_F(AdsCoreBanner, ASecondShowWhileLoadingAnswersFalseAndAThirdOnceShowingAnswersTrue) {
  // The load answers three frames later, which leaves room for the second show to arrive while the
  // first is still waiting.
  helper().Script("RequestBanner", Reply::After(3, true));
  helper().ScriptAlways("ShowBanner", Reply::Now(true));
  ads->ShowBanner(1, Flag("first"));
  EXPECT_EQ(StateOf(), AdObjectState::Loading);
  ads->ShowBanner(1, Flag("second"));
  // The second caller is refused inside its own call. The first stays pending, so its answer is
  // not in the journal yet.
  EXPECT_EQ(TakeJournal(), Journal({"second:0"}));
  EXPECT_TRUE(m_world.Logged(engine::LogType::Log, "Banner '1' is still loading."));

  StepSeconds(1.0);
  EXPECT_EQ(TakeJournal(), Journal({"first:1"}));
  EXPECT_EQ(StateOf(), AdObjectState::Showing);
  EXPECT_EQ(ads->CurrentShowingBanner(), std::optional<AdPlacement::Type>(1));

  // A banner that is already showing answers true without going to the helper, which is why both
  // call counts stay at 1.
  ads->ShowBanner(1, Flag("third"));
  EXPECT_EQ(TakeJournal(), Journal({"third:1"}));
  EXPECT_EQ(helper().Calls("RequestBanner"), 1);
  EXPECT_EQ(helper().Calls("ShowBanner"), 1);
}

TEST_F(AdsCoreBanner, HideThenShowNeedsNoNewLoadAndDestroyThenShowLoadsIntoTheSameObject) {
  // Standing replies are used because this test makes two loads and three shows.
  helper().ScriptAlways("RequestBanner", Reply::After(2, true));
  helper().ScriptAlways("ShowBanner", Reply::Now(true));
  BannerTransform top(AdPosition::Top);
  ads->ShowBanner(1, top, Flag("shown"));
  StepSeconds(1.0);
  std::shared_ptr<BannerAdObject> object = Cached();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->TransformData.adPosition, AdPosition::Top);
  EXPECT_EQ(object->AdNetwork, AD_NETWORK::GoogleAdmob);

  ads->HideBanner(1);
  EXPECT_EQ(StateOf(), AdObjectState::Closed);
  EXPECT_EQ(ads->CurrentShowingBanner(), std::nullopt);
  // Hiding keeps the loaded ad, so this show goes straight from Closed to Showing: the helper sees
  // a second ShowBanner but still one RequestBanner.
  ads->ShowBanner(1, Flag("again"));
  EXPECT_EQ(StateOf(), AdObjectState::Showing);
  EXPECT_EQ(helper().Calls("RequestBanner"), 1);
  EXPECT_EQ(helper().Calls("ShowBanner"), 2);

  ads->DestroyBanner(1);
  EXPECT_EQ(StateOf(), AdObjectState::None);
  // No transform is passed here, so the Top position checked below can only come from the object
  // that survived the destroy.
  ads->ShowBanner(1, Flag("reloaded"));
  EXPECT_EQ(StateOf(), AdObjectState::Loading);
  StepSeconds(1.0);
  EXPECT_EQ(helper().Calls("RequestBanner"), 2);
  EXPECT_EQ(Cached(), object) << "the new load goes into the cached object";
  EXPECT_EQ(object->TransformData.adPosition, AdPosition::Top) << "the earlier transform is kept";
  EXPECT_EQ(StateOf(), AdObjectState::Showing);
  EXPECT_EQ(TakeJournal(), Journal({"shown:1", "again:1", "reloaded:1"}));
  // The whole sequence is compared so that an extra or misplaced helper call fails too, such as a
  // request between the hide and the second show.
  EXPECT_EQ(helper().CallLog(), std::vector<std::string>({"RequestBanner:1", "ShowBanner:1", "HideBanner:1", "ShowBanner:1",
                                                          "DestroyBanner:1", "RequestBanner:1", "ShowBanner:1"}));
}

TEST_F(AdsCoreBanner, HidingLeavesFailedAndDestroyedBannersAsTheyAre) {
  helper().Script("RequestBanner", Reply::Now(false));
  ads->RequestBanner(1, std::nullopt, BannerLoad("loaded"));
  // A load that reached the helper and failed still hands over its object, unlike a refused
  // request, which is noted as "null".
  EXPECT_EQ(TakeJournal(), Journal({"loaded:0:object"}));
  EXPECT_EQ(StateOf(), AdObjectState::LoadFailed);
  ads->HideBanner(1);
  EXPECT_EQ(StateOf(), AdObjectState::LoadFailed);
  // Without a placement the call goes over the cached banners. It must not turn LoadFailed into
  // Closed, because Closed means a loaded ad is there to show again.
  ads->HideBanner();
  EXPECT_EQ(StateOf(), AdObjectState::LoadFailed);

  // The next show loads again.
  helper().Script("RequestBanner", Reply::Now(true));
  // Scripted replies are used up in order: the first load and show pair serves placement 1, the
  // second serves placement 18.
  helper().Script("ShowBanner", Reply::Now(true));
  helper().Script("RequestBanner", Reply::Now(true));
  helper().Script("ShowBanner", Reply::Now(true));
  ads->ShowBanner(1, Flag("shown"));
  ads->ShowBanner(18, BannerTransform(AdPosition::Top), Flag("collapsible"));
  EXPECT_EQ(TakeJournal(), Journal({"shown:1", "collapsible:1"}));
  // Placement 18 was shown last, yet the current banner is still 1. The hide below nevertheless
  // closes both.
  EXPECT_EQ(ads->CurrentShowingBanner(), std::optional<AdPlacement::Type>(1));
  ads->HideBanner();
  EXPECT_EQ(StateOf(1), AdObjectState::Closed);
  EXPECT_EQ(StateOf(18), AdObjectState::Closed);
  EXPECT_EQ(ads->CurrentShowingBanner(), std::nullopt);
  EXPECT_EQ(ads->CurrentShowingBannerTransform(), std::nullopt);
  ads->DestroyBanner();
  EXPECT_EQ(StateOf(1), AdObjectState::None);
  // Hiding after a destroy must leave None in place. A change to Closed would make the next show
  // skip the load it needs.
  ads->HideBanner();
  EXPECT_EQ(StateOf(1), AdObjectState::None);
  // Destroying empties the banners but keeps their objects in the cache, so both placements are
  // still counted.
  EXPECT_EQ(banners->CachedBanners().size(), 2u);
}

// One row for a load that is answered inside the call. `ok` is the helper's reply and `state` is
// what the cached object must report afterwards, both at once and a second later.
struct SyncCase {
  std::string name;
  bool ok;
  bool replaceObject;   // the helper puts a new object into the reference
  bool loadedBefore;    // the placement already has a cached object
  AdObjectState state;
};

class AdsCoreSynchronousBanner : public AdsCoreBanner, public ::testing::WithParamInterface<SyncCase> {};

// The risk with an inline answer is that the core marks the object as loading after the answer has
// already arrived, which would leave it stuck. Each row therefore checks the state directly after
// the call, with no frame stepped.
TEST_P(AdsCoreSynchronousBanner, LeavesTheCachedObjectAnsweredNotLoading) {
  const SyncCase& c = GetParam();
  std::shared_ptr<BannerAdObject> earlier;
  if (c.loadedBefore) {
    // A failed load is enough to leave an object in the cache, and it keeps the placement free for
    // the request under test.
    helper().Script("RequestBanner", Reply::Now(false));
    ads->RequestBanner(1, std::nullopt, nullptr);
    earlier = Cached();
    ASSERT_NE(earlier, nullptr);
  }
  Reply reply = Reply::Now(c.ok);
  reply.replaceBannerObject = c.replaceObject;
  helper().Script("RequestBanner", reply);
  std::shared_ptr<BannerAdObject> answered;
  ads->RequestBanner(1, BannerTransform(AdPosition::Bottom), [&](bool ok, const std::shared_ptr<BannerAdObject>& object) {
    Note(std::string("loaded:") + (ok ? "1" : "0"));
    answered = object;
  });
  EXPECT_EQ(TakeJournal(), Journal({std::string("loaded:") + (c.ok ? "1" : "0")}));
  ASSERT_NE(Cached(), nullptr);
  EXPECT_EQ(Cached(), answered) << "the answer names the object that is cached";
  EXPECT_EQ(StateOf(), c.state);
  EXPECT_EQ(Cached()->AdNetwork, AD_NETWORK::GoogleAdmob);
  if (c.loadedBefore && !c.replaceObject) {
    EXPECT_EQ(Cached(), earlier);
  }
  // In the rows with a replacement an earlier object exists, so this proves that the helper's new
  // object took its place in the cache.
  if (c.replaceObject) {
    EXPECT_NE(Cached(), earlier);
  }
  // Further frames must bring neither a second answer nor a change of state.
  StepSeconds(1.0);
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(StateOf(), c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdsCoreSynchronousBanner,
    ::testing::Values(SyncCase{"FirstLoadFills", true, false, false, AdObjectState::Ready},
                      SyncCase{"FirstLoadFails", false, false, false, AdObjectState::LoadFailed},
                      SyncCase{"ReloadFills", true, false, true, AdObjectState::Ready},
                      SyncCase{"ReplacedObjectFills", true, true, true, AdObjectState::Ready},
                      SyncCase{"ReplacedObjectFails", false, true, true, AdObjectState::LoadFailed}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return info.param.name; });

TEST_F(AdsCoreBanner, AnObjectReplacedByAnAnsweringLaterHelperIsCachedWhileLoading) {
  helper().Script("RequestBanner", Reply::Now(false));
  ads->RequestBanner(1, std::nullopt, nullptr);
  std::shared_ptr<BannerAdObject> earlier = Cached();
  // The helper swaps the object during the call but answers three frames later. The core has to
  // cache the new object at once, or the Loading state and the later answer would belong to an
  // object that nobody can look up.
  Reply reply = Reply::After(3, true);
  reply.replaceBannerObject = true;
  helper().Script("RequestBanner", reply);
  ads->RequestBanner(1, std::nullopt, BannerLoad("loaded"));
  ASSERT_NE(Cached(), earlier);
  EXPECT_EQ(StateOf(), AdObjectState::Loading);
  StepSeconds(1.0);
  EXPECT_EQ(StateOf(), AdObjectState::Ready);
  EXPECT_EQ(TakeJournal(), Journal({"loaded:1:object"}));
}

TEST_F(AdsCoreBanner, ForbiddenBannersLoadNothingButAShowingOneStays) {
  ads->configPlacementHideAds = [](AdPlacement::Type p) { return int(p) == 1; };
  ads->ShowBanner(1, Flag("hidden"));
  ads->RequestBanner(1, std::nullopt, BannerLoad("request"));
  // Placement 1 is hidden by the configuration, so both calls are refused before the helper is
  // asked. No object is made, which the load callback sees as null.
  EXPECT_EQ(TakeJournal(), Journal({"hidden:0", "request:0:null"}));
  EXPECT_EQ(helper().Calls("RequestBanner"), 0);

  helper().Script("RequestBanner", Reply::Now(true));
  helper().Script("ShowBanner", Reply::Now(true));
  ads->ShowBanner(18, Flag("shown"));
  // Going offline doesn't take down a banner that is already up. Placement 18 answers true
  // although no second load or show reply is queued.
  SetOffline(true);
  ads->ShowBanner(18, Flag("stays"));
  EXPECT_EQ(TakeJournal(), Journal({"shown:1", "stays:1"}));
}

TEST_F(AdsCoreBanner, AFailedShowIsLoadedAgainNextTime) {
  helper().ScriptAlways("RequestBanner", Reply::Now(true));
  helper().Script("ShowBanner", Reply::Now(false));
  helper().Script("ShowBanner", Reply::Now(true));
  ads->ShowBanner(1, Flag("first"));
  // After ShowFailed the loaded ad is not tried again. The next show requests a new one, which
  // gives two requests for two shows.
  EXPECT_EQ(StateOf(), AdObjectState::ShowFailed);
  ads->ShowBanner(1, Flag("second"));
  EXPECT_EQ(TakeJournal(), Journal({"first:0", "second:1"}));
  EXPECT_EQ(helper().Calls("RequestBanner"), 2);
}

TEST_F(AdsCoreBanner, EachNetworkAnswersARequestButAShowAnswersOnce) {
  // SetUp has already built the core, so a template registered now is not picked up by it. The
  // helper is therefore instantiated and added by hand below.
  AdsCoreTest::RegisterHelpers({"FacebookAudienceNetworkHelper"});
  // A second helper joins after start, as a network added by hand.
  ads->configPlacementAdsNetworkPriority = [](AdPlacement::Type) {
    return std::optional<std::vector<AD_NETWORK>>({AD_NETWORK::GoogleAdmob, AD_NETWORK::FAN});
  };
  engine::GameObject* second = engine::Instantiate(engine::Resources::Load<engine::Template>("FacebookAudienceNetworkHelper"));
  ScriptedNetworkHelper* fan = second->GetComponent<ScriptedNetworkHelper>();
  ads->AddNetworkHelper(AD_NETWORK::FAN, fan);

  helper().Script("RequestBanner", Reply::After(2, false));
  fan->Script("RequestBanner", Reply::After(2, true));
  ads->RequestBanner(1, std::nullopt, BannerLoad("request"));
  StepSeconds(2.0);
  // The request callback runs once per network tried: false when GoogleAdmob fails, then true when
  // FAN fills.
  EXPECT_EQ(TakeJournal(), Journal({"request:0:object", "request:1:object"}));
  EXPECT_EQ(Cached()->AdNetwork, AD_NETWORK::FAN);

  ads->DestroyBanner(1);
  helper().Script("RequestBanner", Reply::After(2, false));
  fan->Script("RequestBanner", Reply::After(2, true));
  fan->Script("ShowBanner", Reply::Now(true));
  ads->ShowBanner(1, Flag("show"));
  StepSeconds(2.0);
  // A show waits for the final outcome, so the failure of the first network is not reported to its
  // caller. The show itself goes only to FAN, which filled.
  EXPECT_EQ(TakeJournal(), Journal({"show:1"}));
  EXPECT_EQ(fan->Calls("ShowBanner"), 1);
  EXPECT_EQ(helper().Calls("ShowBanner"), 0);
}

}  // namespace
