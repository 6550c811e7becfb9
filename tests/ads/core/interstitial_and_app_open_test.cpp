/*
 * Checks how the ads core answers interstitial, app-open and rewarded interstitial calls, how it
 * spaces shows in time, and how it starts up. Helpers are scripted to answer inside the call, some
 * frames later, twice or not at all, and the journal shows what the game was told and in which
 * order. The main rule under test is that one request gives its caller one answer, whatever the
 * network does. Pacing tests move the ad clock by stepping frames, so their intervals are measured
 * in stepped time.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/remote_config_ads_placement.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/ads/core/core_fixture.h"

namespace {

using Kestrova::AdsMediation::AD_NETWORK;
using Kestrova::AdsMediation::AdRequestOption;
using Kestrova::AdsMediation::AdsManager;
using Reply = ScriptedNetworkHelper::Reply;
using Journal = std::vector<std::string>;

// The order is part of the contract: the overlay goes up, the caller is answered, the event is
// raised, and the overlay comes down last. Both journals fit only placement 3 with a callback
// named "loaded" and the overlay requested.
const Journal kLoaded = {"overlay:1", "loaded:1", "InterLoaded:3", "overlay:0"};
const Journal kFailed = {"overlay:1", "loaded:0", "InterLoadFailed:3:All ad networks load failed", "overlay:0"};

// Adds a second answer, with its own result, to a reply that has already answered. Tests use it to
// show that the first answer counts and the later one is ignored.
Reply WithLate(Reply reply, int frames, bool ok) {
  reply.lateAfterFrames = frames;
  reply.lateOk = ok;
  return reply;
}

// One network behaviour with two snapshots. `insideTheCall` is compared before a frame is stepped.
// `afterAWhile` is cumulative, because the journal is read without being emptied, so it repeats
// the earlier entries.
struct LoadCase {
  std::string name;
  Reply reply;
  Journal insideTheCall;
  Journal afterAWhile;
  bool stillLoading = false;
};

class AdsCoreInterstitialLoad : public AdsCoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AdsCoreInterstitialLoad, AnswersOnceWhateverTheNetworkDoes) {
  const LoadCase& c = GetParam();
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  helper().Script("RequestInterstitialNoShow", c.reply);

  ads->RequestInterstitialNoShow(3, Flag("loaded"), true);
  EXPECT_EQ(journal(), c.insideTheCall);
  StepSeconds(2.0);
  EXPECT_EQ(journal(), c.afterAWhile);
  EXPECT_EQ(ads->IsLoadingInterstitial(), c.stillLoading);
  EXPECT_EQ(helper().Calls("RequestInterstitialNoShow"), 1);
}

// The late rows expect the same journal as if the second answer had never come: a failure followed
// by a fill stays kFailed, and a fill followed by a failure stays kLoaded. When the network never
// answers, the overlay stays up and the core still counts as loading after two seconds.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdsCoreInterstitialLoad,
    ::testing::Values(LoadCase{"FillInsideTheCall", Reply::Now(true), kLoaded, kLoaded},
                      LoadCase{"NoFillInsideTheCall", Reply::Now(false), kFailed, kFailed},
                      LoadCase{"FillAfterFrames", Reply::After(5, true), {"overlay:1"}, kLoaded},
                      LoadCase{"NoFillAfterFrames", Reply::After(5, false), {"overlay:1"}, kFailed},
                      LoadCase{"NeverAnswers", Reply::Never(), {"overlay:1"}, {"overlay:1"}, true},
                      LoadCase{"LateFillAfterAFailure", WithLate(Reply::Now(false), 10, true), kFailed, kFailed},
                      LoadCase{"LateSecondAnswer", WithLate(Reply::After(3, true), 10, false), {"overlay:1"}, kLoaded}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST_F(AdsCoreTest, ALateFillAfterAFailureDoesNotMakeAnAdShowable) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  // The caller is told false at once, and three frames later the network claims a fill.
  helper().Script("RequestInterstitialNoShow", WithLate(Reply::Now(false), 3, true));
  ads->RequestInterstitialNoShow(3, Flag("loaded"), false);
  StepSeconds(1.0);
  // Drops the entries of the load, which are not the subject here.
  TakeJournal();
  ads->ShowInterstitial(3, Flag("closed"));
  EXPECT_EQ(TakeJournal(), Journal({"closed:0"}));
  // The late fill was not taken as a ready ad, so the show is refused by the core and never
  // reaches the helper.
  EXPECT_EQ(helper().Calls("ShowInterstitial"), 0);
}

TEST_F(AdsCoreTest, NetworksAreTriedInTheRemoteOrderAndTheShowGoesToTheOneThatFilled) {
  RegisterHelpers({"AdmobManager", "FacebookAudienceNetworkHelper"});
  AdsManager* ads = MakeCore();
  ads->configPlacementAdsNetworkPriority = [](AdPlacement::Type) {
    // The three networks cover three outcomes in turn: AppLovinMAX has no helper and is skipped
    // with an error, FAN fails, and GoogleAdmob fills after four frames.
    return std::optional<std::vector<AD_NETWORK>>({AD_NETWORK::AppLovinMAX, AD_NETWORK::FAN, AD_NETWORK::GoogleAdmob});
  };
  ScriptedNetworkHelper& fan = helper("FacebookAudienceNetworkHelper");
  ScriptedNetworkHelper& admob = helper("AdmobManager");
  // The first network fails at once and then answers again late; the core has moved on.
  fan.Script("RequestInterstitialNoShow", WithLate(Reply::Now(false), 40, true));
  admob.Script("RequestInterstitialNoShow", Reply::After(4, true));

  ads->RequestInterstitialNoShow(3, Flag("loaded"), true);
  StepSeconds(2.0);
  // The caller sees one successful load. Neither the skipped network, nor the failed one, nor
  // FAN's late answer leaves an entry.
  EXPECT_EQ(TakeJournal(), kLoaded);
  EXPECT_TRUE(m_world.Logged(engine::LogType::Error, "Reference to ads Helper of AppLovinMAX is null"));

  admob.Script("ShowInterstitial", Reply::Now(true));
  ads->ShowInterstitial(3, Flag("closed"));
  EXPECT_EQ(TakeJournal(), Journal({"closed:1", "InterClosed:3:1"}));
  // The show must go to the helper whose load succeeded, not to the first one in the priority
  // list.
  EXPECT_EQ(fan.Calls("ShowInterstitial"), 0);
  EXPECT_EQ(admob.Calls("ShowInterstitial"), 1);
}

TEST_F(AdsCoreTest, ADestroyedHelperCountsAsMissing) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  engine::Destroy(helper().gameObject());
  // Destruction takes effect with the frame, so the request has to come after a step.
  m_world.Step();
  ads->RequestInterstitialNoShow(3, Flag("loaded"), true);
  // A missing helper is handled like a network that failed. It was the only one in the list, so
  // the request ends with the usual failure, still inside the call.
  EXPECT_EQ(TakeJournal(), kFailed);
  EXPECT_TRUE(m_world.Logged(engine::LogType::Error, "Reference to ads Helper of GoogleAdmob is null"));
}

TEST_F(AdsCoreTest, ACallbackThatThrowsStillLetsTheRequestEndCleanly) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  helper().Script("RequestInterstitialNoShow", Reply::After(2, true));
  ads->RequestInterstitialNoShow(3, [this](bool ok) {
    Note(std::string("loaded:") + (ok ? "1" : "0"));
    throw std::runtime_error("the screen broke");
  }, true);
  StepSeconds(1.0);
  // The event and the lowering of the overlay come after the caller's callback. Finding both here
  // shows that the exception didn't cut off the rest of the request.
  EXPECT_EQ(TakeJournal(), kLoaded);
  EXPECT_FALSE(ads->IsLoadingInterstitial());
  EXPECT_FALSE(AdsManager::LoadingActive());
  // The exception is not swallowed silently: it ends up in the log with its message.
  EXPECT_TRUE(m_world.Logged(engine::LogType::Exception, "the screen broke"));
}

TEST_F(AdsCoreTest, ALoadRequestedFromInsideTheLoadCallbackIsRefusedAsStillLoading) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  // A standing reply would let a second load succeed if it got through, so the single helper call
  // below shows that the core itself refused it.
  helper().ScriptAlways("RequestInterstitialNoShow", Reply::Now(true));
  ads->RequestInterstitialNoShow(3, [this, ads](bool ok) {
    Note(std::string("loaded:") + (ok ? "1" : "0"));
    ads->RequestInterstitialNoShow(3, Flag("inner"), false);
  }, true);
  // The request still counts as loading while its callback runs. The inner one is therefore
  // refused on the spot, and its answer and failure event come before the outer load event.
  EXPECT_EQ(TakeJournal(), Journal({"overlay:1", "loaded:1", "inner:0",
                                    "InterLoadFailed:3:Previous interstitial request is still loading", "InterLoaded:3",
                                    "overlay:0"}));
  EXPECT_EQ(helper().Calls("RequestInterstitialNoShow"), 1);
}

TEST_F(AdsCoreTest, AnInterstitialShowAnswersOnceAndStampsThePacingClock) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  helper().Script("RequestInterstitialNoShow", Reply::Now(true));
  // The load callback is optional, and a null one is accepted.
  ads->RequestInterstitialNoShow(4, nullptr, false);
  StepSeconds(1.0);
  TakeJournal();

  // The helper reports a successful close and then a failed one. The journal below has to hold
  // only the first, with a single close event.
  helper().Script("ShowInterstitial", WithLate(Reply::After(3, true), 5, false));
  ads->ShowInterstitial(4, Flag("closed"));
  EXPECT_TRUE(ads->ShowingInterstitial());
  StepSeconds(1.0);
  EXPECT_FALSE(ads->ShowingInterstitial());
  EXPECT_EQ(TakeJournal(), Journal({"closed:1", "InterClosed:4:1"}));

  // The splash show is not paced itself, but a paced request right after it is refused.
  ads->RequestAndShowInterstitial(3, AdRequestOption(Flag("loaded"), Flag("closed"), true));
  // A refusal by pacing answers both callbacks with false, and raises neither an event nor the
  // overlay.
  EXPECT_EQ(TakeJournal(), Journal({"loaded:0", "closed:0"}));
}

TEST_F(AdsCoreTest, APacedShowReloadsAfterASuccessfulShowOnly) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  helper().ScriptAlways("RequestInterstitialNoShow", Reply::Now(true));
  helper().Script("ShowInterstitial", Reply::After(2, true));
  ads->RequestAndShowInterstitial(2, AdRequestOption(Flag("loaded"), Flag("closed"), true));
  StepSeconds(1.0);
  // The reload starts from the caller's close answer, before the close event.
  EXPECT_EQ(TakeJournal(), Journal({"overlay:1", "loaded:1", "InterLoaded:2", "overlay:0", "closed:1", "InterLoaded:2",
                                    "InterClosed:2:1"}));
  // The second request is the reload. In the journal it appears only as an extra InterLoaded
  // entry, because the caller's load callback is not used for it.
  EXPECT_EQ(helper().Calls("RequestInterstitialNoShow"), 2);

  // With an interval of zero, the request below is not refused for coming so soon after the
  // previous show.
  AdsManager::SetTIME_BETWEEN_ADS(0.0f);
  helper().Script("ShowInterstitial", Reply::Now(false));
  ads->RequestAndShowInterstitial(2, AdRequestOption(Flag("loaded"), Flag("closed"), false));
  StepSeconds(1.0);
  // The show runs from inside the load answer, ahead of the load event.
  EXPECT_EQ(TakeJournal(), Journal({"loaded:1", "closed:0", "InterClosed:2:0", "InterLoaded:2"}));
  // Two loads from the first part plus this request make three. A reload after the failed show
  // would have made four.
  EXPECT_EQ(helper().Calls("RequestInterstitialNoShow"), 3);
}

TEST_F(AdsCoreTest, PacingPassesAtExactlyTheIntervalOnTheAdClock) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  ads->ResetTimeLastShowInterstitial();
  StepSeconds(3.0);
  // The measured value itself is used as the interval. No frame is stepped afterwards, so the
  // elapsed time stays equal to it, and the two checks probe the exact boundary: equal passes,
  // 0.001 more does not.
  const float since = ads->GetTimeSinceLastShowInterstitial();
  ASSERT_GT(since, 2.5f);
  AdsManager::SetTIME_BETWEEN_ADS(since);
  EXPECT_TRUE(ads->HasEnoughTimeBetweenInterstitial(std::nullopt));
  AdsManager::SetTIME_BETWEEN_ADS(since + 0.001f);
  EXPECT_FALSE(ads->HasEnoughTimeBetweenInterstitial(std::nullopt));
}

TEST_F(AdsCoreTest, APlacementsOwnIntervalReplacesTheGlobalOneOnlyWhenAboveZero) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  // Covers the four possible settings: a positive interval, zero, a negative one and none. Only
  // the first replaces the global interval.
  ads->configPlacementTimeBetweenShow = [](AdPlacement::Type p) -> std::optional<float> {
    if (int(p) == 3) return 60.0f;
    if (int(p) == 15) return 0.0f;
    if (int(p) == 17) return -5.0f;
    return std::nullopt;
  };
  AdsManager::SetTIME_BETWEEN_ADS(18.0f);
  ads->ResetTimeLastShowInterstitial();
  // At 30 seconds placement 3 is still short of its own 60, while 2, 15 and 17 fall back to the
  // global 18 and pass. The next 31 seconds bring the total to 61, which is enough for placement 3
  // as well.
  StepSeconds(30.0);
  EXPECT_FALSE(ads->HasEnoughTimeBetweenInterstitial(3));
  EXPECT_TRUE(ads->HasEnoughTimeBetweenInterstitial(2));
  EXPECT_TRUE(ads->HasEnoughTimeBetweenInterstitial(15));
  EXPECT_TRUE(ads->HasEnoughTimeBetweenInterstitial(17));
  StepSeconds(31.0);
  EXPECT_TRUE(ads->HasEnoughTimeBetweenInterstitial(3));
}

TEST_F(AdsCoreTest, TheAdClockStandsStillAtTimeScaleZeroAndWhilePaused) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  StepSeconds(1.0);
  ads->ResetTimeLastShowInterstitial();
  const float before = ads->TimeInGame();

  engine::Time::SetTimeScale(0.0f);
  // Frames keep running for 40 seconds, but at time scale zero the ad clock gains nothing, so the
  // interval doesn't run out either.
  StepSeconds(40.0);
  EXPECT_FLOAT_EQ(ads->TimeInGame(), before);
  EXPECT_FALSE(ads->HasEnoughTimeBetweenInterstitial(std::nullopt));
  engine::Time::SetTimeScale(1.0f);

  // The time scale is back at 1 here, so only the pause can be holding the clock.
  m_world.world().SendApplicationPause(true);
  StepSeconds(40.0);
  EXPECT_FLOAT_EQ(ads->TimeInGame(), before);
  m_world.world().SendApplicationPause(false);
  StepSeconds(2.0);
  // The clock picks up from where it stopped. The margin of 1.5 for two stepped seconds avoids
  // depending on exact frame sums.
  EXPECT_GT(ads->TimeInGame(), before + 1.5f);
}

TEST_F(AdsCoreTest, AppOpenAdsKeepTheirFiveSecondGap) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  // App-open loads report a RewardResult instead of a bool, and the core turns Finished into true
  // for the caller.
  helper().ScriptAlways("RequestAppOpenAd", Reply::Now(RewardResult(RewardResult::Type::Finished, std::string())));
  helper().ScriptAlways("ShowAppOpenAd", Reply::After(2, true));
  ads->RequestAppOpenAd(10, Flag("loaded"), true);
  EXPECT_EQ(TakeJournal(), Journal({"overlay:1", "loaded:1", "overlay:0"}));

  ads->ShowAppOpenAd(10, Flag("closed"));
  EXPECT_TRUE(ads->ShowingAppOpenAd());
  // The opened event is raised inside the call, while the helper's answer is still two frames
  // away.
  EXPECT_EQ(TakeJournal(), Journal({"AOOpened:10"}));
  StepSeconds(0.5);
  EXPECT_EQ(TakeJournal(), Journal({"closed:1", "AOClosed:10"}));

  ads->ShowAppOpenAd(10, Flag("closed"));
  // This show comes too soon after the last one. It is refused with false and a closed event, but
  // without an opened event, so listeners can't assume that the two come in pairs.
  EXPECT_EQ(TakeJournal(), Journal({"closed:0", "AOClosed:10"}));
  StepSeconds(5.0);
  ads->ShowAppOpenAd(10, Flag("closed"));
  StepSeconds(0.5);
  EXPECT_EQ(TakeJournal(), Journal({"AOOpened:10", "closed:1", "AOClosed:10"}));
  // Of the three shows, the one in the middle was refused before it reached the helper.
  EXPECT_EQ(helper().Calls("ShowAppOpenAd"), 2);
}

TEST_F(AdsCoreTest, AnAppOpenLoadThatFailsAnswersFalseAndKeepsNoHelper) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  helper().Script("RequestAppOpenAd", Reply::After(3, RewardResult(RewardResult::Type::LoadFailed, std::string())));
  ads->RequestAppOpenAd(14, Flag("loaded"), false);
  EXPECT_TRUE(ads->IsLoadingAppOpenAd());
  StepSeconds(1.0);
  EXPECT_EQ(TakeJournal(), Journal({"loaded:0"}));
  EXPECT_FALSE(ads->IsLoadingAppOpenAd());
  ads->ShowAppOpenAd(14, Flag("closed"));
  // The failed load left no helper to show with. The caller still gets an answer, and the closed
  // event is raised as for a normal close.
  EXPECT_EQ(TakeJournal(), Journal({"closed:0", "AOClosed:14"}));
  EXPECT_TRUE(m_world.Logged(engine::LogType::Error, "Show Open Ad failed. No Admob Helper."));
}

TEST_F(AdsCoreTest, RewardedInterstitialsAnswerOnce) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  ads->ShowInterstitialRewarded(5, Result("shown"));
  ads->configPlacementHideAds = [](AdPlacement::Type p) { return int(p) == 7; };
  ads->RequestInterstitialRewardedNoShow(7, Result("hidden"), true);
  // Both calls are refused inside the call. Showing without a load gives an empty message, a
  // hidden placement gives the reason, and the requested overlay never goes up.
  EXPECT_EQ(TakeJournal(), Journal({"shown:LoadFailed:", "hidden:LoadFailed:This Ads has been disabled"}));

  helper().Script("RequestInterstitialRewardedNoShow", Reply::After(2, RewardResult(RewardResult::Type::Finished, std::string())));
  ads->RequestInterstitialRewardedNoShow(5, Result("loaded"), true);
  StepSeconds(1.0);
  helper().Script("ShowInterstitialRewarded", Reply::Now(RewardResult(RewardResult::Type::Canceled, std::string("dismissed"))));
  ads->ShowInterstitialRewarded(5, Result("shown"));
  // Here the overlay comes down before the caller is answered, the reverse of plain interstitials.
  // The helper's cancel message reaches the caller unchanged.
  EXPECT_EQ(TakeJournal(), Journal({"overlay:1", "overlay:0", "loaded:Finished:", "shown:Canceled:dismissed"}));
}

TEST_F(AdsCoreTest, TheHelperTemplatesAreFoundAndKeptAcrossSceneLoads) {
  RegisterHelpers();
  AdsManager* ads = MakeCore();
  EXPECT_EQ(ads->GetAdsNetworkHelper(AD_NETWORK::GoogleAdmob), &helper());
  // Without a configured priority, the list holds the network whose helper was found.
  EXPECT_EQ(ads->GetAdsNetworkPriority(3), std::vector<AD_NETWORK>({AD_NETWORK::GoogleAdmob}));
  EXPECT_EQ(ads->AdsNetworkHelpers().size(), 1u);
  EXPECT_EQ(AdsManager::Instance(), ads);
  EXPECT_TRUE(AdsManager::Initialized());

  // A second copy removes itself and leaves the first in charge.
  engine::GameObject* second = engine::GameObject::Create("Second");
  second->AddComponent<AdsManager>();
  // The frame gives the second copy its chance to take over before the instance is checked again.
  m_world.Step();
  EXPECT_EQ(AdsManager::Instance(), ads);
}

}  // namespace

namespace {

TEST_F(AdsCoreTest, TheTemplateWaitsForTheStartUpAndInitialisesOnce) {
  RegisterHelpers();
  // The core is made but not started, so the template's own parts can be checked while the banner
  // manager is still null.
  AdsManager* ads = MakeCore(false);
  ASSERT_NE(ads, nullptr);
  EXPECT_NE(ads->GetComponent<Kestrova::AdsMediation::RemoteConfigAdsPlacement>(), nullptr);
  EXPECT_FALSE(AdsManager::Initialized());
  EXPECT_EQ(AdsManager::GetBannerManager(), nullptr);

  int raised = 0;
  // A true event adds 1 and a false one adds 100, so a total of exactly 1 means a single event
  // that reported success.
  engine::Subscription counting = AdsManager::OnInitializedEvent().Subscribe([&](bool ok) { raised += ok ? 1 : 100; });
  ads->Initialize();
  ads->Initialize();
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(AdsManager::Initialized());
  EXPECT_NE(AdsManager::GetBannerManager(), nullptr);
  // Had the second Initialize repeated the set-up, these lists could have grown beyond one entry.
  EXPECT_EQ(ads->AdsNetworkHelpers().size(), 1u);
  EXPECT_EQ(ads->noAds().size(), 1u);
}

TEST_F(AdsCoreTest, WithoutTheMobileAdHelperTheStartSaysSo) {
  // No helper template is registered here. The core must still start: it logs a plain message
  // rather than an error, the priority list is empty and the helper lookup returns null.
  AdsManager* ads = MakeCore();
  EXPECT_TRUE(m_world.Logged(engine::LogType::Log, "AdmobManager not found in Resources"));
  EXPECT_TRUE(ads->GetAdsNetworkPriority(3).empty());
  EXPECT_EQ(ads->GetAdsNetworkHelper(AD_NETWORK::GoogleAdmob), nullptr);
}

}  // namespace
