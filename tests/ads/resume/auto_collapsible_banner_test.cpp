/*
 * Steps game time over a fake ad network and checks when the collapsible banner takes the place of
 * the regular top banner. Each test begins with Start(), which leaves the regular banner showing
 * and `banner` pointing at the live component. The tests then activate the cycle, step to either
 * side of a deadline and count loads of the collapsible unit. Other cases freeze the clock, fail a
 * load, activate twice, put the banners away or add a second component.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/game/auto_collapsible_banner.h"
#include "ads/game/show_ad_on_app_resume.h"
#include "engine/core/time.h"
#include "tests/ads/resume/resume_fixture.h"

namespace {

using Kestrova::AdsMediation::AdObjectState;
using Kestrova::AdsMediation::AutoCollapsibleBanner;
using Kestrova::AdsMediation::ShowAdOnAppResume;
using resume_test::kBannerUnit;
using resume_test::kCollapsibleUnit;

class AutoCollapsible : public resume_test::ResumeWorld {
 protected:
  // The remote flag, the ads core, the live copy and a regular banner at the top.
  void Start(const char* flag) {
    // The flag is fetched before the hook objects are created, so its value is there whenever the
    // component reads it.
    FetchRemote(AutoCollapsibleBanner::kRemoteKey, flag);
    StartAds();
    CreateAdHookObjects();
    world->Step();
    banner = AutoCollapsibleBanner::InstanceIfExists();
    ASSERT_NE(banner, nullptr);
    ShowBannerNow(AdPlacement::Gameplay_Banner, false);
  }
  // Steps game time until `seconds` after `from` have passed.
  void StepGameTimeUntil(float from, float seconds) {
    const float until = from + seconds;
    // The step cap ends the loop if game time stands still, as it does at time scale 0, where the
    // time test alone would never finish.
    for (int i = 0; i < 100000 && engine::Time::time() < until; ++i) world->Step();
  }
  bool CollapsibleUp() { return StateOf(AdPlacement::Gameplay_BannerCollapsible) == AdObjectState::Showing; }

  AutoCollapsibleBanner* banner = nullptr;
};

TEST_F(AutoCollapsible, WithTheFlagAtZeroActivateDoesNothingAndTheRegularBannerStays) {
  Start("0");
  banner->Activate();
  EXPECT_FALSE(banner->active());
  const float from = engine::Time::time();
  // 90 seconds is longer than the 20 second initial delay and the 60 second interval together, so
  // zero loads means that no cycle runs at all.
  StepGameTimeUntil(from, 90.f);
  EXPECT_EQ(Loads(kCollapsibleUnit), 0);
  EXPECT_EQ(StateOf(AdPlacement::Gameplay_Banner), AdObjectState::Showing);
}

TEST_F(AutoCollapsible, TheSwapComesAfterTheInitialDelayOfGameTimeAndHidesTheRegularBanner) {
  Start("1");
  banner->Activate();
  ASSERT_TRUE(banner->active());
  const float from = engine::Time::time();
  // The checks at 19.5 and 20.1 seconds bracket the 20 second delay. Reaching the deadline only
  // starts the swap, so the test then steps on until the banner shows.
  StepGameTimeUntil(from, 19.5f);
  EXPECT_EQ(Loads(kCollapsibleUnit), 0);

  StepGameTimeUntil(from, 20.1f);
  ASSERT_TRUE(StepUntil([&] { return CollapsibleUp(); }, 60));
  EXPECT_EQ(StateOf(AdPlacement::Gameplay_Banner), AdObjectState::Closed);
  ASSERT_EQ(LiveViews(kCollapsibleUnit).size(), 1u);
  EXPECT_EQ(LiveViews(kCollapsibleUnit)[0]->GetPosition(), mobile_ads::BannerPosition::Top);
  EXPECT_TRUE(Cached(AdPlacement::Gameplay_BannerCollapsible)->TransformData.Collapsible);
  // The next swap is counted from when this one was due: 20 + 60 puts it 80 seconds after
  // activation, and the tolerance takes up the frame length.
  EXPECT_NEAR(banner->timeNextShowCollapsible(), from + 20.f + 60.f, 0.2f);
}

TEST_F(AutoCollapsible, GameTimeStandsStillWhileTheGameIsFrozen) {
  Start("1");
  banner->Activate();
  engine::Time::SetTimeScale(0.f);
  // World time runs past the 20 second delay, but at scale 0 none of it reaches game time.
  // StepGameTimeUntil cannot be used here because its clock would not move.
  world->StepSeconds(30.0);
  engine::Time::SetTimeScale(1.f);
  world->Step(2);
  EXPECT_EQ(Loads(kCollapsibleUnit), 0);
}

TEST_F(AutoCollapsible, AFailedCollapsibleLoadBringsTheRegularBannerBackAndTheNextTryIsAMinuteLater) {
  Start("1");
  // Only one outcome is scripted, so the first load finds no ad and the retry succeeds.
  fake->ScriptLoads(kCollapsibleUnit, {mobile_ads::LoadOutcome::NoFill()});
  banner->Activate();
  const float from = engine::Time::time();
  StepGameTimeUntil(from, 20.1f);
  ASSERT_TRUE(StepUntil([&] { return StateOf(AdPlacement::Gameplay_BannerCollapsible) == AdObjectState::LoadFailed; }, 120));
  ASSERT_TRUE(StepUntil([&] { return StateOf(AdPlacement::Gameplay_Banner) == AdObjectState::Showing; }, 120));
  EXPECT_EQ(Loads(kCollapsibleUnit), 1);

  // The retry minute runs from the moment the swap was due. The checks therefore fall 79.5 and
  // 80.2 seconds after activation.
  const float failedAt = from + 20.f;
  StepGameTimeUntil(failedAt, 59.5f);
  EXPECT_EQ(Loads(kCollapsibleUnit), 1);
  StepGameTimeUntil(failedAt, 60.2f);
  ASSERT_TRUE(StepUntil([&] { return CollapsibleUp(); }, 120));
  EXPECT_EQ(Loads(kCollapsibleUnit), 2);
  EXPECT_EQ(StateOf(AdPlacement::Gameplay_Banner), AdObjectState::Closed);
}

TEST_F(AutoCollapsible, EachActivateStartsAFreshWait) {
  Start("1");
  banner->Activate();
  const float from = engine::Time::time();
  StepGameTimeUntil(from, 15.f);
  banner->Activate();
  const float again = engine::Time::time();
  // Had the first wait run on, the swap would come 5 seconds after the second Activate. No load
  // after 19.5 seconds shows that the old deadline is gone.
  StepGameTimeUntil(again, 19.5f);
  EXPECT_EQ(Loads(kCollapsibleUnit), 0);
  StepGameTimeUntil(again, 20.2f);
  EXPECT_TRUE(StepUntil([&] { return CollapsibleUp(); }, 60));
}

TEST_F(AutoCollapsible, TheCyclePausesWhileBannersArePutAwayAndGoesOnAfterTheRestore) {
  Start("1");
  banner->Activate();
  const float from = engine::Time::time();
  StepGameTimeUntil(from, 10.f);
  ShowAdOnAppResume::HideCurrentBanners();
  EXPECT_TRUE(banner->pausedByForegroundAd());
  EXPECT_EQ(StateOf(AdPlacement::Gameplay_Banner), AdObjectState::Closed);
  StepGameTimeUntil(from, 40.f);
  EXPECT_EQ(Loads(kCollapsibleUnit), 0) << "no swap while a full-screen ad has the banners";

  ShowAdOnAppResume::RestoreBanners();
  EXPECT_FALSE(banner->pausedByForegroundAd());
  // The 20 seconds ran out during the pause, so the swap gets no fresh delay here, only the
  // stepping allowance the first test gives it after its deadline.
  ASSERT_TRUE(StepUntil([&] { return CollapsibleUp(); }, 60));
  EXPECT_EQ(Loads(kCollapsibleUnit), 1);
}

TEST_F(AutoCollapsible, ARestoreWithNothingPutAwayStillEndsThePause) {
  Start("1");
  // With the regular banner already hidden, HideCurrentBanners finds nothing to put away, yet it
  // must still set the pause.
  ads->HideBanner(AdPlacement::Gameplay_Banner);
  banner->Activate();
  ShowAdOnAppResume::HideCurrentBanners();
  ASSERT_TRUE(ShowAdOnAppResume::showingBanners().empty());
  ASSERT_TRUE(banner->pausedByForegroundAd());
  ShowAdOnAppResume::RestoreBanners();
  EXPECT_FALSE(banner->pausedByForegroundAd());
  const float from = engine::Time::time();
  StepGameTimeUntil(from, 20.5f);
  EXPECT_TRUE(StepUntil([&] { return CollapsibleUp(); }, 60));
}

TEST_F(AutoCollapsible, ASecondCopyDestroysItselfAndTheLiveOneStaysAcrossSceneLoads) {
  Start("1");
  engine::GameObject* extra = engine::GameObject::Create("Extra");
  extra->AddComponent<AutoCollapsibleBanner>();
  world->Step(2);
  EXPECT_EQ(AutoCollapsibleBanner::InstanceIfExists(), banner);
  Zel::View::Manager::Load("Main");
  world->Step(30);
  EXPECT_EQ(AutoCollapsibleBanner::InstanceIfExists(), banner);
  banner->Activate();
  EXPECT_TRUE(banner->active());
}

}  // namespace
