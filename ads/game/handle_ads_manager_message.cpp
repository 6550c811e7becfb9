#include "ads/game/handle_ads_manager_message.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "ads/ad_network.h"
#include "ads/ads_manager.h"
#include "ads/game/banner_background.h"
#include "ads/game/handle_admob_manager_message.h"
#include "ads/game/register_ad_hooks.h"
#include "ads/game/show_ad_on_app_resume.h"
#include "app/audio/audio_manager.h"
#include "app/localization/localization_controller.h"
#include "app/localization/string_format.h"
#include "app/popup/popup_controller.h"
#include "app/popup/popup_data.h"
#include "app/ui_helpers/toast_message_custom.h"
#include "app/view/manager.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "engine/core/saturating.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "services/firebase/event_name_check.h"
#include "services/firebase/firebase_manager.h"

using Kestrova::AdMob::AdMobManager;
using Kestrova::AdMob::HandleAdmobManagerMessage;
using Kestrova::AdsMediation::AD_NETWORK;
using Kestrova::AdsMediation::AdsManager;
using Kestrova::AdsMediation::ShowAdOnAppResume;

namespace {

// A translation is outside text: one that is not a valid format must not cost the player
// the message.
std::string FormatReason(const std::string& format, const std::string& reason, bool& ok) {
  const std::string text = StringFormat(format, {reason});
  // Failure is read from the result: text that comes back unchanged and still holds a brace was
  // not filled in. "Sorry" returned as "Sorry" passes, as it has nothing to fill; "Sorry {"
  // returned unchanged does not.
  ok = !(text == format && format.find_first_of("{}") != std::string::npos);
  return text;
}

}  // namespace

// A missing message is reported as an exception, yet the "AdsError_" event still goes out with an
// empty text, so the failure is counted for its placement either way.
void HandleAdsManagerMessage::LogError(const std::optional<std::string>& message, const std::string& placementName) {
  const std::string eventName = "AdsError_" + placementName;
  if (!message) {
    FirebaseManager::LogException(std::runtime_error("AdsManager trying to log error but the message is null"), true);
    FirebaseManager::LogEvent(eventName, HandleAdmobManagerMessage::fbParamMessage, std::string());
    return;
  }
  std::string text = *message;
  // The comparison includes the limit itself: a text of exactly kMaxErrorUnits loses one unit, so
  // what is sent stays below the limit. CheckMessageTooLong differs, letting a text at its limit
  // through.
  if (Utf16Length(text) >= kMaxErrorUnits) {
    engine::Debug::LogWarning("Error message is longer than 40 characters. Excess characters will be trimmed");
    text = Utf16Prefix(text, kMaxErrorUnits - 1);
  }
  FirebaseManager::LogEvent(eventName, HandleAdmobManagerMessage::fbParamMessage, text);
}

std::string HandleAdsManagerMessage::ErrorText(const RewardResult& msg) {
  // An empty message is replaced by kNoReason before translation, so the lookup never gets an
  // empty key from the result.
  const std::string reason = LocalizationController::Localize(msg.Message().empty() ? kNoReason : msg.Message());
  return FormatErrorText(LocalizationController::Localize(kTryAgainLater), reason);
}

// Tries three texts in turn: the translated format, then kTryAgainLater itself used as the format,
// then the bare reason. The player therefore gets the reason even when neither format can be
// filled.
std::string HandleAdsManagerMessage::FormatErrorText(const std::string& format, const std::string& reason) {
  bool ok = false;
  std::string text = FormatReason(format, reason, ok);
  if (ok) return text;
  text = FormatReason(kTryAgainLater, reason, ok);
  return ok ? text : reason;
}

void HandleAdsManagerMessage::ShowError(const RewardResult& msg, const std::string&) {
  // A result that only says the ad is still loading gets a toast and returns, so no popup has to
  // be dismissed for it. The other result types open the OK popup.
  if (msg.type == RewardResult::Type::Loading) {
    ToastMessageCustomManager::ShowMessage({LocalizationController::Localize(kLoadingToast)});
    return;
  }
  Zel::View::Manager::Add(PopupController::POPUP_SCENE_NAME,
                          PopupData(PopupType::OK, LocalizationController::Localize("NOTICE"), ErrorText(msg)));
}

