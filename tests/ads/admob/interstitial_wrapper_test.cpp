/*
 * Checks how interstitial requests, their time-outs and late ads are matched, on scripted loads
 * and simulated seconds. RequestInterstitialNoShow starts a load unless an ad is already held, and
 * answers its callback once: true for an ad, false for a failure or a time-out near 12 seconds. An
 * ad that arrives answers a waiting request or is kept for the next one. ShowInterstitial then
 * uses the kept ad and answers when it closes, or with false at once when there is none.
 */
#include <gtest/gtest.h>

#include "ads/admob/interstitial_wrapper.h"
#include "tests/ads/admob/admob_fixture.h"

namespace {

using admob_test::AdMobTest;
using admob_test::Answers;
using Kestrova::AdMob::AdMobManager;
using Kestrova::AdsMediation::AdObjectState;
using mobile_ads::AdFormat;
using mobile_ads::LoadOutcome;

class InterstitialWrapperTest : public AdMobTest {
 protected:
  // Counts loads started, including those that have not answered yet.
  int Loads() const { return fake->LoadCount(AdFormat::Interstitial); }
};

TEST_F(InterstitialWrapperTest, SlowNetworkTimesOutAndTheLateAdServesTheNextRequestAtOnce) {
  fake->ScriptLoads(admob_test::kInterstitialUnit, {LoadOutcome::Filled(20.0)});
  Answers<bool> first;
  admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, first.Callback(), true);
  // The two steps place the deadline between 11.5 and 12.5 seconds. The ad itself needs 20, and
  // the nine seconds further down bring the clock to 21.5.
  world->StepSeconds(11.5);
  EXPECT_TRUE(first.values.empty());
  world->StepSeconds(1.0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_FALSE(first.values[0]);
  world->StepSeconds(9.0);
  EXPECT_EQ(first.size(), 1u) << "the late ad does not answer the timed-out request again";
  EXPECT_TRUE(admob->interstitialWrapper().HoldsAd());

  Answers<bool> next;
  admob->RequestInterstitialNoShow(AdPlacement::DressroomBG_ClickSave_Interstitial, next.Callback(), true);
  // No step lies between the request and this check, so the kept ad answers inside the call. It
  // was loaded for another placement, and the load count stays at 1.
  ASSERT_EQ(next.size(), 1u);
  EXPECT_TRUE(next.values[0]);
  EXPECT_EQ(Loads(), 1);
}

TEST_F(InterstitialWrapperTest, AnAdArrivingAfterAnEarlierTimeOutAnswersTheRequestStillWaiting) {
  fake->ScriptLoads(admob_test::kInterstitialUnit, {LoadOutcome::Filled(20.0), LoadOutcome::Filled(40.0)});
  Answers<bool> first, second;
  admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, first.Callback(), true);
  world->StepSeconds(13.0);
  ASSERT_EQ(first.size(), 1u);
  admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, second.Callback(), true);
  // The first load is still running, but its request has ended, so the new request starts a second
  // one.
  EXPECT_EQ(Loads(), 2);
  // The clock goes to 19 and then 20.5 seconds. The first ad arrives at 20, while the second
  // request, made at 13, would time out near 25 and its own ad would need until 53.
  world->StepSeconds(6.0);
  EXPECT_TRUE(second.values.empty());
  world->StepSeconds(1.5);
  ASSERT_EQ(second.size(), 1u) << "the first load's ad answers the waiting request before its own deadline";
  EXPECT_TRUE(second.values[0]);
  world->StepSeconds(30.0);
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(second.size(), 1u);
  EXPECT_EQ(admob->interstitialWrapper().WaitingRequests(), 0);
}

TEST_F(InterstitialWrapperTest, ANewerRequestDoesNotEndAnOlderOnesTimeOut) {
  // Neither load answers, so a time-out is what ends each request. At 12.5 seconds the older
  // request is due and the newer is 7.5 seconds old; at 17.5 the newer is due too.
  fake->ScriptLoads(admob_test::kInterstitialUnit, {LoadOutcome::NeverAnswers(), LoadOutcome::NeverAnswers()});
  Answers<bool> older, newer;
  admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, older.Callback(), true);
  world->StepSeconds(5.0);
  admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, newer.Callback(), true);
  world->StepSeconds(7.5);
  ASSERT_EQ(older.size(), 1u);
  EXPECT_FALSE(older.values[0]);
  EXPECT_TRUE(newer.values.empty());
  world->StepSeconds(5.0);
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_FALSE(newer.values[0]);
}

