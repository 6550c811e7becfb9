/*
 * Builds the world the ad-message tests run in, by filling in the steps that AdHooksWorld leaves
 * open. Services are registered first, the remote configuration is fetched before the main screen,
 * and the message object is created after it. SetUp then looks up that object, on which StartAds
 * and the banner helpers rely.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/game/handle_ads_manager_message.h"
#include "ads/game/register_ad_hooks.h"
#include "app/audio/audio_manager.h"
#include "app/audio/register_audio.h"
#include "app/diagnostics/diagnostics.h"
#include "app/localization/localization_content.h"
#include "app/popup/popup_controller.h"
#include "engine/core/game_object.h"
#include "platform/analytics_client.h"
#include "tests/ads/ad_hooks_world.h"

namespace messages_test {

inline constexpr const char* kBannerUnit = "unit/banner";
inline constexpr const char* kInterUnit = "unit/inter";
inline constexpr const char* kRewardedUnit = "unit/rewarded";
inline constexpr const char* kAppOpenUnit = "unit/open";

// A game past its title screen over the fake ad network, with the remote configuration
// fetched, the audio manager, the popup scene and the ad-message object.
class MessagesWorld : public AdHooksWorld {
 protected:
  explicit MessagesWorld(TestWorld::Rendering rendering = TestWorld::Rendering::Null) : AdHooksWorld(rendering) {}

  void RegisterBefore(engine::World& game) override {
    RegisterLocalization(game);
    RegisterDiagnostics(game);
    RegisterAudio(game);
    RegisterPopupScene(game);
  }
  void RegisterHooks(engine::World& game) override { RegisterAdHooks(game); }
  void BeforeMainScreen() override { FetchRemote(); }
  void AfterMainScreen() override { CreateAdMessageHandling(); }

  void SetUp() override {
    AdHooksWorld::SetUp();
    // A failed ASSERT leaves only the function it stands in, so the caller has to ask before going
    // on.
    if (HasFatalFailure()) return;
    handler = HandleAdsManagerMessage::InstanceIfExists();
    ASSERT_NE(handler, nullptr);
    audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
  }

  void StartAds() {
    AdHooksWorld::StartAds();
    if (HasFatalFailure()) return;
    // Once the ads have started, the handler must have its callbacks in place, or the tests would
    // wait for effects that cannot come.
    ASSERT_TRUE(handler->helperCallbacksInstalled());
  }

  // Waits for the answer and not for success, so a failed load ends the wait at once and is
  // reported by the second ASSERT.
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

  // Events of that name, in order.
  std::vector<const FakeAnalyticsClient::Event*> Events(const std::string& name) const {
    // The pointers lead into the client's list and are good until an event is added or the list is
    // cleared.
    std::vector<const FakeAnalyticsClient::Event*> found;
    for (const auto& event : analytics->events)
      if (event.name == name) found.push_back(&event);
    return found;
  }
  engine::GameObject* BannerBackgroundObject() const { return handler->bannerBackgroundInstance.Get(); }
  // A strip that does not exist counts as not shown, the same as an inactive one.
  bool BannerBackgroundShown() const {
    engine::GameObject* background = BannerBackgroundObject();
    return background != nullptr && background->activeSelf();
  }

  // Both are borrowed pointers, null until SetUp has found the objects.
  HandleAdsManagerMessage* handler = nullptr;
  AudioManager* audio = nullptr;
};

}  // namespace messages_test
