#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ads/ad_placement.h"
#include "ads/admob/admob_manager.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
}

// The game's listener on the ads core: ad errors to analytics, the error popup or the
// "Loading..." toast for rewarded ads, the loading overlay, silence while an interstitial
// or rewarded ad is up, banners back a second after a full-screen ad or the overlay, the
// strip behind banners, and the close counters with their milestone events. One live copy
// from the start of the game on, kept across scene loads (template "HandleAdsManagerMessage").
class HandleAdsManagerMessage : public engine::Singleton<HandleAdsManagerMessage> {
 public:
  static constexpr const char* kTemplate = "HandleAdsManagerMessage";
  static constexpr const char* PREF_INTER_AD_CLOSED_TOTAL = "InterAdClosedTotal";
  static constexpr const char* PREF_REWARD_AD_CLOSED_TOTAL = "RewardAdClosedTotal";
  // Localization keys; the English texts of the keys are the texts themselves.
  static constexpr const char* kTryAgainLater = "{0}. Please try again later.";
  static constexpr const char* kLoadingToast = "Loading...";
  static constexpr const char* kNoReason = "The ad could not be shown";
  static constexpr float kBannerRestoreSeconds = 1.f;  // game time
  static constexpr size_t kMaxErrorUnits = 40;
  static constexpr int kMilestoneEvery = 5;
  static constexpr int kLastMilestone = 20;

  // The strip behind banners; made on first need, kept across scene loads.
  engine::Ref<engine::GameObject> bannerBackgroundInstance;

  // "AdsError_" + placement with the text "message" (under 40 UTF-16 units).
  static void LogError(const std::optional<std::string>& message, const std::string& placementName);
  // Loading: the "Loading..." toast; anything else: the OK popup with the localized reason.
  static void ShowError(const RewardResult& msg, const std::string& placementName);
  // The popup's text for a failed rewarded ad: never throws, whatever the translations hold.
  static std::string ErrorText(const RewardResult& msg);
  // `format` (a translation of kTryAgainLater) filled with `reason`; a format that is not
  // valid falls back to the untranslated one.
  static std::string FormatErrorText(const std::string& format, const std::string& reason);
  static void MuteAudio();
  static void RestoreAudio();
  // An interstitial, rewarded or app-open ad is opening or on screen.
  static bool FullScreenAdUp();

  void OnToggleLoading(bool loading);
  void OnInterAdClosed(AdPlacement::Type type, bool success);
  void OnRewardAdClosed(AdPlacement::Type type, const RewardResult& result);
  void OnAdClosed(AdPlacement::Type type);
  // Starts the banner restore; a newer start replaces a waiting one.
  void StartBannerRestore();
  // Waits 1 s of game time, then puts the banners back unless a full-screen ad or the
  // loading overlay is up (whose end restores them in turn).
  engine::Routine Co_ShowBannerGameplay();
  void ToggleBannerBackground(bool active);
  void OnBannerShow(AdPlacement::Type type, const Kestrova::AdMob::AdMobManager::BannerPtr& view);
  void OnBannerHide(AdPlacement::Type type, const Kestrova::AdMob::AdMobManager::BannerPtr& view);

  // The helper's callbacks are installed (on the core's mobile-ad helper).
  bool helperCallbacksInstalled() const { return m_helper.Get() != nullptr; }

  void Start() override;

 private:
  void InstallCoreHooks();
  void InstallHelperCallbacks();
  void BannerGone(const Kestrova::AdMob::AdMobManager::BannerPtr& view);
  static void CountClose(const char* pref, const char* milestonePrefix, const char* eventName);

  bool m_started = false;
  engine::Ref<Kestrova::AdMob::AdMobManager> m_helper;
  std::vector<engine::Subscription> m_subscriptions;
  engine::Coroutine m_bannerRestore;
  // The banner views on screen; the strip shows while any is.
  std::vector<std::weak_ptr<mobile_ads::BannerView>> m_shownBanners;
};