TEST_F(InterstitialWrapperTest, LoadAnswersAndTheShow) {
  fake->ScriptLoads(admob_test::kInterstitialUnit, {LoadOutcome::NoFill(), LoadOutcome::Filled()});
  std::vector<std::string> events;
  engine::Subscription failed = admob->onInterstitialFailedToLoad.Subscribe(
      [&](AdPlacement::Type p, const AdMobManager::InterPtr&, const mobile_ads::LoadAdError&) { events.push_back("failed " + p.ToString()); });
  engine::Subscription loaded = admob->onInterstitialLoaded.Subscribe(
      [&](AdPlacement::Type p, const AdMobManager::InterPtr&) { events.push_back("loaded " + p.ToString()); });
  engine::Subscription closed = admob->onInterstitialClosed.Subscribe(
      [&](AdPlacement::Type p, const AdMobManager::InterPtr&) { events.push_back("closed " + p.ToString()); });

  Answers<bool> noFill;
  admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, [&](bool ok) {
    // Written into the same list as the events, to prove that the failure event is raised before
    // the request's own callback.
    events.push_back("answer");
    noFill.Callback()(ok);
  }, false);
  ASSERT_TRUE(StepUntil([&] { return noFill.size() == 1; }));
  EXPECT_FALSE(noFill.values[0]);
  EXPECT_EQ(admob->interstitialWrapper().loadingInterstitialAdObj().State(), AdObjectState::LoadFailed);
  EXPECT_TRUE(world->Logged(engine::LogType::Error, "interstitial ad failed to load an ad with error : "));

  Answers<bool> closedEarly;
  admob->ShowInterstitial(AdPlacement::BackShowroom_Interstitial, closedEarly.Callback());
  ASSERT_EQ(closedEarly.size(), 1u);
  EXPECT_FALSE(closedEarly.values[0]);
  EXPECT_TRUE(world->Logged(engine::LogType::Error, "Last Interstitial request failed. No ad to show."));

  Answers<bool> filled;
  admob->RequestInterstitialNoShow(AdPlacement::Minigame_Interstitial, filled.Callback(), false);
  ASSERT_TRUE(StepUntil([&] { return filled.size() == 1; }));
  EXPECT_TRUE(filled.values[0]);
  ASSERT_EQ(fake->loads().size(), 2u);
  EXPECT_EQ(fake->loads()[1].request.Keywords, std::vector<std::string>{"dolls"});

  Answers<bool> shown;
  admob->ShowInterstitial(AdPlacement::Minigame_Interstitial, shown.Callback());
  // The flag is up as soon as the show is called and is down by the time the callback has
  // answered.
  EXPECT_TRUE(admob->showingAds);
  ASSERT_TRUE(StepUntil([&] { return shown.size() == 1; }));
  EXPECT_TRUE(shown.values[0]);
  EXPECT_FALSE(admob->showingAds);
  EXPECT_EQ(events, (std::vector<std::string>{"failed 2", "answer", "loaded 15", "closed 15"}));

  // The shown ad cannot show again, though the last load succeeded.
  Answers<bool> again;
  admob->ShowInterstitial(AdPlacement::Minigame_Interstitial, again.Callback());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_FALSE(again.values[0]);
  // A missing ad after a good load is logged as an exception, while one after a failed load is
  // logged as an error.
  EXPECT_TRUE(world->Logged(engine::LogType::Exception, "Last Interstitial request of '15' didn't fail but no ad is ready"));
}

TEST_F(InterstitialWrapperTest, APresentFailureAnswersFalse) {
  mobile_ads::ShowScript fails;
  // The load succeeds and just the presenting fails, so the false below comes from the show.
  fails.presentFails = true;
  fake->ScriptShows(AdFormat::Interstitial, {fails});
  Answers<bool> loaded, closed;
  admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, loaded.Callback(), true);
  ASSERT_TRUE(StepUntil([&] { return loaded.size() == 1; }));
  admob->ShowInterstitial(AdPlacement::BackShowroom_Interstitial, closed.Callback());
  ASSERT_TRUE(StepUntil([&] { return closed.size() == 1; }));
  EXPECT_FALSE(closed.values[0]);
  EXPECT_FALSE(admob->showingAds);
  // More steps would bring out a second answer, for example from a close following the failure.
  world->Step(30);
  EXPECT_EQ(closed.size(), 1u);
}

}  // namespace