// Runs when an interstitial or rewarded ad opens; OnAdClosed undoes it through RestoreAudio.
void HandleAdsManagerMessage::MuteAudio() {
  AudioManager::SetSfxVolume(0.f);
  AudioManager::SetBgmVolume(0.f);
}

void HandleAdsManagerMessage::RestoreAudio() {
  AudioManager::SetSfxVolume(-1.f);
  AudioManager::SetBgmVolume(-1.f);
  // InitVolume needs a live AudioManager. InstanceIfExists may return null, in which case only the
  // two static volume calls take effect.
  if (AudioManager* audio = AudioManager::InstanceIfExists()) audio->InitVolume();
}

// Asks both layers, the core's three flags and the helper's own showingAds, and one yes is enough.
// If neither object exists the answer is false.
bool HandleAdsManagerMessage::FullScreenAdUp() {
  if (AdsManager* core = AdsManager::InstanceIfExists()) {
    if (core->ShowingInterstitial() || core->ShowingRewardAd() || core->ShowingAppOpenAd()) return true;
  }
  AdMobManager* helper = AdMobManager::instance();
  return helper != nullptr && helper->showingAds;
}

// Loading hides the banners at once, but its end only schedules their return, so an ad that opens
// right after loading is noticed by the check in Co_ShowBannerGameplay.
void HandleAdsManagerMessage::OnToggleLoading(bool loading) {
  Zel::View::Manager::LoadingAnimation(loading);
  if (loading) {
    ShowAdOnAppResume::HideCurrentBanners();
    return;
  }
  // A rewarded flow refused inside the call, or a load that timed out, ends with the
  // overlay alone: no ad event follows to bring the banners back.
  StartBannerRestore();
}

void HandleAdsManagerMessage::CountClose(const char* pref, const char* milestonePrefix, const char* eventName) {
  const int count = engine::SaturatingAdd(engine::PlayerPrefs::GetInt(pref, 0), 1, pref);
  engine::PlayerPrefs::SetInt(pref, count);
  engine::PlayerPrefs::Save();
  if (count <= kLastMilestone && count % kMilestoneEvery == 0) FirebaseManager::LogEvent(milestonePrefix + std::to_string(count));
  FirebaseManager::LogEvent(eventName, "count", std::to_string(count));
}

void HandleAdsManagerMessage::OnInterAdClosed(AdPlacement::Type, bool success) {
  if (!success) return;
  CountClose(PREF_INTER_AD_CLOSED_TOTAL, "Camp_InterClose_", "InterClose");
}

void HandleAdsManagerMessage::OnRewardAdClosed(AdPlacement::Type, const RewardResult& result) {
  // Only a finished rewarded ad counts; the other results leave the stored total unchanged.
  if (result.type != RewardResult::Type::Finished) return;
  CountClose(PREF_REWARD_AD_CLOSED_TOTAL, "Camp_RewardedComplete_", "RewardedComplete");
}

void HandleAdsManagerMessage::OnAdClosed(AdPlacement::Type) {
  RestoreAudio();
  StartBannerRestore();
}

void HandleAdsManagerMessage::StartBannerRestore() {
  // Stopping the pending wait makes the newest event restart the delay, so several events close
  // together, such as the end of loading and a closed ad, lead to one restore.
  if (m_bannerRestore) StopCoroutine(m_bannerRestore);
  m_bannerRestore = StartCoroutine(Co_ShowBannerGameplay());
}

engine::Routine HandleAdsManagerMessage::Co_ShowBannerGameplay() {
  engine::WaitForSeconds wait(kBannerRestoreSeconds);
  co_await wait;
  // Cleared as soon as the wait is over, so a later StartBannerRestore does not try to stop a
  // routine that has already passed its wait.
  m_bannerRestore = engine::Coroutine();
  // Checked after the delay, because an ad or a load may have begun meanwhile. The banners then
  // stay hidden until the next event that calls StartBannerRestore.
  if (FullScreenAdUp() || AdsManager::LoadingActive()) co_return;
  ShowAdOnAppResume::RestoreBanners();
}

