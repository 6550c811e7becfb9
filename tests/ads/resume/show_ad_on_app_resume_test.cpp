/*
 * Sends the app away and back over the fake ad network and checks whether an app-open ad follows,
 * what happens to the banners around it and how many ads are loaded. SetUp creates the hook
 * objects but leaves the ads core stopped; a test that expects an ad starts the core and loads one
 * first, because a return shows only an ad that is ready. Banners are put away on the way to the
 * ad and restored once it has closed. Requests to skip an ad, the gate and the list of put-away
 * banners are reached through static functions of ShowAdOnAppResume.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/admob/cache_admob_ad.h"
#include "ads/game/show_ad_on_app_resume.h"
#include "engine/core/game_object.h"
#include "services/outreach/share_script.h"
#include "tests/ads/resume/resume_fixture.h"

namespace {

using Kestrova::AdMob::CacheAdmobAd;
using Kestrova::AdsMediation::AdObjectState;
using Kestrova::AdsMediation::AdPosition;
using Kestrova::AdsMediation::AdsManager;
using Kestrova::AdsMediation::ShowAdOnAppResume;
using Zel::View::Manager;

class ResumeAd : public resume_test::ResumeWorld {
 protected:
  void SetUp() override {
    ResumeWorld::SetUp();
    m_opened = AdsManager::OnAppOpenAdOpened().Subscribe([this](AdPlacement::Type placement) {
      if (static_cast<int>(placement) == AdPlacement::GameResume_AppOpenAD) ++opened;
    });
    CreateAdHookObjects();
    world->Step();
  }

  // Looks the component up afresh on each call, under the root for objects that outlive scenes, so
  // a rebuilt world never leaves a stale pointer behind. Answers null when the object is not
  // there.
  ShowAdOnAppResume* Resume() {
    engine::GameObject* object = world->Find(std::string("DontDestroyOnLoad/") + ShowAdOnAppResume::kTemplate);
    return object ? object->GetComponent<ShowAdOnAppResume>() : nullptr;
  }
  // Waits out the ad on screen and the core's pacing of app-open ads.
  void LetTheAdEnd() {
    // The network's ad and the core's own showing state must both be over before the pacing wait
    // starts. The extra half second keeps the next return clear of the interval's edge.
    ASSERT_TRUE(StepUntil([&] { return !fake->ShowingFullScreenAd() && !ads->ShowingAppOpenAd(); }));
    world->StepSeconds(AdsManager::TimeBetweenAppOpenAds() + 0.5);
  }

  // Counts opened ads of the resume placement only. SetUp does not reset it, so it carries over
  // when a test rebuilds the fixture.
  int opened = 0;
  engine::Subscription m_opened;
};

TEST_F(ResumeAd, TheGateDecidesWhetherAReturnShowsAnAdAndClosedCasesLeaveTheCountAlone) {
  struct Case {
    const char* name;
    bool startAds;
    bool showAdOnResume;
    bool gate;
    bool loadingOverlay;
    bool expectAd;
  };
  // Each of the first four rows closes exactly one condition and leaves the others open, so a
  // failure names its cause. The row that expects an ad has to stay last, because `opened` is not
  // reset between rows.
  const Case cases[] = {
      {"ads core not initialised", false, true, true, false, false},
      {"showAdOnResume false", true, false, true, false, false},
      {"gate closed", true, true, false, false, false},
      {"loading overlay active", true, true, true, true, false},
      {"all open", true, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the fixture left by the framework or by the previous row, so that each row starts from
    // freshly created hook objects.
    TearDown();
    SetUp();
    if (c.startAds) {
      StartAds();
      LoadAppOpenAd();
    }
    ASSERT_NE(Resume(), nullptr);
    Resume()->showAdOnResume = c.showAdOnResume;
    ShowAdOnAppResume::SetOverrideShowAdOnResume(c.gate);
    if (c.loadingOverlay) Manager::LoadingAnimation(true);

    // A pending skip shows whether the return was counted.
    ShowAdOnAppResume::SetNotShowAdOnNextResume();
    // A return that passes every condition uses up the pending skip and takes the count from 1 to
    // 0. One stopped by a closed condition leaves it at 1. Neither shows an ad.
    LeaveAndComeBack();
    EXPECT_EQ(ShowAdOnAppResume::resumeCountWithoutAd(), c.expectAd ? 0 : 1);
    EXPECT_EQ(opened, 0);

    // In the open row the skip is now spent, so this return shows the ad. In the other rows the
    // condition is still closed and the skip is still pending.
    LeaveAndComeBack();
    world->Step(2);
    EXPECT_EQ(opened, c.expectAd ? 1 : 0);
    EXPECT_EQ(ShowAdOnAppResume::resumeCountWithoutAd(), c.expectAd ? 0 : 1);
  }
}

TEST_F(ResumeAd, ASkipCoversOneReturnHoweverOftenItIsAsked) {
  StartAds();
  LoadAppOpenAd();
  // The second round asks for the skip twice and still expects the count to be 0 after one return:
  // requests do not add up. Comparing with `before` keeps the first round's ad out of the second
  // round's result.
  for (int calls : {1, 2}) {
    SCOPED_TRACE(calls);
    for (int i = 0; i < calls; ++i) ShowAdOnAppResume::SetNotShowAdOnNextResume();
    const int before = opened;
    LeaveAndComeBack();
    world->Step(2);
    EXPECT_EQ(opened, before) << "the first return shows no ad";
    EXPECT_EQ(ShowAdOnAppResume::resumeCountWithoutAd(), 0);
    LeaveAndComeBack();
    world->Step(2);
    EXPECT_EQ(opened, before + 1) << "the second return shows one";
    // The next round needs a ready ad and an elapsed pacing interval. Without both, its second
    // return would be refused for a reason that has nothing to do with skips.
    LetTheAdEnd();
    ASSERT_TRUE(StepUntil([] { return CacheAdmobAd::HasReadyAppOpenAd(AdPlacement::GameResume_AppOpenAD); }));
  }
}

TEST_F(ResumeAd, TheShareSheetSkipsTheNextResumeAd) {
  StartAds();
  LoadAppOpenAd();
  auto* share = engine::GameObject::Create("Share")->AddComponent<ShareScript>();
  share->m_ShareText = "a doll to share";
  // The test never asks for a skip itself. The count of 1 below comes from ShareText, and the
  // return that follows stands for the player coming back from the share sheet.
  share->ShareText();
  world->Step(2);
  EXPECT_EQ(ShowAdOnAppResume::resumeCountWithoutAd(), 1);
  LeaveAndComeBack();
  world->Step(2);
  EXPECT_EQ(opened, 0);
}

TEST_F(ResumeAd, ACollapsibleBannerShowingAtPauseComesBackAsTheRegularTopBanner) {
  StartAds();
  LoadAppOpenAd();
  ShowBannerNow(AdPlacement::Gameplay_BannerCollapsible, true);
  ASSERT_EQ(LiveViews(resume_test::kCollapsibleUnit).size(), 1u);
  // No regular view exists at this point, so the one found at the end of the test must have been
  // made by the restore.
  EXPECT_TRUE(LiveViews(resume_test::kBannerUnit).empty());
  int hidden = 0;
  int restored = 0;
  engine::Subscription onHidden = ShowAdOnAppResume::OnAllBannersHidden().Subscribe([&] { ++hidden; });
  engine::Subscription onRestored = ShowAdOnAppResume::OnAllBannersRestored().Subscribe([&] { ++restored; });

  LeaveAndComeBack();
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(LiveViews(resume_test::kCollapsibleUnit).empty()) << "the collapsible banner is destroyed, not hidden";
  // The list still holds the banner as it was, marked collapsible. The change to a regular banner
  // comes only with the restore.
  ASSERT_EQ(ShowAdOnAppResume::showingBanners().size(), 1u);
  EXPECT_TRUE(ShowAdOnAppResume::showingBanners()[0]->TransformData.Collapsible);
  ASSERT_TRUE(StepUntil([&] { return fake->ShowingFullScreenAd(); }));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(restored, 0) << "the banners stay away while the ad is up";

  ASSERT_TRUE(StepUntil([&] { return StateOf(AdPlacement::Gameplay_Banner) == AdObjectState::Showing; }));
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(ShowAdOnAppResume::showingBanners().empty());
  std::vector<std::shared_ptr<mobile_ads::BannerView>> regular = LiveViews(resume_test::kBannerUnit);
  ASSERT_EQ(regular.size(), 1u);
  EXPECT_EQ(regular[0]->GetPosition(), mobile_ads::BannerPosition::Top);
  EXPECT_EQ(regular[0]->GetAdSize(), Const::FullWidthBannerAdSize());
  EXPECT_EQ(Cached(AdPlacement::Gameplay_Banner)->TransformData.adPosition, AdPosition::Top);
  EXPECT_FALSE(Cached(AdPlacement::Gameplay_Banner)->TransformData.Collapsible);
  EXPECT_TRUE(LiveViews(resume_test::kCollapsibleUnit).empty());
}

TEST_F(ResumeAd, ARegularBannerIsHiddenWhileTheAdIsUpAndShownAgainAfter) {
  StartAds();
  LoadAppOpenAd();
  ShowBannerNow(AdPlacement::Gameplay_Banner, false);
  // Keeps the view for the identity check at the end; at() throws if there is none, instead of
  // reading past an empty list.
  std::shared_ptr<mobile_ads::BannerView> view = LiveViews(resume_test::kBannerUnit).at(0);

  LeaveAndComeBack();
  // A hidden regular banner reports Closed although its view is still alive, unlike a collapsible
  // one, whose view is destroyed.
  EXPECT_EQ(StateOf(AdPlacement::Gameplay_Banner), AdObjectState::Closed);
  ASSERT_TRUE(StepUntil([&] { return fake->ShowingFullScreenAd(); }));
  ASSERT_TRUE(StepUntil([&] { return StateOf(AdPlacement::Gameplay_Banner) == AdObjectState::Showing; }));
  EXPECT_EQ(LiveViews(resume_test::kBannerUnit), std::vector<std::shared_ptr<mobile_ads::BannerView>>({view}))
      << "the hidden view is shown again, no new one is made";
}

TEST_F(ResumeAd, RestoringWithNothingPutAwayStillRaisesTheEventAndShowsNoBanner) {
  StartAds();
  int restored = 0;
  engine::Subscription onRestored = ShowAdOnAppResume::OnAllBannersRestored().Subscribe([&] { ++restored; });
  // No banner has been shown, so the put-away list is empty for both restores. Each one raises the
  // event all the same, and neither may create a banner as a side effect.
  ShowAdOnAppResume::HideCurrentBanners();
  ShowAdOnAppResume::RestoreBanners();
  ShowAdOnAppResume::RestoreBanners();
  world->Step(5);
  EXPECT_EQ(restored, 2);
  EXPECT_EQ(Cached(AdPlacement::Gameplay_Banner), nullptr);
  EXPECT_TRUE(fake->bannerViews().empty());
}

TEST_F(ResumeAd, RefusedResumesKeepAtMostOneAppOpenLoadInFlight) {
  StartAds();
  LoadAppOpenAd();
  const int firstLoads = fake->LoadCount(mobile_ads::AdFormat::AppOpen);
  // Set after the first ad has loaded, so only its replacement is slow. The half second leaves
  // time for returns while that load is in flight, when a second request would show in the count.
  fake->defaultLatencySeconds = 0.5;

  LeaveAndComeBack();
  ASSERT_TRUE(StepUntil([&] { return fake->ShowingFullScreenAd(); }));
  ASSERT_TRUE(StepUntil([&] { return !fake->ShowingFullScreenAd() && !ads->ShowingAppOpenAd(); }));
  world->Step(2);
  EXPECT_EQ(fake->LoadCount(mobile_ads::AdFormat::AppOpen), firstLoads + 1) << "the shown ad is replaced";

  // Within the pacing interval every return is refused, while the next ad is on its way and
  // after it has arrived.
  for (int i = 0; i < 20; ++i) {
    LeaveAndComeBack();
    EXPECT_LE(fake->LoadCount(mobile_ads::AdFormat::AppOpen), firstLoads + 1);
  }
  // The first batch of returns began while the replacement was loading. The second batch runs with
  // an ad ready, which must also keep a refused return from loading another.
  ASSERT_TRUE(StepUntil([] { return CacheAdmobAd::HasReadyAppOpenAd(AdPlacement::GameResume_AppOpenAD); }));
  for (int i = 0; i < 20; ++i) LeaveAndComeBack();
  world->Step(60);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(fake->LoadCount(mobile_ads::AdFormat::AppOpen), firstLoads + 1);
  EXPECT_EQ(CacheAdmobAd::GetCachedAdContainerList(CacheAdmobAd::AdmobType::AppOpenAd, AdPlacement::GameResume_AppOpenAD)
                .size(),
            1u);
}

TEST_F(ResumeAd, AFailedLoadLetsTheNextRefusedResumeAskAgain) {
  StartAds();
  // One scripted failure uses up the first request, and the load started by the next return then
  // succeeds.
  fake->ScriptLoads(resume_test::kAppOpenUnit, {mobile_ads::LoadOutcome::NoFill()});
  bool answered = false;
  ads->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, [&](bool) { answered = true; }, false);
  ASSERT_TRUE(StepUntil([&] { return answered; }));
  ASSERT_FALSE(CacheAdmobAd::HasReadyAppOpenAd(AdPlacement::GameResume_AppOpenAD));
  const int loads = fake->LoadCount(mobile_ads::AdFormat::AppOpen);

  // With no ad ready this return cannot show one, and starts exactly one load instead. A failed
  // request must therefore not go on counting as a load in flight.
  LeaveAndComeBack();
  EXPECT_EQ(fake->LoadCount(mobile_ads::AdFormat::AppOpen), loads + 1);
  ASSERT_TRUE(StepUntil([] { return CacheAdmobAd::HasReadyAppOpenAd(AdPlacement::GameResume_AppOpenAD); }));
}

TEST_F(ResumeAd, ANewerAppOpenAdReplacesTheReadyOneWhichIsDestroyed) {
  StartAds();
  LoadAppOpenAd();
  // Taken by reference, so the same variable shows the list as it is after the second load.
  auto& list = CacheAdmobAd::GetCachedAdContainerList(CacheAdmobAd::AdmobType::AppOpenAd, AdPlacement::GameResume_AppOpenAD);
  ASSERT_EQ(list.size(), 1u);
  // This shared pointer keeps the old ad object alive after the cache drops it, so the test can
  // still ask whether it was destroyed.
  std::shared_ptr<mobile_ads::FullScreenAd> first = list[0]->ad;
  ASSERT_NE(first, nullptr);

  LoadAppOpenAd();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NE(list[0]->ad, first);
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_FALSE(list[0]->ad->IsDestroyed());
}

TEST_F(ResumeAd, AReturnFromAFullScreenAdThatPausedTheAppShowsNoResumeAd) {
  StartAds();
  LoadAppOpenAd();
  // The scripted ad pauses and resumes the app itself while it is up, which reaches the resume
  // hook as if the player had left and come back.
  mobile_ads::ShowScript pausing;
  pausing.pauseApp = true;
  pausing.durationSeconds = 0.5;
  fake->ScriptShows(mobile_ads::AdFormat::AppOpen, {pausing});
  ShowBannerNow(AdPlacement::Gameplay_Banner, false);
  int hidden = 0;
  int restored = 0;
  engine::Subscription onHidden = ShowAdOnAppResume::OnAllBannersHidden().Subscribe([&] { ++hidden; });
  engine::Subscription onRestored = ShowAdOnAppResume::OnAllBannersRestored().Subscribe([&] { ++restored; });

  LeaveAndComeBack();
  ASSERT_TRUE(StepUntil([&] { return fake->ShowingFullScreenAd(); }));
  ASSERT_TRUE(StepUntil([&] { return !fake->ShowingFullScreenAd() && !ads->ShowingAppOpenAd(); }));
  // Gives a second ad or a second hide, set off by the ad's own resume, time to show up in the
  // counts before they are checked.
  world->StepSeconds(AdsManager::TimeBetweenAppOpenAds() + 1.0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(hidden, 1) << "the ad's own pause and resume are not a return to the game";
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(StateOf(AdPlacement::Gameplay_Banner), AdObjectState::Showing);
}

}  // namespace
