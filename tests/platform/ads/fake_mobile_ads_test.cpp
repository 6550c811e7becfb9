/*
 * Pins down the behaviour of the fake ad network: what loads answer, which events a show raises
 * and in what order, and on which thread they arrive. Tests script outcomes, start a load or a
 * show, then call Advance, which moves the fake's clock and runs what has fallen due; Advance(0.0)
 * runs what is due now. Callbacks run on the fake's network thread and write into shared Trace or
 * Answer objects that the test reads afterwards. Two tests let the world's clock drive the fake to
 * check frame timing and pausing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "platform/fake_mobile_ads.h"
#include "tests/support/test_world.h"

namespace {

using namespace mobile_ads;

// What the network raised, in order, with the thread each arrived on.
struct Trace {
  // Guards both lists, since events are added on the network thread and read by the test.
  std::mutex mutex;
  std::vector<std::string> events;
  // Runs parallel to events: both are appended under one lock, so an index means the same event in
  // each.
  std::vector<std::thread::id> threads;

  void Add(const std::string& event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
    threads.push_back(std::this_thread::get_id());
  }
  // Returns a copy, so a caller can compare it while later events are still being added.
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex);
    return events;
  }
  bool AllOn(std::thread::id id) {
    std::lock_guard lock(mutex);
    for (std::thread::id t : threads)
      if (t != id) return false;
    // An empty trace counts as false, so a test cannot pass because nothing was raised.
    return !threads.empty();
  }
};

// Takes the event base shared by full-screen ads and banners, so both can be traced. Each handler
// holds the trace by shared pointer, which keeps it alive as long as the ad may still call it.
// Values go into the text, as in "paid 12000", so one list comparison checks order and amount.
void Watch(AdEvents& ad, const std::shared_ptr<Trace>& trace) {
  ad.OnAdFullScreenContentOpened += [trace] { trace->Add("opened"); };
  ad.OnAdImpressionRecorded += [trace] { trace->Add("impression"); };
  ad.OnAdPaid += [trace](AdValue value) { trace->Add("paid " + std::to_string(value.Value)); };
  ad.OnAdClicked += [trace] { trace->Add("clicked"); };
  ad.OnAdFullScreenContentClosed += [trace] { trace->Add("closed"); };
}

// Separate from Watch because this event exists on full-screen ads, while Watch also serves
// banners. An ad that needs both gets both calls on the same trace.
void WatchFailures(FullScreenAd& ad, const std::shared_ptr<Trace>& trace) {
  ad.OnAdFullScreenContentFailed += [trace](AdError error) { trace->Add("failed " + std::to_string(error.Code)); };
}

// One load's answer as the completion saw it.
template <class Ad>
struct Answer {
  // Set by the completion itself, which tells a load that never answered from one that failed:
  // both have a null ad.
  bool answered = false;
  std::shared_ptr<Ad> ad;
  std::optional<LoadAdError> error;
  std::thread::id thread;
};

// Builds a completion that files its arguments in the answer. It owns a reference, so the answer
// survives even if the test drops its own. The fields have no lock; tests read them after Advance
// or a world step has returned.
template <class Ad>
LoadCompletion<Ad> Into(const std::shared_ptr<Answer<Ad>>& answer) {
  return [answer](std::shared_ptr<Ad> ad, std::optional<LoadAdError> error) {
    answer->answered = true;
    answer->ad = std::move(ad);
    answer->error = std::move(error);
    answer->thread = std::this_thread::get_id();
  };
}

class FakeAds : public ::testing::Test {
 protected:
  // The world is declared before the reference and so is built first, which makes Fake() return
  // the fake of this world. With the world clock off, time moves only through Advance, and the
  // tests can use exact seconds.
  FakeAds() : fake(*MobileAds::Fake()) { fake.followWorldClock = false; }

  // Starts the load and returns at once; the answer stays empty until the clock is advanced.
  std::shared_ptr<Answer<InterstitialAd>> LoadInterstitial(const std::string& unit = "unit-i", AdRequest request = {}) {
    auto answer = std::make_shared<Answer<InterstitialAd>>();
    fake.LoadInterstitialAd(unit, request, Into(answer));
    return answer;
  }
  std::shared_ptr<Answer<RewardedAd>> LoadRewarded(const std::string& unit = "unit-r") {
    auto answer = std::make_shared<Answer<RewardedAd>>();
    fake.LoadRewardedAd(unit, {}, Into(answer));
    return answer;
  }

  TestWorld w;
  FakeMobileAds& fake;
};

TEST_F(FakeAds, EveryWorldGetsAFreshFake) {
  ASSERT_NE(MobileAds::Fake(), nullptr);
  // The cast makes both sides pointers to the interface, so their addresses can be compared.
  EXPECT_EQ(&MobileAds::Current(), static_cast<IMobileAds*>(&fake));
  EXPECT_FALSE(fake.initialized());
  // The fake has a thread of its own from the start, before Initialize is called.
  EXPECT_NE(fake.networkThreadId(), std::this_thread::get_id());
}

TEST_F(FakeAds, EachLoadOutcomeAnswersOnTheNetworkThread) {
  const std::string longText(150, 'x');
  struct Case {
    // Rows marked as filled leave code and message unused; the other rows expect an error with
    // exactly these two values. A code the fake does not know, an empty text and a 150 character
    // text must come through unchanged.
    const char* name;
    LoadOutcome outcome;
    bool filled;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"fill", LoadOutcome::Filled(), true, 0, ""},
      {"no fill", LoadOutcome::NoFill(), false, ErrorCode::NoFill, "No fill."},
      {"network", LoadOutcome::NetworkError(), false, ErrorCode::NetworkError, "Network error."},
      {"internal", LoadOutcome::InternalError(), false, ErrorCode::InternalError, "Internal error."},
      {"invalid", LoadOutcome::InvalidRequest(), false, ErrorCode::InvalidRequest, "Invalid request."},
      {"unknown code, empty text", LoadOutcome::Error(777, "", ""), false, 777, ""},
      {"long text", LoadOutcome::Error(-5, "elsewhere", longText), false, -5, longText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Queues one outcome, which the next load of this unit uses up, so no case leaks into the
    // next.
    fake.ScriptLoads("unit-i", {c.outcome});
    auto answer = LoadInterstitial();
    fake.Advance(0.0);
    ASSERT_TRUE(answer->answered);
    EXPECT_EQ(answer->thread, fake.networkThreadId());
    // A load gives either an ad or an error, never both and never neither.
    EXPECT_EQ(answer->ad != nullptr, c.filled);
    EXPECT_EQ(answer->error.has_value(), !c.filled);
    if (c.filled) {
      ASSERT_TRUE(answer->ad->GetResponseInfo().has_value());
      const auto adapter = answer->ad->GetResponseInfo()->LoadedAdapterResponseInfo;
      ASSERT_TRUE(adapter.has_value());
      EXPECT_EQ(adapter->AdSourceId, "5450213213286189855");
      EXPECT_EQ(adapter->AdSourceName, "AdMob Network");
      EXPECT_TRUE(answer->ad->CanShowAd());
      EXPECT_EQ(answer->ad->GetAdUnitID(), "unit-i");
    } else {
      EXPECT_EQ(answer->error->GetCode(), c.code);
      EXPECT_EQ(answer->error->GetMessage(), c.message);
    }
  }
}

TEST_F(FakeAds, NeverAnswersStaysSilent) {
  fake.ScriptLoads(AdFormat::Interstitial, {LoadOutcome::NeverAnswers()});
  auto answer = LoadInterstitial();
  fake.Advance(10000.0);
  EXPECT_FALSE(answer->answered);
  // The request is still counted, although no answer ever comes.
  EXPECT_EQ(fake.LoadCount(AdFormat::Interstitial), 1);
}

TEST_F(FakeAds, AnswersComeAfterTheirLatency) {
  fake.ScriptLoads("unit-i", {LoadOutcome::Filled(2.0)});
  auto answer = LoadInterstitial();
  fake.Advance(1.9);
  EXPECT_FALSE(answer->answered);
  // 1.9 + 0.1 = 2.0 s: an answer is due at its exact latency, not just after it.
  fake.Advance(0.1);
  EXPECT_TRUE(answer->answered);
  EXPECT_DOUBLE_EQ(fake.Now(), 2.0);
}

TEST_F(FakeAds, ScriptsOfTheAdUnitComeBeforeThoseOfTheFormatThenTheDefaults) {
  fake.ScriptLoads(AdFormat::Interstitial, {LoadOutcome::InternalError()});
  fake.ScriptLoads("special", {LoadOutcome::NoFill()});
  fake.defaultFillRate = 1.0;
  // The first "special" load takes the unit's NoFill and leaves the format's script untouched, so
  // "other" gets InternalError. By the third load both queues are empty and the fill rate of 1.0
  // decides.
  auto special = LoadInterstitial("special");
  auto other = LoadInterstitial("other");
  auto specialAgain = LoadInterstitial("special");
  fake.Advance(0.0);
  EXPECT_EQ(special->error->GetCode(), ErrorCode::NoFill);
  EXPECT_EQ(other->error->GetCode(), ErrorCode::InternalError);
  EXPECT_EQ(specialAgain->ad != nullptr, true);
}

TEST_F(FakeAds, EmptyAdUnitAndOfflineRefuseWhateverTheScript) {
  auto empty = LoadInterstitial("");
  fake.SetOnline(false);
  // Being offline replaces the scripted fill with a network error but keeps its latency of 1.0 s,
  // so nothing has arrived after the first half second.
  fake.ScriptLoads("unit-i", {LoadOutcome::Filled(1.0)});
  auto offline = LoadInterstitial();
  fake.Advance(0.5);
  EXPECT_EQ(empty->error->GetCode(), ErrorCode::InvalidRequest);
  EXPECT_FALSE(offline->answered);
  fake.Advance(0.5);
  ASSERT_TRUE(offline->answered);
  EXPECT_EQ(offline->error->GetCode(), ErrorCode::NetworkError);
  fake.SetOnline(true);
  // The offline load has used up the script, so this one gets the default outcome at once.
  auto online = LoadInterstitial();
  fake.Advance(0.0);
  EXPECT_NE(online->ad, nullptr);
}

TEST_F(FakeAds, RequestsAreRecordedWithKeywordsAndExtras) {
  AdRequest request;
  request.Keywords = {"dress-up"};
  request.Extras["collapsible"] = "bottom";
  LoadInterstitial("unit-i", request);
  auto banner = fake.CreateBannerView("unit-b", AdSize::Banner(), BannerPosition::Bottom);
  banner->LoadAd(request);
  // The clock is never advanced here: a request is recorded when the load is called, in call
  // order, whatever its answer will be.
  const auto& loads = fake.loads();
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].format, AdFormat::Interstitial);
  EXPECT_EQ(loads[0].request.Keywords, std::vector<std::string>{"dress-up"});
  EXPECT_EQ(loads[1].format, AdFormat::Banner);
  EXPECT_EQ(loads[1].adUnitId, "unit-b");
  EXPECT_EQ(loads[1].request.Extras.at("collapsible"), "bottom");
  EXPECT_EQ(fake.bannerViews().size(), 1u);
}

TEST_F(FakeAds, LoadsWaitForInitialisation) {
  fake.initializationSeconds = 3.0;
  bool initialised = false;
  std::thread::id initThread;
  fake.Initialize([&](InitializationStatus status) {
    initialised = true;
    initThread = std::this_thread::get_id();
    EXPECT_FALSE(status.ToString().empty());
  });
  // The latency starts once initialisation is done: 3.0 + 0.5 = 3.5 s. Counted from the load call
  // it would have been over at 0.5 s.
  fake.ScriptLoads("unit-i", {LoadOutcome::Filled(0.5)});
  auto answer = LoadInterstitial();
  fake.Advance(2.9);
  EXPECT_FALSE(initialised);
  EXPECT_FALSE(answer->answered);
  // Completes the 3.0 s. The initialisation callback runs now, while the load still has its own
  // 0.5 s to go.
  fake.Advance(0.1);
  EXPECT_TRUE(initialised);
  EXPECT_TRUE(fake.initialized());
  EXPECT_EQ(initThread, fake.networkThreadId());
  EXPECT_FALSE(answer->answered);
  fake.Advance(0.5);
  EXPECT_TRUE(answer->answered);
}

TEST_F(FakeAds, AdInspectorNeedsInitialisation) {
  // The outer optional tells whether the callback ran, the inner one whether it brought an error.
  // A single optional could not tell a clean close from no answer.
  std::optional<std::optional<AdInspectorError>> early, later;
  fake.OpenAdInspector([&](std::optional<AdInspectorError> e) { early = e; });
  fake.Advance(0.0);
  ASSERT_TRUE(early.has_value());
  EXPECT_TRUE(early->has_value());
  // A null callback is accepted here; initialisation still completes on the next advance.
  fake.Initialize(nullptr);
  fake.Advance(0.0);
  fake.OpenAdInspector([&](std::optional<AdInspectorError> e) { later = e; });
  // The inspector stays open for a while, so its callback comes on closing: not yet after 0.1 s,
  // but by 1.1 s.
  fake.Advance(0.1);
  EXPECT_FALSE(later.has_value());
  fake.Advance(1.0);
  ASSERT_TRUE(later.has_value());
  EXPECT_FALSE(later->has_value());
  // The attempt refused before initialisation is not counted.
  EXPECT_EQ(fake.adInspectorOpens(), 1);
}

TEST_F(FakeAds, RequestConfigurationIsKept) {
  fake.SetRequestConfiguration({{"device-1", "device-2"}});
  // Both the fake's own accessor and the getter of the interface give back what was set.
  EXPECT_EQ(fake.requestConfiguration().TestDeviceIds, (std::vector<std::string>{"device-1", "device-2"}));
  EXPECT_EQ(fake.GetRequestConfiguration().TestDeviceIds.size(), 2u);
}

TEST_F(FakeAds, ShowPlaysItsScriptInOrder) {
  struct Case {
    const char* name;
    // Moves the reward to the other side of the close; the four events before it stay the same.
    bool earnAfterClose;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"earned before close", false, {"opened", "impression", "paid 12000", "clicked", "earned", "closed"}},
      {"earned after close", true, {"opened", "impression", "paid 12000", "clicked", "closed", "earned"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowScript script;
    script.click = true;
    script.earnAfterClose = c.earnAfterClose;
    script.durationSeconds = 4.0;
    fake.ScriptShows(AdFormat::Rewarded, {script});
    auto answer = LoadRewarded();
    fake.Advance(0.0);
    ASSERT_NE(answer->ad, nullptr);
    auto trace = std::make_shared<Trace>();
    Watch(*answer->ad, trace);
    answer->ad->Show([trace](Reward reward) {
      trace->Add("earned");
      EXPECT_GT(reward.Amount, 0.0);
    });
    // The ad counts as used as soon as Show is called, before any event has been raised.
    EXPECT_FALSE(answer->ad->CanShowAd());
    fake.Advance(0.0);
    EXPECT_TRUE(fake.ShowingFullScreenAd());
    // Opened, impression, paid and clicked come together at the start. The reward and the close
    // wait for the scripted 4 seconds.
    EXPECT_EQ(trace->Events().size(), 4u);
    fake.Advance(4.0);
    EXPECT_EQ(trace->Events(), c.expected);
    EXPECT_TRUE(trace->AllOn(fake.networkThreadId()));
    EXPECT_FALSE(fake.ShowingFullScreenAd());
  }
}

TEST_F(FakeAds, ScriptedShowsCanSkipEventsAndTheRewardIsNotEarned) {
  ShowScript script;
  script.impression = false;
  // An empty value means that no paid event is raised at all, not one with an amount of zero.
  script.paid.reset();
  script.earned = false;
  script.durationSeconds = 1.0;
  fake.ScriptShows("unit-r", {script});
  auto answer = LoadRewarded();
  fake.Advance(0.0);
  auto trace = std::make_shared<Trace>();
  Watch(*answer->ad, trace);
  answer->ad->Show([trace](Reward) { trace->Add("earned"); });
  // A single advance can play the whole show, from opening at 0 s to closing at 1 s, in order.
  fake.Advance(1.0);
  EXPECT_EQ(trace->Events(), (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(FakeAds, ClosingBeforeTheEndEarnsNothing) {
  ShowScript script;
  script.waitForClose = true;
  script.durationSeconds = 5.0;
  // Set as the default instead of queued, because both passes of the loop need it and a queued
  // script serves one show.
  fake.defaultShow = script;
  for (bool waitToEnd : {false, true}) {
    SCOPED_TRACE(waitToEnd);
    auto answer = LoadRewarded();
    fake.Advance(0.0);
    auto trace = std::make_shared<Trace>();
    Watch(*answer->ad, trace);
    answer->ad->Show([trace](Reward) { trace->Add("earned"); });
    // The show lasts 5 s: 6 s passes its end and earns the reward, 2 s does not.
    fake.Advance(waitToEnd ? 6.0 : 2.0);
    EXPECT_TRUE(fake.ShowingFullScreenAd()) << "stays up until told";
    // Asks for the close and reports whether an ad was up; the closed event follows with the next
    // advance.
    EXPECT_TRUE(fake.CloseShowingAd());
    fake.Advance(0.0);
    EXPECT_FALSE(fake.ShowingFullScreenAd());
    const auto events = trace->Events();
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(std::count(events.begin(), events.end(), "earned"), waitToEnd ? 1 : 0);
  }
  // With nothing on screen there is nothing to close, so the answer is false.
  EXPECT_FALSE(fake.CloseShowingAd());
}

TEST_F(FakeAds, ShowsThatCannotPresentFail) {
  ShowScript fails;
  fails.presentFails = true;
  fails.presentError = {55, "somewhere", "", nullptr};
  fake.ScriptShows("unit-i", {fails});
  auto failing = LoadInterstitial();
  fake.Advance(0.0);
  auto trace = std::make_shared<Trace>();
  Watch(*failing->ad, trace);
  WatchFailures(*failing->ad, trace);
  failing->ad->Show();
  fake.Advance(0.0);
  // The failed attempt has used the ad up, so a second one gets a different error from the
  // scripted 55.
  failing->ad->Show();
  fake.Advance(0.0);
  EXPECT_EQ(trace->Events(), (std::vector<std::string>{"failed 55", "failed " + std::to_string(ErrorCode::AdAlreadyUsed)}));

  // Set before the load below, whose ad is then good for less than 60 s: it can be shown at 0 s
  // and no longer at exactly 60.
  fake.expirySeconds = 60.0;
  auto expiring = LoadInterstitial();
  fake.Advance(0.0);
  EXPECT_TRUE(expiring->ad->CanShowAd());
  fake.Advance(60.0);
  EXPECT_FALSE(expiring->ad->CanShowAd());
  auto expired = std::make_shared<Trace>();
  WatchFailures(*expiring->ad, expired);
  // An expired ad fails as not ready, not as already used, since it was never shown.
  expiring->ad->Show();
  fake.Advance(0.0);
  EXPECT_EQ(expired->Events(), std::vector<std::string>{"failed " + std::to_string(ErrorCode::AdNotReady)});
}

TEST_F(FakeAds, OneFullScreenAdAtATimeAndARefusedOneStaysGood) {
  auto first = LoadInterstitial();
  auto second = LoadInterstitial();
  fake.Advance(0.0);
  auto trace = std::make_shared<Trace>();
  // Both watchers write to one trace, so the refusal and the later success can be checked as one
  // sequence.
  WatchFailures(*second->ad, trace);
  Watch(*second->ad, trace);
  first->ad->Show();
  // The first show is already pending, so this one is refused even though no time has passed
  // between the two calls.
  second->ad->Show();
  fake.Advance(0.0);
  EXPECT_EQ(trace->Events(), std::vector<std::string>{"failed " + std::to_string(ErrorCode::InternalError)});
  EXPECT_TRUE(second->ad->CanShowAd());
  // Lets the first ad's default show run out and free the screen. The refusal has not used up the
  // second ad, so it can be shown now.
  fake.Advance(5.0);
  second->ad->Show();
  fake.Advance(0.0);
  // The default show has no click, so paid is the last event of the opening group. The earlier
  // failure is still in the trace, hence the look at the end.
  EXPECT_EQ(trace->Events().back(), "paid 12000");
}

TEST_F(FakeAds, EveryFullScreenFormatLoadsAndShows) {
  auto rewardedInterstitial = std::make_shared<Answer<RewardedInterstitialAd>>();
  auto appOpen = std::make_shared<Answer<AppOpenAd>>();
  fake.LoadRewardedInterstitialAd("unit-ri", {}, Into(rewardedInterstitial));
  fake.LoadAppOpenAd("unit-ao", ScreenOrientation::Portrait, {}, Into(appOpen));
  fake.Advance(0.0);
  ASSERT_NE(rewardedInterstitial->ad, nullptr);
  ASSERT_NE(appOpen->ad, nullptr);
  EXPECT_EQ(fake.LoadCount(AdFormat::RewardedInterstitial), 1);
  EXPECT_EQ(fake.LoadCount(AdFormat::AppOpen), 1);
  auto trace = std::make_shared<Trace>();
  Watch(*appOpen->ad, trace);
  appOpen->ad->Show();
  // The full-screen formats share the default script: 5 s covers the whole show, and the screen is
  // free for the next ad.
  fake.Advance(5.0);
  EXPECT_EQ(trace->Events().back(), "closed");
  bool earned = false;
  rewardedInterstitial->ad->Show([&earned](Reward) { earned = true; });
  fake.Advance(0.0);
  fake.Advance(5.0);
  EXPECT_TRUE(earned);
}

TEST_F(FakeAds, DestroyedAdsRaiseNothingMore) {
  auto answer = LoadInterstitial();
  fake.Advance(0.0);
  auto trace = std::make_shared<Trace>();
  Watch(*answer->ad, trace);
  answer->ad->Show();
  // One second in, the opening events are out and the close is still pending.
  fake.Advance(1.0);
  answer->ad->Destroy();
  // A second Destroy has no further effect.
  answer->ad->Destroy();
  EXPECT_TRUE(answer->ad->IsDestroyed());
  EXPECT_FALSE(answer->ad->CanShowAd());
  fake.Advance(10.0);
  // Destroying a showing ad takes it off the screen without a closed event, so code waiting for
  // that event would wait forever.
  EXPECT_EQ(trace->Events(), (std::vector<std::string>{"opened", "impression", "paid 12000"}));
  EXPECT_FALSE(fake.ShowingFullScreenAd());

  auto unshown = LoadInterstitial();
  fake.Advance(0.0);
  unshown->ad->Destroy();
  auto silent = std::make_shared<Trace>();
  Watch(*unshown->ad, silent);
  WatchFailures(*unshown->ad, silent);
  // Showing a destroyed ad is not even reported as a failure; it differs here from a used or
  // expired one.
  unshown->ad->Show();
  fake.Advance(10.0);
  EXPECT_TRUE(silent->Events().empty());
}

TEST_F(FakeAds, HandlersMayCallBackIntoTheNetwork) {
  auto second = std::make_shared<Answer<InterstitialAd>>();
  // This runs on the network thread, inside the advance below, and calls straight back into the
  // fake. The inner load has no latency, so it is due within that same advance.
  fake.LoadInterstitialAd("unit-i", {}, [this, second](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) {
    ad->Destroy();
    fake.LoadInterstitialAd("unit-i", {}, Into(second));
  });
  fake.Advance(0.0);
  EXPECT_TRUE(second->answered) << "a load made inside an answer that falls due in the same advance runs too";
}

TEST_F(FakeAds, PausesTheAppWhileUpWhenScripted) {
  ShowScript script;
  script.pauseApp = true;
  script.durationSeconds = 2.0;
  fake.defaultShow = script;
  // The pause is seen through the world's app, so the fake has to move with the world's steps
  // here, not by Advance.
  fake.followWorldClock = true;
  auto answer = LoadInterstitial();
  w.Step(2);
  ASSERT_NE(answer->ad, nullptr);
  std::vector<bool> pauses;
  w.world().app().pauseChanged.AddListener([&pauses](bool paused) { pauses.push_back(paused); });
  answer->ad->Show();
  w.Step(2);
  EXPECT_TRUE(w.world().app().paused);
  // Just over the 2 s of the show. The exact list below proves one pause and one resume, without
  // repeats.
  w.StepSeconds(2.1);
  EXPECT_FALSE(w.world().app().paused);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(FakeAds, FollowingTheWorldClockAnswersAreSeenTwoFramesLater) {
  fake.followWorldClock = true;
  bool seen = false;
  engine::MainThreadQueue& queue = w.world().mainThreadQueue();
  fake.LoadInterstitialAd("unit-i", {}, [&queue, &seen](std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>) {
    // Hands the result from the network thread to the main one, as game code would. The answer
    // arrives during the first step, and the queue runs the posted work during the second.
    queue.Post([&seen] { seen = true; });
  });
  w.Step(1);
  EXPECT_FALSE(seen);
  w.Step(1);
  EXPECT_TRUE(seen);
}

TEST_F(FakeAds, TheDefaultFillRateIsSeededAndRepeats) {
  // Starts 64 loads, then answers them in one advance. The seed is set just before the loads, so
  // the same draws fall on the same loads in each run.
  auto run = [](FakeMobileAds& ads) {
    ads.defaultFillRate = 0.5;
    ads.Seed(42);
    auto fills = std::make_shared<std::vector<bool>>();
    for (int i = 0; i < 64; ++i)
      ads.LoadInterstitialAd("unit-i", {}, [fills](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) {
        fills->push_back(ad != nullptr);
      });
    ads.Advance(0.0);
    return *fills;
  };
  const std::vector<bool> first = run(fake);
  // A second fake next to the one of the world, which shows that the sequence depends on the seed
  // and not on state shared between fakes.
  FakeMobileAds other;
  other.followWorldClock = false;
  EXPECT_EQ(run(other), first);
  const auto filled = std::count(first.begin(), first.end(), true);
  // Half of 64 is 32, with a standard deviation of √(64 × 0.25) = 4. The limits lie four
  // deviations out, so they catch a rate that is ignored without depending on the exact draw.
  EXPECT_GT(filled, 16);
  EXPECT_LT(filled, 48);
}

class FakeBanners : public FakeAds {
 protected:
  // Creates a bottom banner and connects its handlers before any load, so the trace misses
  // nothing. Banners have their own loaded and failed events on top of those Watch covers.
  std::shared_ptr<BannerView> Banner(const std::shared_ptr<Trace>& trace) {
    auto view = fake.CreateBannerView("unit-b", AdSize::CurrentOrientationAnchoredAdaptive(AdSize::kFullWidth),
                                      BannerPosition::Bottom);
    Watch(*view, trace);
    view->OnBannerAdLoaded += [trace] { trace->Add("loaded"); };
    view->OnBannerAdLoadFailed += [trace](LoadAdError e) { trace->Add("failed " + std::to_string(e.GetCode())); };
    return view;
  }
};

TEST_F(FakeBanners, LoadRaisesLoadedPaidAndImpression) {
  auto trace = std::make_shared<Trace>();
  auto view = Banner(trace);
  view->LoadAd({});
  fake.Advance(0.0);
  // A banner raises paid before impression, the reverse of the full-screen order.
  EXPECT_EQ(trace->Events(), (std::vector<std::string>{"loaded", "paid 800", "impression"}));
  EXPECT_TRUE(trace->AllOn(fake.networkThreadId()));
  EXPECT_TRUE(view->GetResponseInfo().has_value());

  fake.ScriptLoads(AdFormat::Banner, {LoadOutcome::NoFill()});
  // The same view can load again; a failed reload raises its event on the handlers already
  // connected.
  view->LoadAd({});
  fake.Advance(0.0);
  EXPECT_EQ(trace->Events().back(), "failed " + std::to_string(ErrorCode::NoFill));
}

TEST_F(FakeBanners, HiddenBannersRecordImpressionsOnlyWhenShown) {
  auto trace = std::make_shared<Trace>();
  auto view = Banner(trace);
  view->Hide();
  view->LoadAd({});
  fake.Advance(0.0);
  // The banner is loaded and paid for while hidden; just the impression is held back.
  EXPECT_EQ(trace->Events(), (std::vector<std::string>{"loaded", "paid 800"}));
  // No new load is needed: showing the banner releases the impression that was held back.
  view->Show();
  fake.Advance(0.0);
  EXPECT_EQ(trace->Events().back(), "impression");
}

TEST_F(FakeBanners, RefreshRaisesPaidEventsWhileShowingUntilDestroyed) {
  fake.bannerRefreshSeconds = 30.0;
  auto trace = std::make_shared<Trace>();
  auto view = Banner(trace);
  view->LoadAd({});
  fake.Advance(0.0);
  fake.Advance(95.0);
  auto events = trace->Events();
  // The load at 0 s pays once and the refreshes at 30, 60 and 90 s once each, which makes four by
  // 95 s.
  EXPECT_EQ(std::count(events.begin(), events.end(), "paid 800"), 4);
  view->Hide();
  fake.Advance(60.0);
  // 60 s would have been enough for two more refreshes. The whole count is compared, so no other
  // event may appear either.
  EXPECT_EQ(trace->Events().size(), events.size()) << "hidden banners do not refresh";
  view->Show();
  // One interval after the banner is back there is exactly one more refresh; those missed while
  // hidden are not made up for.
  fake.Advance(30.0);
  events = trace->Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "paid 800"), 5);
  view->Destroy();
  view->Destroy();
  EXPECT_TRUE(view->IsDestroyed());
  // Ten intervals pass without an event, so destroying the view has stopped its refresh.
  fake.Advance(300.0);
  EXPECT_EQ(trace->Events().size(), events.size());
}

TEST_F(FakeBanners, DestroyBeforeTheAnswerSilencesIt) {
  auto trace = std::make_shared<Trace>();
  auto view = Banner(trace);
  fake.ScriptLoads("unit-b", {LoadOutcome::Filled(1.0)});
  view->LoadAd({});
  // Called while the answer is still 1 s away. The advance goes past that moment, and neither a
  // loaded nor a failed event may come.
  view->Destroy();
  fake.Advance(2.0);
  EXPECT_TRUE(trace->Events().empty());
}

TEST(FakeAdsLifetime, AdsOutlivingTheirWorldStaySilent) {
  // Declared outside the block below, so the ad and the banner are still held after their world
  // and its fake are gone.
  std::shared_ptr<InterstitialAd> kept;
  std::shared_ptr<BannerView> banner;
  {
    TestWorld w;
    FakeMobileAds& fake = *MobileAds::Fake();
    fake.followWorldClock = false;
    fake.LoadInterstitialAd("unit-i", {}, [&kept](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) {
      kept = std::move(ad);
    });
    fake.Advance(0.0);
    banner = fake.CreateBannerView("unit-b", AdSize::Banner(), BannerPosition::Top);
    // Left unanswered on purpose: the clock does not move again, so this load is still pending
    // when the world ends and must be dropped without calling back.
    fake.LoadInterstitialAd("unit-i", {}, [](std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>) {
      ADD_FAILURE() << "an answer after its world ended";
    });
  }
  ASSERT_NE(kept, nullptr);
  // The objects stay usable after the fake has gone: an ad reports that it cannot be shown, and
  // the calls below return without effect on a network that no longer exists.
  EXPECT_FALSE(kept->CanShowAd());
  kept->Show();
  kept->Destroy();
  banner->LoadAd({});
  banner->Destroy();
  // Destroy still marks the view, even with no fake left to tell.
  EXPECT_TRUE(banner->IsDestroyed());
}

}  // namespace
