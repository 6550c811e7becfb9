#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_objects.h"
#include "ads/admob/register_admob.h"
#include "ads/ads_manager.h"
#include "ads/banner_manager.h"
#include "ads/game/handle_ads_manager_message.h"
#include "ads/game/register_ad_hooks.h"
#include "ads/game/show_ad_on_app_resume.h"
#include "ads/register_ads_core.h"
#include "app/audio/audio_manager.h"
#include "app/audio/register_audio.h"
#include "app/diagnostics/diagnostics.h"
#include "app/localization/localization_content.h"
#include "app/popup/popup_controller.h"
#include "app/view/manager.h"
#include "data/const.h"
#include "data/non_fatal_report.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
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

namespace messages_test {

inline constexpr const char* kBannerUnit = "unit/banner";
inline constexpr const char* kInterUnit = "unit/inter";
inline constexpr const char* kRewardedUnit = "unit/rewarded";
inline constexpr const char* kAppOpenUnit = "unit/open";

// A game past its title screen over the fake ad network: analytics ready, the remote
// configuration fetched, the navigation under a plain main screen, the audio manager, the
// popup scene and the ad-message object. The ads core starts when a test says so.
class MessagesWorld : public ::testing::Test {
 protected:
  explicit MessagesWorld(TestWorld::Rendering rendering = TestWorld::Rendering::Null) : m_rendering(rendering) {}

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
    RegisterLocalization(game);
    RegisterDiagnostics(game);
    RegisterAudio(game);
    RegisterPopupScene(game);
    RegisterFirebase(game);
    RegisterRemoteConfig(game);
    RegisterAdMob(game);
    RegisterAdsCore(game);
    RegisterAdHooks(game);
    nav_test::RegisterScreen(game, "Loading", journal, nav_test::ScreenOptions::Main());
    nav_test::RegisterScreen(game, "Main", journal, nav_test::ScreenOptions::Main());
    CreateFirebaseObjects();
    analytics = AnalyticsClient::Fake();
    ASSERT_NE(analytics, nullptr);
    analytics->AnswerDependencies(0);
    world->Step();
    FetchRemote();
    Zel::View::Manager::SetLoadingSceneName("Loading");
    Zel::View::Manager::Load("Main");
    ASSERT_TRUE(StepUntil([] { return Zel::View::Manager::MainController() != nullptr; }, 240));
    CreateAdMessageHandling();
    world->Step(10);
    handler = HandleAdsManagerMessage::InstanceIfExists();
    ASSERT_NE(handler, nullptr);
    fake = mobile_ads::MobileAds::Fake();
    ASSERT_NE(fake, nullptr);
    fake->defaultLatencySeconds = 0.1;
    fake->defaultShow.durationSeconds = 0.5;
    audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.f);
    world.reset();
    NonFatalReport::ResetForTests();
    engine::Debug::SetConsoleEnabled(true);
  }

  void FetchRemote() {
    CreateRemoteConfigObjects();
    world->Step();
    InstallationsClient::Fake()->CompleteToken({TaskResult::State::Completed, "token"});
    world->Step();
    FakeRemoteConfigClient& remote = *RemoteConfigClient::Fake();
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
    ASSERT_TRUE(handler->helperCallbacksInstalled());
  }

  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world->Step();
    }
    return done();
  }

  void LoadInterstitial(AdPlacement::Type placement) {
    bool answered = false;
    bool loaded = false;
    ads->RequestInterstitialNoShow(placement, [&](bool ok) {
      answered = true;
      loaded = ok;
    }, false);
    ASSERT_TRUE(StepUntil([&] { return answered; }));
    ASSERT_TRUE(loaded);
  }

  std::shared_ptr<Kestrova::AdsMediation::BannerAdObject> Cached(AdPlacement::Type placement) {
    Kestrova::AdsMediation::BannerManager* banners = Kestrova::AdsMediation::AdsManager::GetBannerManager();
    return banners ? banners->GetCachedBannerObject(placement) : nullptr;
  }
  Kestrova::AdsMediation::AdObjectState StateOf(AdPlacement::Type placement) {
    auto object = Cached(placement);
    return object ? object->State() : Kestrova::AdsMediation::AdObjectState::None;
  }
  static Kestrova::AdsMediation::BannerTransform TopBanner() {
    Kestrova::AdsMediation::BannerTransform transform(Kestrova::AdsMediation::AdPosition::Top);
    transform.adSizeData = Const::FullWidthBannerAdSize();
    return transform;
  }
  void ShowBannerNow() {
    ads->ShowBanner(AdPlacement::Gameplay_Banner, TopBanner(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return StateOf(AdPlacement::Gameplay_Banner) == Kestrova::AdsMediation::AdObjectState::Showing; }));
  }

  // Events of that name, in order.
  std::vector<const FakeAnalyticsClient::Event*> Events(const std::string& name) const {
    std::vector<const FakeAnalyticsClient::Event*> found;
    for (const auto& event : analytics->events)
      if (event.name == name) found.push_back(&event);
    return found;
  }
  engine::GameObject* BannerBackgroundObject() const { return handler->bannerBackgroundInstance.Get(); }
  bool BannerBackgroundShown() const {
    engine::GameObject* background = BannerBackgroundObject();
    return background != nullptr && background->activeSelf();
  }

  AdAccountFolder m_services;
  TestWorld::Rendering m_rendering;
  std::unique_ptr<TestWorld> world;
  nav_test::Journal journal;
  FakeAnalyticsClient* analytics = nullptr;
  mobile_ads::FakeMobileAds* fake = nullptr;
  Kestrova::AdsMediation::AdsManager* ads = nullptr;
  HandleAdsManagerMessage* handler = nullptr;
  AudioManager* audio = nullptr;
};

}  // namespace messages_test
