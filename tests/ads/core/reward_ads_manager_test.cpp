/*
 * Runs rewarded ads from the caller's request to the last journal entry, with scripted network
 * helpers in place of real ones. Tables of cases cover how each result is reported and whether a
 * failed network hands over to the next; single tests cover offline use, empty callbacks, preloads
 * and calls made from inside an answer. Most checks compare whole journals, so a changed order of
 * callback, closed event, overlay and error report fails them as surely as a missing entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/reward_ads_manager.h"
#include "tests/ads/core/core_fixture.h"

namespace {

using Kestrova::AdsMediation::AD_NETWORK;
using Kestrova::AdsMediation::AdsManager;
using Reply = ScriptedNetworkHelper::Reply;
using Journal = std::vector<std::string>;
using Type = RewardResult::Type;

// One result given by the network, with the error reports it must cause; the flags are
// independent, since a result can be displayed without being logged.
struct OutcomeCase {
  std::string name;
  RewardResult answer;
  bool logged;     // reaches the game's error log
  bool displayed;  // reaches the game's error display
};

class AdsCoreRewardedOutcome : public AdsCoreTest, public ::testing::WithParamInterface<OutcomeCase> {};

// Looks at the state while the ad is pending and again after the answer, then repeats the run
// through the yes/no overload with the same scripted reply.
TEST_P(AdsCoreRewardedOutcome, IsAnsweredOnceAndReportedAsTheTableSays) {
  const OutcomeCase& c = GetParam();
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  // The delay keeps the flow open after Reward returns, which lets the checks below see the
  // showing and loading states.
  helper().ScriptAlways("Reward", Reply::After(3, c.answer));
  StepSeconds(1.0);

  AdsManager::Reward(16, Result("reward"));
  EXPECT_TRUE(ads->ShowingRewardAd());
  EXPECT_TRUE(AdsManager::LoadingActive());
  // No time is stepped between the call and this check, so equality proves the clock was stamped
  // at the start of the show, not at its end.
  EXPECT_FLOAT_EQ(ads->GetRewardAdsManager()->TimeLastShowRewardAd(), ads->TimeInGame());
  EXPECT_EQ(TakeJournal(), Journal({"overlay:1"}));
  StepSeconds(1.0);

  const std::string outcome = Describe(c.answer);
  // The caller hears first, then the closed event, then the overlay goes down; error reports come
  // after all three.
  Journal expected = {"reward:" + outcome, "RewardClosed:16:" + outcome, "overlay:0"};
  if (c.logged) expected.push_back("log:16:" + c.answer.Message());
  if (c.displayed) expected.push_back("show:16:" + outcome);
  EXPECT_EQ(TakeJournal(), expected);
  EXPECT_FALSE(ads->ShowingRewardAd());
  EXPECT_FALSE(AdsManager::LoadingActive());

  // The yes/no overload runs the same flow and says yes for Finished alone.
  AdsManager::Reward([this](bool yes) { Note(std::string("bool:") + (yes ? "1" : "0")); }, 16);
  StepSeconds(1.0);
  // Entry 0 is the overlay going up, so the caller's answer sits at index 1, as in the first run.
  Journal again = TakeJournal();
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again[1], std::string("bool:") + (c.answer.type == Type::Finished ? "1" : "0"));
  EXPECT_EQ(helper().Calls("Reward"), 2);
}

// At 140 characters, this checks that a long network message reaches the log and the display
// uncut.
const std::string kLongSdkText(140, 'x');

// Load failures are both logged and displayed, a still-loading answer is only displayed, and
// finished or canceled shows cause no report.
INSTANTIATE_TEST_SUITE_P(
    Table, AdsCoreRewardedOutcome,
    ::testing::Values(OutcomeCase{"Finished", RewardResult(Type::Finished, std::string()), false, false},
                      OutcomeCase{"Canceled", RewardResult(Type::Canceled, std::string()), false, false},
                      OutcomeCase{"StillLoading", RewardResult(Type::Loading, std::string("Loading Reward Ad.")), false, true},
                      OutcomeCase{"AllLoadsFailed",
                                  RewardResult(Type::LoadFailed, std::string("Ad loads failed. Please check internet connection.")),
                                  true, true},
                      OutcomeCase{"SelfTimeout", RewardResult(Type::LoadFailed, std::string("Rewarded Ad self timeout.")), true, true},
                      OutcomeCase{"PresentFailed", RewardResult(Type::LoadFailed, kLongSdkText), true, true},
                      OutcomeCase{"EmptySdkText", RewardResult(Type::LoadFailed, std::string()), true, true}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

// Nothing is stepped between Reward and the journal check, so the whole sequence must happen
// within the call. The network is not asked, and the last-show time keeps its starting value of
// -9999.
TEST_F(AdsCoreTest, OfflineRewardAnswersInsideTheCallAndLeavesTheClockAlone) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  StepSeconds(2.0);
  SetOffline(true);
  AdsManager::Reward([this](bool yes) { Note(std::string("bool:") + (yes ? "1" : "0")); }, 8);
  const std::string off = "LoadFailed:No Internet connection";
  EXPECT_EQ(TakeJournal(), Journal({"overlay:1", "bool:0", "RewardClosed:8:" + off, "overlay:0",
                                    "log:8:No Internet connection", "show:8:" + off}));
  EXPECT_FLOAT_EQ(ads->GetRewardAdsManager()->TimeLastShowRewardAd(), -9999.0f);
  EXPECT_FALSE(AdsManager::LoadingActive());
  EXPECT_EQ(helper().Calls("Reward"), 0);
}

// Passes an empty callback through both overloads. The second call starts while the first is
// pending, yet each flow sends its own closed event and lowers the overlay once, so two raises are
// matched by two lowerings.
TEST_F(AdsCoreTest, ARewardWithoutCallbackStillEndsCleanly) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  helper().ScriptAlways("Reward", Reply::After(2, RewardResult(Type::Finished, std::string())));
  AdsManager::Reward(5, RewardDelegate());
  AdsManager::Reward(Kestrova::AdsMediation::BoolDelegate(), 5);
  StepSeconds(1.0);
  EXPECT_EQ(TakeJournal(), Journal({"overlay:1", "overlay:1", "RewardClosed:5:Finished:", "overlay:0",
                                    "RewardClosed:5:Finished:", "overlay:0"}));
  EXPECT_FALSE(ads->ShowingRewardAd());
  EXPECT_FALSE(AdsManager::LoadingActive());
}

// A two-network scenario in which only the first network's answer varies; the rest of the row says
// whether the second is consulted and what the caller finally hears.
struct WalkCase {
  std::string name;
  bool preload;
  RewardResult first;          // what the first network answers
  bool secondAsked;
  std::string outcome;         // the caller's answer
};

class AdsCoreRewardedWalk : public AdsCoreTest, public ::testing::WithParamInterface<WalkCase> {};

// When showing, a load failure or a loading answer moves on to the next network, but a cancel ends
// the walk. When preloading, a load failure ends it and only the loading answer moves on.
TEST_P(AdsCoreRewardedWalk, EndsOrMovesOnByTheFirstAnswer) {
  const WalkCase& c = GetParam();
  RegisterHelpers({"AdmobManager", "FacebookAudienceNetworkHelper"});
  AdsManager* ads = MakeCore();
  // Puts FAN ahead of GoogleAdmob for every placement, which makes FAN the network that gives the
  // row's first answer.
  ads->configPlacementAdsNetworkPriority = [](AdPlacement::Type) {
    return std::optional<std::vector<AD_NETWORK>>({AD_NETWORK::FAN, AD_NETWORK::GoogleAdmob});
  };
  const std::string op = c.preload ? "RequestRewardAd" : "Reward";
  helper("FacebookAudienceNetworkHelper").Script(op, Reply::After(2, c.first));
  // The second network succeeds at once with the result that fits the operation, so a Loaded or
  // Finished outcome shows that the walk got this far.
  helper("AdmobManager").Script(op, Reply::Now(RewardResult(c.preload ? Type::Loaded : Type::Finished, std::string())));

  if (c.preload) {
    ads->RequestRewardAd(8, Result("answer"), false);
  } else {
    AdsManager::Reward(8, Result("answer"));
  }
  StepSeconds(2.0);
  EXPECT_EQ(helper("AdmobManager").Calls(op), c.secondAsked ? 1 : 0);
  Journal journal = TakeJournal();
  // Searching backwards from position 0 can only match at the start, so this counts entries with
  // the prefix and not those that merely contain it.
  const auto answers = std::count_if(journal.begin(), journal.end(), [](const std::string& e) { return e.rfind("answer:", 0) == 0; });
  // Even when two networks reply, the caller must be answered once; the first network's failure
  // must not leak out.
  EXPECT_EQ(answers, 1);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "answer:" + c.outcome), journal.end()) << c.outcome;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AdsCoreRewardedWalk,
    ::testing::Values(WalkCase{"ShowCanceledEnds", false, RewardResult(Type::Canceled, std::string()), false, "Canceled:"},
                      WalkCase{"ShowFailureMovesOn", false, RewardResult(Type::LoadFailed, std::string("no fill")), true, "Finished:"},
                      WalkCase{"ShowLoadingMovesOn", false, RewardResult(Type::Loading, std::string("Loading Reward Ad.")), true, "Finished:"},
                      WalkCase{"PreloadFailureEnds", true, RewardResult(Type::LoadFailed, std::string("no fill")), false,
                               "LoadFailed:no fill"},
                      WalkCase{"PreloadLoadingMovesOn", true, RewardResult(Type::Loading, std::string("Loading Reward Ad.")), true,
                               "Loaded:"}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

// Replies are used in order: placement 5 loads inside its call and placement 6 fails some frames
// later. Both requests pass false as the last argument, so the failure is logged but leaves no
// overlay or show entry.
TEST_F(AdsCoreTest, APreloadReportsItsEndAndShowsErrorsOnlyWithTheOverlay) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  helper().Script("RequestRewardAd", Reply::Now(RewardResult(Type::Loaded, std::string())));
  helper().Script("RequestRewardAd", Reply::After(2, RewardResult(Type::LoadFailed, std::string("no fill"))));
  ads->RequestRewardAd(5, Result("preload"), false);
  ads->RequestRewardAd(6, Result("preload"), false);
  StepSeconds(1.0);
  EXPECT_EQ(TakeJournal(), Journal({"preload:Loaded:", "RewardLoaded:5:Loaded:", "preload:LoadFailed:no fill",
                                    "RewardLoaded:6:LoadFailed:no fill", "log:6:no fill"}));
  // A preload is not a show, so the last-show time must stay at its starting value.
  EXPECT_FLOAT_EQ(ads->GetRewardAdsManager()->TimeLastShowRewardAd(), -9999.0f);
  EXPECT_FALSE(ads->ShowingRewardAd());
}

}  // namespace

namespace {

// Tries to open an app-open ad from within the reward callback. The flow still counts as showing
// there, so the attempt is refused: the journal has a closed entry but no opened one.
TEST_F(AdsCoreTest, InsideTheRewardAnswerTheFlowStillCountsAsShowing) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  helper().ScriptAlways("RequestAppOpenAd", Reply::Now(RewardResult(Type::Finished, std::string())));
  helper().ScriptAlways("ShowAppOpenAd", Reply::Now(true));
  helper().Script("Reward", Reply::After(2, RewardResult(Type::Finished, std::string())));
  // Loaded beforehand so that the refusal inside the callback cannot be put down to a missing ad.
  ads->RequestAppOpenAd(10, nullptr, false);
  TakeJournal();

  AdsManager::Reward(5, [this, ads](RewardResult result) {
    Note("reward:" + Describe(result));
    EXPECT_TRUE(ads->ShowingRewardAd());
    EXPECT_TRUE(AdsManager::LoadingActive());
    ads->ShowAppOpenAd(10, Flag("inner"));
  });
  StepSeconds(1.0);
  EXPECT_EQ(TakeJournal(), Journal({"overlay:1", "reward:Finished:", "inner:0", "AOClosed:10", "RewardClosed:5:Finished:",
                                    "overlay:0"}));
  // The same placement shows once the reward flow has ended, without another request from the
  // test.
  ads->ShowAppOpenAd(10, Flag("after"));
  EXPECT_EQ(TakeJournal(), Journal({"AOOpened:10", "after:1", "AOClosed:10"}));
}

}  // namespace
