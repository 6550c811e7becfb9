#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/ad_objects.h"
#include "ads/admob/register_admob.h"
#include "ads/ads_manager.h"
#include "ads/banner_manager.h"
#include "ads/game/register_ad_hooks.h"
#include "ads/game/show_ad_on_app_resume.h"
#include "ads/register_ads_core.h"
#include "app/view/manager.h"
#include "data/const.h"
#include "data/non_fatal_report.h"
#include "engine/core/debug.h"
#include "platform/analytics_client.h"
#include "platform/fake_mobile_ads.h"
#include "platform/installations_client.h"
#include "platform/remote_config_client.h"
#include "services/firebase/register_firebase.h"
#include "services/remote_config/register_remote_config.h"
#include "tests/ads/ad_account_folder.h"
#include "tests/app/navigation_harness.h"
#include "tests/support/test_world.h"

namespace resume_test {

inline constexpr const char* kBannerUnit = "unit/banner";
inline constexpr const char* kCollapsibleUnit = "unit/collapsible";
inline constexpr const char* kAppOpenUnit = "unit/open";

// A game past its title screen over the fake ad network: analytics ready, the navigation
// with its loading scene under a plain main screen, the ads layer registered with the
// resume hooks. The ads core starts when a test says so.
class ResumeWorld : public ::testing::Test {
 protected:
  explicit ResumeWorld(TestWorld::Rendering rendering = TestWorld::Rendering::Null) : m_rendering(rendering) {}

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    Zel::View::Manager::Reset();
    TestWorld::Options options;
    options.engineSystems = true;
    options.packagePath = TestWorld::BakedPackage();
    options.rendering = m_rendering;
    options.servicesPath = m_services.path();
    world = std::make_unique<TestWorld>(options);
    engine::World& game = world->world();
    RegisterFirebase(game);
    RegisterRemoteConfig(game);
    RegisterAdMob(game);
    RegisterAdsCore(game);
    RegisterResumeAds(game);
    nav_test::RegisterScreen(game, "Loading", journal, nav_test::ScreenOptions::Main());
    nav_test::RegisterScreen(game, "Main", journal, nav_test::ScreenOptions::Main());
    CreateFirebaseObjects();
    AnalyticsClient::Fake()->AnswerDependencies(0);
    world->Step();
    Zel::View::Manager::SetLoadingSceneName("Loading");
    Zel::View::Manager::Load("Main");
    ASSERT_TRUE(StepUntil([] { return Zel::View::Manager::MainController() != nullptr; }, 240));
    world->Step(10);
    fake = mobile_ads::MobileAds::Fake();
    ASSERT_NE(fake, nullptr);
    fake->defaultLatencySeconds = 0.1;
    fake->defaultShow.durationSeconds = 0.5;
  }
  void TearDown() override {
    world.reset();
    NonFatalReport::ResetForTests();
    engine::Debug::SetConsoleEnabled(true);
  }

  // The remote configuration's first successful fetch, with `key` = `value` on the server.
  void FetchRemote(const std::string& key, const std::string& value) {
    CreateRemoteConfigObjects();
    world->Step();
    InstallationsClient::Fake()->CompleteToken({TaskResult::State::Completed, "token"});
    world->Step();
    FakeRemoteConfigClient& remote = *RemoteConfigClient::Fake();
    remote.values[key] = value;
    ASSERT_TRUE(remote.CompleteFetch(TaskResult::Success()));
    world->Step();
    ASSERT_TRUE(remote.CompleteActivate(TaskResult::Success()));
    world->Step(2);
  }

  void StartAds() {
    ads = Kestrova::AdsMediation::AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    ads->Initialize();
    world->Step(2);
    ASSERT_TRUE(Kestrova::AdsMediation::AdsManager::Initialized());
  }
  // The start-up's own app-open ad, loaded; later resumes show it.
  void LoadAppOpenAd() {
    bool answered = false;
    bool loaded = false;
    ads->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, [&](bool success) {
      answered = true;
      loaded = success;
    }, false);
    ASSERT_TRUE(StepUntil([&] { return answered; }));
    ASSERT_TRUE(loaded);
  }

  // The player leaves the game and comes back.
  void LeaveAndComeBack() {
    world->world().SendApplicationPause(true);
    world->Step();
    world->world().SendApplicationPause(false);
    world->Step();
  }

  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world->Step();
    }
    return done();
  }

  std::shared_ptr<Kestrova::AdsMediation::BannerAdObject> Cached(AdPlacement::Type placement) {
    Kestrova::AdsMediation::BannerManager* banners = Kestrova::AdsMediation::AdsManager::GetBannerManager();
    return banners ? banners->GetCachedBannerObject(placement) : nullptr;
  }
  Kestrova::AdsMediation::AdObjectState StateOf(AdPlacement::Type placement) {
    auto object = Cached(placement);
    return object ? object->State() : Kestrova::AdsMediation::AdObjectState::None;
  }
  static Kestrova::AdsMediation::BannerTransform TopBanner(bool collapsible) {
    Kestrova::AdsMediation::BannerTransform transform(Kestrova::AdsMediation::AdPosition::Top);
    transform.adSizeData = Const::FullWidthBannerAdSize();
    transform.Collapsible = collapsible;
    return transform;
  }
  // Shows the banner of the placement and waits until it is on screen.
  void ShowBannerNow(AdPlacement::Type placement, bool collapsible) {
    ads->ShowBanner(placement, TopBanner(collapsible), nullptr);
    ASSERT_TRUE(StepUntil([&] { return StateOf(placement) == Kestrova::AdsMediation::AdObjectState::Showing; }));
  }
  // The live banner views of the ad unit.
  std::vector<std::shared_ptr<mobile_ads::BannerView>> LiveViews(const std::string& adUnitId) const {
    std::vector<std::shared_ptr<mobile_ads::BannerView>> live;
    for (const auto& view : fake->bannerViews())
      if (view->GetAdUnitID() == adUnitId && !view->IsDestroyed()) live.push_back(view);
    return live;
  }
  int Loads(const std::string& adUnitId) const {
    int count = 0;
    for (const auto& record : fake->loads())
      if (record.adUnitId == adUnitId) ++count;
    return count;
  }

  AdAccountFolder m_services;
  TestWorld::Rendering m_rendering;
  std::unique_ptr<TestWorld> world;
  nav_test::Journal journal;
  mobile_ads::FakeMobileAds* fake = nullptr;
  Kestrova::AdsMediation::AdsManager* ads = nullptr;
};

}  // namespace resume_test
