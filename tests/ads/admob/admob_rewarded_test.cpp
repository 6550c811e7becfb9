/*
 * Checks how a rewarded request ends: finished, canceled, failed, or still loading when its wait
 * runs out. A request is served from a cache shared by placements; if no ad is ready it waits for
 * the load until its own deadline. The tests script loads and shows on the fake network, then step
 * the world's clock past the moments that matter. Message texts are compared as well, because they
 * separate outcomes that share a type.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ads/admob/admob_fixture.h"

namespace {

using admob_test::AdMobTest;
using admob_test::Answers;
using Kestrova::AdMob::AdMobManager;
using Kestrova::AdMob::CacheAdmobAd;
using mobile_ads::LoadOutcome;
using mobile_ads::ShowScript;
using Type = RewardResult::Type;

class AdMobRewardedTest : public AdMobTest {};

// Builds a show lasting two seconds. The present error is filled in for all scripts, but matters
// just to the one that sets `presentFails`.
ShowScript Show(bool earned, bool earnAfterClose = false, bool presentFails = false) {
  ShowScript show;
  show.earned = earned;
  show.earnAfterClose = earnAfterClose;
  show.presentFails = presentFails;
  show.presentError.Message = "Ad failed to present: the activity went away.";
  show.durationSeconds = 2.0;
  return show;
}

TEST_F(AdMobRewardedTest, ShowOutcomes) {
  // The third row is the delicate one: the earn arrives after the close and must still count as
  // Finished. In the last row `earned` is true, yet an ad that never appeared gives no reward.
  const struct {
    const char* name;
    ShowScript show;
    Type type;
    std::string message;
  } cases[] = {
      {"earned, then closed", Show(true), Type::Finished, ""},
      {"closed without earning", Show(false), Type::Canceled, ""},
      {"earned just after the close", Show(true, true), Type::Finished, ""},
      {"failed to present", Show(true, false, true), Type::LoadFailed, "Ad failed to present: the activity went away."},
  };
  // The rows share one manager, so a request left over from one row would disturb the next; the
  // pending count is checked at the end of each.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake->ScriptShows(mobile_ads::AdFormat::Rewarded, {c.show});
    Answers<RewardResult> answers;
    int closedEvents = 0;
    engine::Subscription closed = admob->onRewardAdClosed.Subscribe([&](AdPlacement::Type, const AdMobManager::RewardedPtr&) { ++closedEvents; });
    admob->Reward(AdPlacement::Gacha_Freecoin_Rewarded, answers.Callback());
    EXPECT_EQ(answers.size(), 0u) << "nothing cached yet: the helper waits for the load";
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.values[0].type, c.type);
    EXPECT_EQ(answers.values[0].Message(), c.message);
    EXPECT_FALSE(admob->showingAds);
    // Three seconds outlast the two-second show, so a close that follows the answer is still
    // counted and a second answer would be noticed.
    world->StepSeconds(3.0);
    EXPECT_EQ(answers.size(), 1u) << "exactly one answer";
    // An ad that failed to present was never open, so it raises no closed event; the other rows
    // raise one.
    EXPECT_EQ(closedEvents, c.type == Type::LoadFailed ? 0 : 1);
    EXPECT_EQ(admob->PendingRewardRequests(), 0);
  }
}

// The grace exists for networks that report the earn just after the close. Canceling at the close
// would answer the caller too early and lose that reward.
TEST_F(AdMobRewardedTest, ACloseWithoutTheEarnedMarkWaitsAShortGraceBeforeCanceling) {
  fake->ScriptShows(mobile_ads::AdFormat::Rewarded, {Show(false)});
  Answers<RewardResult> answers;
  bool opened = false;
  engine::Subscription openedSub = admob->onRewardAdOpening.Subscribe([&](AdPlacement::Type, const AdMobManager::RewardedPtr&) { opened = true; });
  admob->Reward(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, answers.Callback());
  ASSERT_TRUE(StepUntil([&] { return admob->showingAds; }));
  // Stops at the first frame check where the ad is down, which falls inside the grace period, so
  // the answer must still be missing.
  ASSERT_TRUE(StepUntil([&] { return !admob->showingAds; }));
  EXPECT_TRUE(answers.values.empty()) << "the close alone does not cancel yet";
  world->StepSeconds(AdMobManager::kLateEarnGraceSeconds + 0.1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers.values[0].type, Type::Canceled);
  EXPECT_TRUE(opened);
}

TEST_F(AdMobRewardedTest, InstantTimeoutWithAnEmptyCacheAnswersLoadingInsideTheCallAndStartsALoad) {
  // With a zero wait there is no frame in which the load could answer, so the request has to be
  // settled inside the call.
  AdMobManager::SetTIMEOUT_LOADREWARDAD(0.0f);
  Answers<RewardResult> answers;
  admob->Reward(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, answers.Callback());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers.values[0].type, Type::Loading);
  EXPECT_EQ(answers.values[0].Message(), "Loading Reward Ad.");
  EXPECT_EQ(RewardedLoads(), 1);

  // A second tap once the ad is in shows it.
  ASSERT_TRUE(StepUntil([&] { return LoadedRewardEntries() == 1; }));
  Answers<RewardResult> second;
  admob->Reward(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, second.Callback());
  // The cached ad goes straight to the show, so the flag is already set when Reward returns, even
  // with the timeout still at zero.
  EXPECT_TRUE(admob->showingAds);
  ASSERT_TRUE(StepUntil([&] { return second.size() == 1; }));
  EXPECT_EQ(second.values[0].type, Type::Finished);
}

// Counted from the first request, the second starts at 6 s. At 12.5 s the older has run out while
// the newer has waited 6.5 s; at 18.5 s the newer has waited 12.5 s and runs out too. The
// remaining 13 s would reveal a leftover timer answering again.
TEST_F(AdMobRewardedTest, EveryRequestKeepsItsOwnDeadline) {
  fake->ScriptLoads(admob_test::kRewardedUnit, {LoadOutcome::NeverAnswers()});
  Answers<RewardResult> older, newer;
  admob->Reward(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, older.Callback());
  world->StepSeconds(6.0);
  // Uses the other entry point, RequestRewardAd, and another placement; both kinds of request
  // count as pending together.
  admob->RequestRewardAd(AdPlacement::Gacha_Freecoin_Rewarded, newer.Callback());
  EXPECT_EQ(admob->PendingRewardRequests(), 2);
  world->StepSeconds(6.5);
  ASSERT_EQ(older.size(), 1u) << "a newer request must not end the older one's time-out";
  EXPECT_EQ(older.values[0].type, Type::Loading);
  EXPECT_EQ(older.values[0].Message(), "Loading Reward Ad.");
  EXPECT_TRUE(newer.values.empty());
  world->StepSeconds(6.0);
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_EQ(newer.values[0].type, Type::Loading);
  world->StepSeconds(13.0);
  EXPECT_EQ(older.size(), 1u);
  EXPECT_EQ(newer.size(), 1u);
  EXPECT_EQ(admob->PendingRewardRequests(), 0);
  EXPECT_EQ(RewardedLoads(), 1) << "the one loading entry is waited on, not duplicated";
}

TEST_F(AdMobRewardedTest, FailedLoadsAnswerByWhetherTheWaitHadExpired) {
  // The failure arrives before the deadline: the connection message.
  fake->ScriptLoads(admob_test::kRewardedUnit, {LoadOutcome::NoFill(1.0), LoadOutcome::NoFill(20.0)});
  Answers<RewardResult> early;
  admob->RequestRewardAd(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, early.Callback());
  ASSERT_TRUE(StepUntil([&] { return early.size() == 1; }));
  EXPECT_EQ(early.values[0].type, Type::LoadFailed);
  EXPECT_EQ(early.values[0].Message(), "Ad loads failed. Please check internet connection.");

  // The cache was emptied by that answer; the next request reloads and its wait expires
  // first: Loading. The failure it then leaves is seen by the next timed-out request.
  AdMobManager::SetTIMEOUT_LOADREWARDAD(5.0f);
  Answers<RewardResult> late;
  admob->RequestRewardAd(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, late.Callback());
  // Half a second past the 5 s wait, while the load needs 20 s to fail, so the honest answer is
  // Loading.
  world->StepSeconds(5.5);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late.values[0].type, Type::Loading);
  // Brings the second load to 20.5 s, just past its failure. Nobody is waiting any more, so the
  // failure stays in the cache.
  world->StepSeconds(15.0);
  AdMobManager::SetTIMEOUT_LOADREWARDAD(0.0f);
  Answers<RewardResult> after;
  // With a zero wait the request counts as timed out at once and finds the failed entry, which
  // gives the time-out text and not the connection text.
  admob->RequestRewardAd(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, after.Callback());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after.values[0].type, Type::LoadFailed);
  EXPECT_EQ(after.values[0].Message(), "Rewarded Ad self timeout.");
}

TEST_F(AdMobRewardedTest, PlacementWithoutAdUnitStillServesTheSharedCache) {
  // Fills the cache through a placement that has a unit, so the request below can be served
  // without a load of its own.
  CacheAdmobAd::PreloadRewardAd(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, nullptr);
  ASSERT_TRUE(StepUntil([&] { return LoadedRewardEntries() == 1; }));
  Answers<RewardResult> answers;
  AdPlacement::Type earnedAt = 0;
  engine::Subscription earned = admob->onRewardAdUserEarnReward.Subscribe(
      [&](AdPlacement::Type placement, const AdMobManager::RewardedPtr&, const mobile_ads::Reward&) { earnedAt = placement; });
  admob->Reward(AdPlacement::Wish_Rewarded, answers.Callback());
  EXPECT_TRUE(world->Logged(engine::LogType::Error, "Admob: Placement 11's ID is not provided."));
  ASSERT_TRUE(StepUntil([&] { return answers.size() == 1; }));
  EXPECT_EQ(answers.values[0].type, Type::Finished);
  // The event carries the placement that asked for the ad, not the one it was loaded for, so the
  // reward is credited to the right place.
  EXPECT_EQ(earnedAt, AdPlacement::Type(AdPlacement::Wish_Rewarded));
  ASSERT_EQ(fake->loads().size(), 2u) << "the shown ad is replaced";
  EXPECT_EQ(fake->loads()[1].adUnitId, admob_test::kRewardedUnit) << "with the shared cache's unit, not a refused request";
  ASSERT_TRUE(StepUntil([&] { return LoadedRewardEntries() == 1; }));
}

TEST_F(AdMobRewardedTest, CreateLoadFailedMessage) {
  using AdStatus = CacheAdmobAd::AdStatus;
  // The time-out flag changes the text for a failed load alone; while the ad is loading, both rows
  // give the same answer.
  const struct {
    bool timedOut;
    AdStatus state;
    Type type;
    const char* message;
  } cases[] = {
      {false, AdStatus::Loading, Type::Loading, "Loading Reward Ad."},
      {true, AdStatus::Loading, Type::Loading, "Loading Reward Ad."},
      {false, AdStatus::LoadFailed, Type::LoadFailed, "Ad loads failed. Please check internet connection."},
      {true, AdStatus::LoadFailed, Type::LoadFailed, "Rewarded Ad self timeout."},
  };
  for (const auto& c : cases) {
    const RewardResult result = AdMobManager::CreateLoadFailedMessage(c.timedOut, c.state);
    EXPECT_EQ(result.type, c.type);
    EXPECT_EQ(result.Message(), c.message);
  }
}

}  // namespace