// The strip is created the first time it must be shown and reused afterwards. Hiding one that does
// not exist returns early, so it is never built just to be switched off.
void HandleAdsManagerMessage::ToggleBannerBackground(bool active) {
  engine::GameObject* background = bannerBackgroundInstance.Get();
  if (background == nullptr) {
    if (!active) return;
    background = engine::Instantiate(engine::Resources::Load<engine::Template>(BannerBackground::kTemplate));
    if (background == nullptr) {
      engine::Debug::LogError(std::string("HandleAdsManagerMessage: the template ") + BannerBackground::kTemplate + " is missing");
      return;
    }
    background->SetName(BannerBackground::kTemplate);
    engine::DontDestroyOnLoad(background);
    bannerBackgroundInstance = background;
  }
  background->SetActive(active);
}

void HandleAdsManagerMessage::OnBannerShow(AdPlacement::Type, const AdMobManager::BannerPtr& view) {
  if (view) {
    // Removes this view before adding it again, so a banner shown twice has one entry, and drops
    // expired or destroyed views on the way. The list holds weak pointers and keeps no banner
    // alive.
    std::erase_if(m_shownBanners, [&](const std::weak_ptr<mobile_ads::BannerView>& held) {
      std::shared_ptr<mobile_ads::BannerView> shown = held.lock();
      return !shown || shown == view || shown->IsDestroyed();
    });
    m_shownBanners.push_back(view);
  }
  ToggleBannerBackground(true);
  // The background can still be null here if its template could not be created. Without a view the
  // strip is shown but keeps its earlier placement.
  if (engine::GameObject* background = bannerBackgroundInstance.Get()) {
    if (auto* strip = background->GetComponent<BannerBackground>(); strip != nullptr && view)
      strip->Fit(view->GetAdSize(), view->GetPosition());
  }
}

void HandleAdsManagerMessage::OnBannerHide(AdPlacement::Type, const AdMobManager::BannerPtr& view) { BannerGone(view); }

// The strip goes when the last banner on screen goes, hidden or destroyed.
void HandleAdsManagerMessage::BannerGone(const AdMobManager::BannerPtr& view) {
  // A null view matches no entry, since expired ones are caught first, but the call still clears
  // out banners that have died.
  std::erase_if(m_shownBanners, [&](const std::weak_ptr<mobile_ads::BannerView>& held) {
    std::shared_ptr<mobile_ads::BannerView> shown = held.lock();
    return !shown || shown == view || shown->IsDestroyed();
  });
  // With banners A and B shown, hiding A leaves B in the list and the strip stays; hiding B
  // empties the list and switches it off.
  if (m_shownBanners.empty()) ToggleBannerBackground(false);
}

void HandleAdsManagerMessage::Start() {
  // A duplicate instance must not install anything, and m_started keeps a second Start from
  // subscribing again.
  if (isDuplicate() || m_started) return;
  m_started = true;
  InstallCoreHooks();
  // The core may be ready before this object starts. Waiting for the event alone would then miss
  // it, so the callbacks are installed directly.
  if (AdsManager::Initialized()) {
    InstallHelperCallbacks();
    return;
  }
  engine::Ref<HandleAdsManagerMessage> self(this);
  m_subscriptions.push_back(AdsManager::OnInitializedEvent().Subscribe([self](bool) {
    if (HandleAdsManagerMessage* handler = self.Get()) handler->InstallHelperCallbacks();
  }));
}

void HandleAdsManagerMessage::InstallCoreHooks() {
  engine::Ref<HandleAdsManagerMessage> self(this);
  // LogError and ShowError are static and need no instance, so they are set as plain functions.
  // The other hooks hold a Ref and look the handler up at each call, because it may be gone by
  // then.
  AdsManager::SetOnAdLoadFailed(&HandleAdsManagerMessage::LogError);
  AdsManager::SetShowErrorMessage(&HandleAdsManagerMessage::ShowError);
  AdsManager::SetOnToggleLoading([self](bool loading) {
    if (HandleAdsManagerMessage* handler = self.Get()) {
      handler->OnToggleLoading(loading);
    } else {
      // Without a handler the overlay must still follow the core, or it could stay on screen after
      // loading ends. Only the banner handling is dropped.
      Zel::View::Manager::LoadingAnimation(loading);
    }
  });
  m_subscriptions.push_back(AdsManager::OnInterAdClosedEvent().Subscribe([self](AdPlacement::Type type, bool success) {
    if (HandleAdsManagerMessage* handler = self.Get()) handler->OnInterAdClosed(type, success);
  }));
  m_subscriptions.push_back(
      AdsManager::OnRewardAdClosedEvent().Subscribe([self](AdPlacement::Type type, const RewardResult& result) {
        if (HandleAdsManagerMessage* handler = self.Get()) handler->OnRewardAdClosed(type, result);
      }));
}

