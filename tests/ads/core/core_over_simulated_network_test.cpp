/*
 * Runs the ads core over the AdMob helper and a fake ad platform whose answers start on another
 * thread. A test makes a request with a callback from Keep, steps frames until that callback has
 * filled a vector, and then steps some more to catch a second answer. The checks cover the values,
 * how often they came and the thread they came on. World, services and both registrations have to
 * be in place before the core is first asked for.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_objects.h"
#include "ads/admob/admob_manager.h"
#include "ads/admob/register_admob.h"
#include "ads/ads_manager.h"
#include "ads/banner_manager.h"
#include "ads/register_ads_core.h"
#include "platform/fake_mobile_ads.h"
#include "tests/ads/ad_account_folder.h"
#include "tests/support/test_world.h"

namespace {

using Kestrova::AdsMediation::AdObjectState;
using Kestrova::AdsMediation::AdRequestOption;
using Kestrova::AdsMediation::AdsManager;

// The core over the real mobile-ad helper and the simulated network of the test world: the
// network answers on its own thread, and every answer must reach the caller on this one.
class AdsCoreOverNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    // The services path goes in through the options, so it has to be set before the world is
    // built.
    TestWorld::Options options;
    options.servicesPath = m_services.path();
    world = std::make_unique<TestWorld>(options);
    RegisterAdMob(world->world());
    RegisterAdsCore(world->world());
    fake = mobile_ads::MobileAds::Fake();
    ASSERT_NE(fake, nullptr);
    // The delay keeps load answers from arriving inside the request, so tests have to step frames
    // to receive them.
    fake->defaultLatencySeconds = 0.5;
    // SetUp and the test body run on the same thread, so this id is the one that callbacks are
    // compared with.
    mainThread = std::this_thread::get_id();
    if (startAtOnce) Start();
  }
  void Start() {
    ads = AdsManager::Instance();
    ads->Initialize();
  }
  void TearDown() override {
    // The world ends here while the fixture's other members, such as the services folder it was
    // given, still exist.
    world.reset();
  }

  // The condition is checked before the first step, so one that already holds costs no frame. The
  // frame limit turns an answer that never comes into a failed test instead of an endless loop.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames && !done(); ++i) world->Step();
    return done();
  }
  // Notes the answer and whether it came on the main thread.
  template <class T>
  std::function<void(T)> Keep(std::vector<T>& into) {
    // The callback refers to the caller's vector, so that vector has to live until the last answer
    // has come. Once set, offMainThread stays set, and a single check at the end of a test covers
    // all its callbacks.
    return [this, &into](T value) {
      into.push_back(value);
      if (std::this_thread::get_id() != mainThread) offMainThread = true;
    };
  }

  AdAccountFolder m_services;
  std::unique_ptr<TestWorld> world;
  mobile_ads::FakeMobileAds* fake = nullptr;
  AdsManager* ads = nullptr;
  std::thread::id mainThread;
  bool offMainThread = false;
  bool startAtOnce = true;
};

class AdsCoreOverNetworkLateStart : public AdsCoreOverNetwork {
 protected:
  // The constructor runs before SetUp, so the flag is already off when SetUp decides whether to
  // start the core.
  AdsCoreOverNetworkLateStart() { startAtOnce = false; }
};

TEST_F(AdsCoreOverNetworkLateStart, AHelperThatIsAlreadyRunningIsTheOneTheCoreUses) {
  // The helper is brought up before the core exists. The core must adopt this instance rather than
  // make a second one, and the load below shows that it works through it.
  Kestrova::AdMob::AdMobManager* running = Kestrova::AdMob::AdMobManager::Instance();
  ASSERT_NE(running, nullptr);
  Start();
  world->Step();
  EXPECT_EQ(ads->GetAdsNetworkHelper(Kestrova::AdsMediation::AD_NETWORK::GoogleAdmob), running);
  std::vector<bool> loaded;
  ads->RequestInterstitialNoShow(2, Keep<bool>(loaded), false);
  ASSERT_TRUE(StepUntil([&] { return !loaded.empty(); }));
  EXPECT_EQ(loaded, std::vector<bool>({true}));
}

TEST_F(AdsCoreOverNetwork, ARewardedAdEarnedOrClosedEarlyIsAnsweredOnceOnTheMainThread) {
  mobile_ads::ShowScript earned;
  earned.durationSeconds = 2.0;
  mobile_ads::ShowScript closedEarly = earned;
  closedEarly.earned = false;
  // The shows use up the scripts in order: the first Reward call gets the earned one, the second
  // the one closed early. Both last two seconds.
  fake->ScriptShows(mobile_ads::AdFormat::Rewarded, {earned, closedEarly});

  std::vector<RewardResult> results;
  AdsManager::Reward(5, Keep<RewardResult>(results));
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  // The extra second gives a duplicate answer time to arrive before the count is checked.
  world->StepSeconds(1.0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].type, RewardResult::Type::Finished);

  std::vector<bool> granted;
  // This overload takes a plain bool, and an ad closed before the reward was earned arrives as
  // false.
  AdsManager::Reward(Keep<bool>(granted), 8);
  ASSERT_TRUE(StepUntil([&] { return !granted.empty(); }));
  world->StepSeconds(1.0);
  EXPECT_EQ(granted, std::vector<bool>({false}));
  EXPECT_FALSE(offMainThread);
  // Without this the thread check would prove little: it confirms that the network really ran on a
  // different thread from the test.
  EXPECT_NE(fake->networkThreadId(), mainThread);
  EXPECT_FALSE(ads->ShowingRewardAd());
  EXPECT_FALSE(AdsManager::LoadingActive());
}

TEST_F(AdsCoreOverNetwork, APacedInterstitialLoadsShowsAndReloads) {
  std::vector<bool> loaded, closed;
  ads->RequestAndShowInterstitial(3, AdRequestOption(Keep<bool>(loaded), Keep<bool>(closed), true));
  ASSERT_TRUE(StepUntil([&] { return !closed.empty(); }));
  // The reload starts after the show and needs the half-second latency again, so the load count is
  // read only after two more seconds.
  world->StepSeconds(2.0);
  // There are two loads on the network but one entry here: the reload is not reported to the
  // caller's load callback.
  EXPECT_EQ(loaded, std::vector<bool>({true}));
  EXPECT_EQ(closed, std::vector<bool>({true}));
  EXPECT_EQ(fake->LoadCount(mobile_ads::AdFormat::Interstitial), 2) << "a new ad is loaded after the show";
  EXPECT_FALSE(offMainThread);

  // Within the interval the next paced request is refused inside the call.
  ads->RequestAndShowInterstitial(3, AdRequestOption(Keep<bool>(loaded), Keep<bool>(closed), true));
  // No frame is stepped between the call and these checks. A refused request answers both the load
  // and the close callback with false.
  EXPECT_EQ(loaded, std::vector<bool>({true, false}));
  EXPECT_EQ(closed, std::vector<bool>({true, false}));
}

TEST_F(AdsCoreOverNetwork, ANetworkThatCannotLoadAnswersFalseOnce) {
  fake->SetOnline(false);
  std::vector<bool> loaded;
  ads->RequestInterstitialNoShow(2, Keep<bool>(loaded), false);
  ASSERT_TRUE(StepUntil([&] { return !loaded.empty(); }));
  world->StepSeconds(2.0);
  EXPECT_EQ(loaded, std::vector<bool>({false}));
  // The loading flag has to be cleared after a failure too, or the next interstitial request would
  // be refused as still loading.
  EXPECT_FALSE(ads->IsLoadingInterstitial());
  EXPECT_FALSE(offMainThread);
}

TEST_F(AdsCoreOverNetwork, ABannerLoadsShowsHidesAndShowsAgain) {
  std::vector<bool> shown;
  ads->ShowBanner(1, Keep<bool>(shown));
  ASSERT_TRUE(StepUntil([&] { return !shown.empty(); }));
  EXPECT_EQ(shown, std::vector<bool>({true}));
  auto object = AdsManager::GetBannerManager()->GetCachedBannerObject(1);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->State(), AdObjectState::Showing);
  ads->HideBanner(1);
  EXPECT_EQ(object->State(), AdObjectState::Closed);
  ads->ShowBanner(1, Keep<bool>(shown));
  // The vector still holds the first answer, so the second show is done when it has two entries.
  ASSERT_TRUE(StepUntil([&] { return shown.size() == 2; }));
  EXPECT_EQ(shown, std::vector<bool>({true, true}));
  EXPECT_EQ(object->State(), AdObjectState::Showing);
  // Hiding kept the loaded banner, so the second show needed no further load. The same object went
  // from Showing to Closed and back.
  EXPECT_EQ(fake->LoadCount(mobile_ads::AdFormat::Banner), 1);
  EXPECT_FALSE(offMainThread);
}

}  // namespace
