#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ads/ad_objects.h"
#include "ads/admob/register_admob.h"
#include "ads/ads_manager.h"
#include "ads/banner_manager.h"
#include "ads/register_ads_core.h"
#include "app/view/manager.h"
#include "data/const.h"
#include "data/non_fatal_report.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "platform/analytics_client.h"
#include "platform/fake_mobile_ads.h"
#include "platform/installations_client.h"
#include "platform/remote_config_client.h"
#include "services/firebase/register_firebase.h"
#include "services/remote_config/register_remote_config.h"
#include "tests/ads/ad_account_folder.h"
#include "tests/app/navigation_harness.h"
#include "tests/support/test_world.h"

// A game past its title screen over the fake ad network: analytics ready, the navigation
// with its loading scene under a plain main screen, the ads layer registered with the hooks a
// suite names. The ads core starts when a test says so.
class AdHooksWorld : public ::testing::Test {
 protected:
  explicit AdHooksWorld(TestWorld::Rendering rendering) : m_rendering(rendering) {}

  // What the suite registers before the ads layer, and the hooks it registers after it.
  virtual void RegisterBefore(engine::World&) {}
  virtual void RegisterHooks(engine::World& game) = 0;
  // Runs once analytics is ready, before the main screen loads.
  virtual void BeforeMainScreen() {}
  // Runs once the main screen is up, before the world settles.
  virtual void AfterMainScreen() {}

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    TestWorld::Options options;
    options.engineSystems = true;
    options.packagePath = TestWorld::BakedPackage();
    options.rendering = m_rendering;
    options.servicesPath = m_services.path();
    world = std::make_unique<TestWorld>(options);
    engine::World& game = world->world();
    RegisterBefore(game);
    RegisterFirebase(game);
    RegisterRemoteConfig(game);
    RegisterAdMob(game);
    RegisterAdsCore(game);
    RegisterHooks(game);
    nav_test::RegisterScreen(game, "Loading", journal, nav_test::ScreenOptions::Main());
    nav_test::RegisterScreen(game, "Main", journal, nav_test::ScreenOptions::Main());
    CreateFirebaseObjects();
    analytics = AnalyticsClient::Fake();
    ASSERT_NE(analytics, nullptr);
    analytics->AnswerDependencies(0);
    world->Step();
    BeforeMainScreen();
    ASSERT_FALSE(HasFatalFailure());
    Zel::View::Manager::SetLoadingSceneName("Loading");
    Zel::View::Manager::Load("Main");
    ASSERT_TRUE(StepUntil([] { return Zel::View::Manager::MainController() != nullptr; }, 240));
    AfterMainScreen();
    world->Step(10);
    fake = mobile_ads::MobileAds::Fake();
    ASSERT_NE(fake, nullptr);
    fake->defaultLatencySeconds = 0.1;
    fake->defaultShow.durationSeconds = 0.5;
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.f);
    world.reset();
    engine::Debug::SetConsoleEnabled(true);
  }

  // The remote configuration's first successful fetch, with `key` = `value` on the server
  // when one is given.
  void FetchRemote(std::optional<std::pair<std::string, std::string>> entry = std::nullopt) {
    CreateRemoteConfigObjects();
    world->Step();
    InstallationsClient::Fake()->CompleteToken({TaskResult::State::Completed, "token"});
    world->Step();
    FakeRemoteConfigClient& remote = *RemoteConfigClient::Fake();
    if (entry) remote.values[entry->first] = entry->second;
    ASSERT_TRUE(remote.CompleteFetch(TaskResult::Success()));
    world->Step();
    ASSERT_TRUE(remote.CompleteActivate(TaskResult::Success()));
    world->Step(2);
  }
  void FetchRemote(const std::string& key, const std::string& value) { FetchRemote(std::make_pair(key, value)); }

  void StartAds() {
    ads = Kestrova::AdsMediation::AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    ads->Initialize();
    world->Step(2);
    ASSERT_TRUE(Kestrova::AdsMediation::AdsManager::Initialized());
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
  static Kestrova::AdsMediation::BannerTransform TopBanner(bool collapsible = false) {
    Kestrova::AdsMediation::BannerTransform transform(Kestrova::AdsMediation::AdPosition::Top);
    transform.adSizeData = Const::FullWidthBannerAdSize();
    transform.Collapsible = collapsible;
    return transform;
  }
  // Shows the banner of the placement and waits until it is on screen.
  void ShowBannerNow(AdPlacement::Type placement = AdPlacement::Gameplay_Banner, bool collapsible = false) {
    ads->ShowBanner(placement, TopBanner(collapsible), nullptr);
    ASSERT_TRUE(StepUntil([&] { return StateOf(placement) == Kestrova::AdsMediation::AdObjectState::Showing; }));
  }

  AdAccountFolder m_services;
  TestWorld::Rendering m_rendering;
  std::unique_ptr<TestWorld> world;
  nav_test::Journal journal;
  FakeAnalyticsClient* analytics = nullptr;
  mobile_ads::FakeMobileAds* fake = nullptr;
  Kestrova::AdsMediation::AdsManager* ads = nullptr;
};