void HandleAdsManagerMessage::InstallHelperCallbacks() {
  AdsManager* core = AdsManager::InstanceIfExists();
  // The dynamic_cast gives null when the helper is missing or of another class; both cases end in
  // the warning below.
  auto* helper = core != nullptr ? dynamic_cast<AdMobManager*>(core->GetAdsNetworkHelper(AD_NETWORK::GoogleAdmob)) : nullptr;
  if (helper == nullptr) {
    engine::Debug::LogWarning("HandleAdsManagerMessage: the ads core has no AdmobManager; ad messages stay silent");
    return;
  }
  // Keeps a repeated call from subscribing twice to the same helper, which would double the mute,
  // close and banner handling.
  if (m_helper.Get() == helper) return;
  m_helper = helper;
  HandleAdmobManagerMessage::InitListener(helper);

  using Placement = AdPlacement::Type;
  engine::Ref<HandleAdsManagerMessage> self(this);
  // The generic parameter packs let one lambda serve events with different argument lists. Only
  // "closed" needs an argument, the placement that comes first.
  auto restore = [self](auto&&...) {
    if (HandleAdsManagerMessage* handler = self.Get()) handler->StartBannerRestore();
  };
  auto mute = [](auto&&...) { MuteAudio(); };
  auto closed = [self](Placement type, auto&&...) {
    if (HandleAdsManagerMessage* handler = self.Get()) handler->OnAdClosed(type);
  };
  auto& subs = m_subscriptions;
  subs.push_back(helper->onInterstitialFailedToLoad.Subscribe(restore));
  subs.push_back(helper->onInterstitialOpening.Subscribe(mute));
  subs.push_back(helper->onInterstitialClosed.Subscribe(closed));
  subs.push_back(helper->onInterstitialFailedToShow.Subscribe(restore));
  subs.push_back(helper->onRewardAdOpening.Subscribe(mute));
  subs.push_back(helper->onRewardAdClosed.Subscribe(closed));
  subs.push_back(helper->onRewardAdFailedToShow.Subscribe(restore));
  subs.push_back(helper->onRewardAdFailedToLoad.Subscribe(restore));
  subs.push_back(helper->onBannerShow.Subscribe([self](Placement type, const AdMobManager::BannerPtr& view) {
    if (HandleAdsManagerMessage* handler = self.Get()) handler->OnBannerShow(type, view);
  }));
  subs.push_back(helper->onBannerHide.Subscribe([self](Placement type, const AdMobManager::BannerPtr& view) {
    if (HandleAdsManagerMessage* handler = self.Get()) handler->OnBannerHide(type, view);
  }));
  // A banner can be destroyed without being hidden first, so this event also has to take it off
  // the list, or the strip could stay behind nothing.
  subs.push_back(helper->onBannerDestroyed.Subscribe([self](Placement, const AdMobManager::BannerPtr& view) {
    if (HandleAdsManagerMessage* handler = self.Get()) handler->BannerGone(view);
  }));
}

// Must run before the first banner is shown: ToggleBannerBackground loads the strip by this
// template name and logs an error if it gets no object.
void RegisterAdMessageHandling(engine::World& world) {
  engine::Resources& resources = world.resources();
  resources.RegisterTemplate(HandleAdsManagerMessage::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(HandleAdsManagerMessage::kTemplate, parent);
    object->AddComponent<HandleAdsManagerMessage>();
    return object;
  });
  resources.RegisterTemplate(BannerBackground::kTemplate, [](engine::Transform* parent) { return BuildBannerBackground(parent); });
}

// Call it after RegisterAdMessageHandling, which supplies the template for the handler.
void CreateAdMessageHandling() { HandleAdsManagerMessage::Instance(); }
