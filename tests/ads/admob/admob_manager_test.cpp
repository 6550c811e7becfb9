/*
 * Drives the AdMob manager through app-open, interstitial, rewarded, rewarded-interstitial and
 * banner requests, and checks the answers, the order of events and the thread they run on. A
 * typical test scripts the fake network, makes a request, steps frames until the callback has
 * answered, then shows the ad and steps again. Stepping matters because answers from the network
 * thread are delivered while the world runs its frames. The second fixture also registers the ads
 * core and makes its requests through AdsManager instead of the manager itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>

#include "ads/ad_objects.h"
#include "ads/ads_manager.h"
#include "ads/register_ads_core.h"
#include "engine/core/world.h"
#include "tests/ads/admob/admob_fixture.h"

namespace {

using admob_test::AdMobTest;
using admob_test::Answers;
using Kestrova::AdMob::AdMobManager;
using Kestrova::AdMob::CacheAdmobAd;
using Kestrova::AdsMediation::AdsManager;
using Kestrova::AdsMediation::BannerAdObject;
using Kestrova::AdsMediation::BannerTransform;
using mobile_ads::AdFormat;
using mobile_ads::LoadOutcome;

class AdMobManagerTest : public AdMobTest {};

TEST_F(AdMobManagerTest, TheLiveCopyStartsTheSdkAndALaterCopyRemovesItself) {
  // The SDK start finishes some frames after the world is built, so the log line is awaited before
  // the ids are read.
  ASSERT_TRUE(StepUntil([&] { return world->Logged(engine::LogType::Log, "Admob Init: "); }));
  EXPECT_TRUE(fake->initialized());
  EXPECT_EQ(AdMobManager::appId(), "app~1");
  EXPECT_EQ(AdMobManager::videoId(), admob_test::kRewardedUnit);

  engine::Ref<engine::GameObject> second = engine::GameObject::Create("Second");
  engine::Ref<AdMobManager> copy = second->AddComponent<AdMobManager>();
  // The frame gives the second component the chance to find a live instance and destroy its own
  // object; `instance()` must still be the first one.
  world->Step();
  EXPECT_EQ(AdMobManager::instance(), admob);
  EXPECT_FALSE(second) << "a later copy destroys its own object";
  EXPECT_FALSE(copy);
}

TEST_F(AdMobManagerTest, AppOpenShowPlaysItsEventsInOrder) {
  // Listeners and the close callback write into this one vector, so the relative order of events
  // and answer can be compared as a whole.
  std::vector<std::string> order;
  engine::Subscription before = admob->onAOAdBeforePresentFullScreenContent.Subscribe(
      [&](AdPlacement::Type, const AdMobManager::AppOpenPtr&) { order.push_back("before"); });
  engine::Subscription opened = admob->onAOAdDidPresentFullScreenContent.Subscribe(
      [&](AdPlacement::Type, const AdMobManager::AppOpenPtr&) { order.push_back(admob->showingAds ? "opened" : "opened?"); });
  engine::Subscription dismissed = admob->onAOAdDidDismissFullScreenContent.Subscribe(
      [&](AdPlacement::Type, const AdMobManager::AppOpenPtr&) { order.push_back("dismissed"); });
  engine::Subscription paid = admob->onAOAdPaidEvent.Subscribe(
      [&](AdPlacement::Type, const AdMobManager::AppOpenPtr&, const mobile_ads::AdValue&) { order.push_back("paid"); });

  Answers<RewardResult> loaded;
  admob->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, loaded.Callback());
  // The ad has to be in the cache before the show, because a show on an empty cache answers false,
  // as the end of this test checks.
  ASSERT_TRUE(StepUntil([&] { return loaded.size() == 1; }));
  ASSERT_EQ(loaded.values[0].type, RewardResult::Type::Finished);

  Answers<bool> closed;
  admob->ShowAppOpenAd(AdPlacement::GameResume_AppOpenAD, [&](bool ok) {
    order.push_back("closed");
    closed.Callback()(ok);
  });
  // No frame has passed since the show call, so the "before" event must have fired inside it,
  // while the opening still waits for the network.
  EXPECT_EQ(order, std::vector<std::string>{"before"});
  ASSERT_TRUE(StepUntil([&] { return closed.size() == 1; }));
  EXPECT_TRUE(closed.values[0]);
  EXPECT_FALSE(admob->showingAds);
  // The caller's callback runs before the dismissed event, so a listener to that event can rely on
  // the caller having been answered already.
  EXPECT_EQ(order, (std::vector<std::string>{"before", "opened", "paid", "closed", "dismissed"}));
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "Received paid event. (currency: USD, value: 12000"));

  Answers<bool> empty;
  // The earlier show used up the cached ad. This one answers false inside the call and starts the
  // second app-open load; the first was the explicit request.
  admob->ShowAppOpenAd(AdPlacement::GameResume_AppOpenAD, empty.Callback());
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_FALSE(empty.values[0]);
  EXPECT_EQ(fake->LoadCount(AdFormat::AppOpen), 2) << "an empty cache starts a load";
}

TEST_F(AdMobManagerTest, AppOpenShowIsRefusedWhileAnInterstitialIsUpAndTheTakenAdIsDestroyed) {
  mobile_ads::ShowScript stays;
  // Keeps the interstitial on screen until CloseShowingAd is called, so the app-open show cannot
  // slip in after it has ended.
  stays.waitForClose = true;
  fake->ScriptShows(AdFormat::Interstitial, {stays});
  Answers<bool> interLoaded, interClosed;
  Answers<RewardResult> openLoaded;
  AdMobManager::AppOpenPtr appOpen;
  // Keeps a pointer to the loaded ad, since the refused show takes it out of the manager and its
  // destruction could not be observed otherwise.
  engine::Subscription sub = admob->onAOAdLoaded.Subscribe([&](AdPlacement::Type, const AdMobManager::AppOpenPtr& ad) { appOpen = ad; });
  admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, interLoaded.Callback(), false);
  admob->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, openLoaded.Callback());
  // Both ads are loaded first, so the refusal below comes from the interstitial being up and not
  // from an empty cache.
  ASSERT_TRUE(StepUntil([&] { return interLoaded.size() == 1 && openLoaded.size() == 1; }));
  admob->ShowInterstitial(AdPlacement::BackShowroom_Interstitial, interClosed.Callback());
  ASSERT_TRUE(StepUntil([&] { return fake->ShowingFullScreenAd(); }));

  Answers<bool> refused;
  admob->ShowAppOpenAd(AdPlacement::GameResume_AppOpenAD, refused.Callback());
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_FALSE(refused.values[0]);
  ASSERT_NE(appOpen, nullptr);
  // A refused show still consumes the ad: it is destroyed and not put back, so another app-open
  // show needs a new load.
  EXPECT_TRUE(appOpen->IsDestroyed());

  ASSERT_TRUE(fake->CloseShowingAd());
  ASSERT_TRUE(StepUntil([&] { return interClosed.size() == 1; }));
  // The refusal must leave the interstitial's own flow alone, so its close still answers true.
  EXPECT_TRUE(interClosed.values[0]);
}

TEST_F(AdMobManagerTest, BadNetworkAnswersEndInFailuresWithoutACrash) {
  const std::string longText(300, 'x');
  // 120 one-byte characters followed by sequences of two, three and four bytes, 129 bytes in all,
  // so cutting the text at a fixed byte count could split a character.
  const std::string utf8Text = std::string(120, 'a') + "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\x80";
  // Covers codes and domains outside the usual set, both ends of the int range, and messages that
  // are empty, long, multi-byte or a lone control character.
  const LoadOutcome outcomes[] = {
      LoadOutcome::Error(987654, "", ""),
      LoadOutcome::Error(-42, "some.unknown.domain", longText),
      LoadOutcome::Error(INT_MIN, std::string(), utf8Text),
      LoadOutcome::Error(INT_MAX, "\n", "\t"),
  };
  for (const LoadOutcome& outcome : outcomes) {
    SCOPED_TRACE(outcome.code);
    fake->ScriptLoads(AdFormat::Rewarded, {outcome});
    fake->ScriptLoads(AdFormat::Interstitial, {outcome});
    fake->ScriptLoads(AdFormat::AppOpen, {outcome});
    fake->ScriptLoads(AdFormat::Banner, {outcome});
    fake->ScriptLoads(AdFormat::RewardedInterstitial, {outcome});
    // Declared inside the loop so that each outcome starts with no answers. The callbacks hold
    // references to these locals, so the wait below must see all five answers before the iteration
    // ends.
    Answers<RewardResult> rewarded, appOpen, rewardedInter;
    Answers<bool> inter;
    int banner = 0;
    CacheAdmobAd::PreloadRewardAd(AdPlacement::Gacha_Freecoin_Rewarded, rewarded.Callback());
    admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, inter.Callback(), true);
    admob->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, appOpen.Callback());
    admob->RequestInterstitialRewardedNoShow(AdPlacement::Gacha_Freecoin_Rewarded, rewardedInter.Callback());
    std::shared_ptr<BannerAdObject> object;
    admob->RequestBanner(AdPlacement::Gameplay_Banner, BannerTransform(), object,
                         [&](bool ok, const std::shared_ptr<BannerAdObject>&) { banner += ok ? 100 : 1; });
    ASSERT_TRUE(StepUntil([&] {
      return rewarded.size() == 1 && inter.size() == 1 && appOpen.size() == 1 && rewardedInter.size() == 1 && banner == 1;
    }));
    EXPECT_EQ(rewarded.values[0].type, RewardResult::Type::LoadFailed);
    // The network's text must come through unchanged, whatever its length or bytes.
    EXPECT_EQ(rewarded.values[0].Message(), outcome.message);
    EXPECT_FALSE(inter.values[0]);
    EXPECT_EQ(appOpen.values[0].type, RewardResult::Type::LoadFailed);
    EXPECT_EQ(rewardedInter.values[0].type, RewardResult::Type::LoadFailed);
    std::shared_ptr<mobile_ads::FullScreenAd> ad;
    // Asks the cache for an ad right after its load failed. Neither the result nor `ad` is
    // examined: the point is that this call and the five frames after it run through.
    CacheAdmobAd::GetReadyAd(CacheAdmobAd::AdmobType::RewardedAd, AdPlacement::Gacha_Freecoin_Rewarded, ad, true);
    world->Step(5);
  }
}

TEST_F(AdMobManagerTest, RewardedInterstitialLoadsOnceShowsAndAnswersOnlyItsFirstOutcome) {
  Answers<RewardResult> early;
  // With nothing loaded the answer comes inside the call, as a message, and no wait is involved.
  admob->ShowInterstitialRewarded(AdPlacement::Gacha_Freecoin_Rewarded, early.Callback());
  ASSERT_EQ(early.size(), 1u);
  EXPECT_EQ(early.values[0].Message(), "Admob Rewarded Inter Ads: No loaded ads. An ads has to be loaded before being showed");

  Answers<RewardResult> loaded, again, shown;
  admob->RequestInterstitialRewardedNoShow(AdPlacement::Gacha_Freecoin_Rewarded, loaded.Callback());
  ASSERT_TRUE(StepUntil([&] { return loaded.size() == 1; }));
  EXPECT_EQ(loaded.values[0].type, RewardResult::Type::Finished);
  admob->RequestInterstitialRewardedNoShow(AdPlacement::Gacha_Freecoin_Rewarded, again.Callback());
  // The second request finds the loaded ad and answers at once. The load count of 1 shows that it
  // did not go to the network again.
  ASSERT_EQ(again.size(), 1u);
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "Admob Reward Inter: An ads has already been loaded"));
  EXPECT_EQ(fake->LoadCount(AdFormat::RewardedInterstitial), 1);

  admob->ShowInterstitialRewarded(AdPlacement::Gacha_Freecoin_Rewarded, shown.Callback());
  // The ad leaves its slot as soon as the show is called, before it has opened, so the same ad
  // cannot be shown twice.
  EXPECT_FALSE(admob->HasRewardedInterstitial());
  ASSERT_TRUE(StepUntil([&] { return shown.size() == 1; }));
  // The earn has already answered the caller; these frames give the dismissal time to arrive and
  // would expose a second answer.
  world->Step(30);
  ASSERT_EQ(shown.size(), 1u) << "the dismiss after the earn reaches nobody";
  EXPECT_EQ(shown.values[0].type, RewardResult::Type::Finished);
}

// The overloads without a placement leave banners alone and log an error naming the overload to
// call instead.
TEST_F(AdMobManagerTest, DeprecatedHideAndDestroyOnlyLog) {
  admob->HideBanner();
  admob->DestroyBanner();
  EXPECT_TRUE(world->Logged(engine::LogType::Error, "use HideBanner(AdPlacement.Type) instead"));
  EXPECT_TRUE(world->Logged(engine::LogType::Error, "use DestroyBanner(AdPlacement.Type) instead"));
}

// Every answer the network gives on its own thread reaches callers and listeners on the main
// thread.
TEST_F(AdMobManagerTest, EveryCallbackAndEventRunsOnTheMainThread) {
  // Without a separate network thread the checks below would pass even if nothing were handed over
  // to the main thread.
  ASSERT_NE(fake->networkThreadId(), mainThread);
  std::vector<std::thread::id> threads;
  auto record = [&] { threads.push_back(std::this_thread::get_id()); };
  // The subscriptions stay in this vector until the test ends, so the listeners cover the whole
  // run, including the refreshes in its last two seconds.
  std::vector<engine::Subscription> subs;
  subs.push_back(admob->onRewardAdLoaded.Subscribe([&](AdPlacement::Type, const AdMobManager::RewardedPtr&) { record(); }));
  subs.push_back(admob->onRewardAdOpening.Subscribe([&](AdPlacement::Type, const AdMobManager::RewardedPtr&) { record(); }));
  subs.push_back(admob->onRewardAdPaidEvent.Subscribe([&](AdPlacement::Type, const AdMobManager::RewardedPtr&, const mobile_ads::AdValue&) { record(); }));
  subs.push_back(admob->onRewardAdUserEarnReward.Subscribe([&](AdPlacement::Type, const AdMobManager::RewardedPtr&, const mobile_ads::Reward&) { record(); }));
  subs.push_back(admob->onRewardAdClosed.Subscribe([&](AdPlacement::Type, const AdMobManager::RewardedPtr&) { record(); }));
  subs.push_back(admob->onInterstitialLoaded.Subscribe([&](AdPlacement::Type, const AdMobManager::InterPtr&) { record(); }));
  subs.push_back(admob->onInterstitialClosed.Subscribe([&](AdPlacement::Type, const AdMobManager::InterPtr&) { record(); }));
  subs.push_back(admob->onBannerLoaded.Subscribe([&](AdPlacement::Type, const AdMobManager::BannerPtr&) { record(); }));
  subs.push_back(admob->onBannerPaidEvent.Subscribe([&](AdPlacement::Type, const AdMobManager::BannerPtr&, const mobile_ads::AdValue&) { record(); }));
  subs.push_back(admob->onAOAdLoaded.Subscribe([&](AdPlacement::Type, const AdMobManager::AppOpenPtr&) { record(); }));

  fake->bannerRefreshSeconds = 1.0;
  Answers<RewardResult> reward, appOpen;
  Answers<bool> interLoaded, interClosed;
  int banner = 0;
  admob->Reward(AdPlacement::Gacha_Freecoin_Rewarded, reward.Callback());
  admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, interLoaded.Callback(), true);
  admob->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, appOpen.Callback());
  std::shared_ptr<BannerAdObject> object;
  admob->RequestBanner(AdPlacement::Gameplay_Banner, BannerTransform(), object, [&](bool, const std::shared_ptr<BannerAdObject>&) {
    record();
    ++banner;
  });
  ASSERT_TRUE(StepUntil([&] { return interLoaded.size() == 1 && banner == 1 && appOpen.size() == 1; }));
  // The banner is shown on the fake view directly, without going through the manager's ShowBanner.
  fake->bannerViews().back()->Show();
  ASSERT_TRUE(StepUntil([&] { return reward.size() == 1; }));
  // The interstitial is shown once the rewarded request has been answered, so the two full-screen
  // flows are started one after the other.
  admob->ShowInterstitial(AdPlacement::BackShowroom_Interstitial, interClosed.Callback());
  ASSERT_TRUE(StepUntil([&] { return interClosed.size() == 1; }));
  // Twice the one-second refresh interval, so that late banner events are recorded as well.
  world->StepSeconds(2.0);

  EXPECT_EQ(reward.values[0].type, RewardResult::Type::Finished);
  for (const auto& answers : {reward.threads, appOpen.threads}) {
    for (std::thread::id id : answers) EXPECT_EQ(id, mainThread);
  }
  for (std::thread::id id : interLoaded.threads) EXPECT_EQ(id, mainThread);
  for (std::thread::id id : interClosed.threads) EXPECT_EQ(id, mainThread);
  // Ten listeners plus the banner callback give 11 entries if each runs once. It is a lower bound
  // because a refreshed banner can raise its events again.
  EXPECT_GE(threads.size(), 11u);
  for (std::thread::id id : threads) EXPECT_EQ(id, mainThread);
}

// Two frames start the requests, then the world goes while both loads are still outstanding. The
// callbacks must not run, neither during the teardown nor before it.
TEST_F(AdMobManagerTest, AnswersThatArriveAfterTheWorldEndedTouchNothing) {
  fake->ScriptLoads(AdFormat::Rewarded, {LoadOutcome::Filled(0.5)});
  fake->ScriptLoads(AdFormat::Interstitial, {LoadOutcome::Filled(0.5)});
  int answers = 0;
  admob->Reward(AdPlacement::Gacha_Freecoin_Rewarded, [&](RewardResult) { ++answers; });
  admob->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, [&](bool) { ++answers; }, true);
  world->Step(2);
  // After this, `admob` points at an object of a world that is gone and must not be used. TearDown
  // resets the pointer again, which does nothing on an empty unique_ptr.
  world.reset();
  EXPECT_EQ(answers, 0);
}

// Through the ads core, as the game asks.
class AdMobThroughCoreTest : public ::testing::Test {
 protected:
  // The core is registered before AdMob, then AdsManager is initialized and one frame is run; the
  // tests expect a live AdMobManager from then on. Unlike AdMobTest, this fixture has no
  // StepUntil, so its tests carry their own bounded loops.
  void SetUp() override {
    TestWorld::Options options;
    options.servicesPath = m_services.path();
    world = std::make_unique<TestWorld>(options);
    RegisterAdsCore(world->world());
    RegisterAdMob(world->world());
    fake = mobile_ads::MobileAds::Fake();
    AdsManager::Instance()->Initialize();
    world->Step();
  }

  AdAccountFolder m_services;
  std::unique_ptr<TestWorld> world;
  mobile_ads::FakeMobileAds* fake = nullptr;
};

TEST_F(AdMobThroughCoreTest, RewardedAndInterstitialFlowsAnswerOnceOnTheMainThread) {
  ASSERT_NE(AdMobManager::instance(), nullptr);
  const std::thread::id main = std::this_thread::get_id();
  std::vector<RewardResult> rewards;
  std::vector<std::thread::id> threads;
  AdsManager::Reward(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded, [&](RewardResult result) {
    rewards.push_back(result);
    threads.push_back(std::this_thread::get_id());
  });
  // The frame limit turns a missing answer into a failed assertion instead of an endless loop.
  for (int i = 0; i < 900 && rewards.empty(); ++i) world->Step();
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].type, RewardResult::Type::Finished);

  std::vector<bool> loaded;
  AdsManager::Instance()->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, [&](bool ok) {
    loaded.push_back(ok);
    threads.push_back(std::this_thread::get_id());
  }, true);
  for (int i = 0; i < 300 && loaded.empty(); ++i) world->Step();
  ASSERT_EQ(loaded, std::vector<bool>{true});
  // Two more seconds leave room for a duplicate answer, which the size checks below would catch.
  world->StepSeconds(2.0);
  EXPECT_EQ(rewards.size(), 1u);
  EXPECT_EQ(loaded.size(), 1u);
  for (std::thread::id id : threads) EXPECT_EQ(id, main);
}

TEST_F(AdMobThroughCoreTest, BannerShowAndHideThroughTheCoreCache) {
  AdMobManager* admob = AdMobManager::instance();
  ASSERT_NE(admob, nullptr);
  int hides = 0;
  engine::Subscription hidden = admob->onBannerHide.Subscribe([&](AdPlacement::Type, const AdMobManager::BannerPtr&) { ++hides; });
  std::vector<bool> shown;
  AdsManager::Instance()->ShowBanner(AdPlacement::Gameplay_Banner, BannerTransform(Kestrova::AdsMediation::AdPosition::Top),
                                     [&](bool ok) { shown.push_back(ok); });
  for (int i = 0; i < 300 && shown.empty(); ++i) world->Step();
  // Comparing the whole vector checks both the value and that there was a single answer so far.
  ASSERT_EQ(shown, std::vector<bool>{true});
  ASSERT_FALSE(fake->bannerViews().empty());
  AdsManager::Instance()->HideBanner(AdPlacement::Gameplay_Banner);
  // No frame is stepped after HideBanner, so the AdMob hide event has to be raised inside the
  // call.
  EXPECT_EQ(hides, 1);
}

}  // namespace
