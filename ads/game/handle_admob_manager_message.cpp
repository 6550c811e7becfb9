/*
 * Subscribes to the events of an AdMobManager and turns them into Firebase analytics events.
 * InitListener makes one tracking record per ad format, then hands each record to the installer
 * for that format. The listeners share it: a request restarts its watch, a load or a failed load
 * stops it, and a paid event sends the measured time through LogAdResponse. The records are held
 * by the world-local state and also by the listeners that captured them. Other events go out
 * straight from the listener, with the placement in the event name or as a parameter.
 */
#include "ads/game/handle_admob_manager_message.h"

#include <memory>
#include <vector>

#include "ads/admob/admob_manager.h"
#include "ads/custom_mediation.h"
#include "ads/game/firebase_event_name.h"
#include "engine/core/debug.h"
#include "engine/core/object.h"
#include "engine/core/world_local.h"
#include "services/attribution/tracking_event.h"
#include "services/firebase/event_name_check.h"
#include "services/firebase/firebase_manager.h"

namespace Kestrova::AdMob {

namespace {

using FirebaseManagerNS::AdTrackingEvent;
using Placement = AdPlacement::Type;

// One world's installation: the helper that already has its listeners, and one tracking record per
// ad format. The records stay null until InitListener fills them, and the accessors pass that null
// on.
struct ListenerState {
  engine::Ref<AdMobManager> installedOn;
  // Shared: the world-local store replaces its state by assignment.
  std::shared_ptr<AdTrackingEvent> interstitial;
  std::shared_ptr<AdTrackingEvent> rewarded;
  std::shared_ptr<AdTrackingEvent> banner;
  std::shared_ptr<AdTrackingEvent> appOpen;
};

// A function-local static is built on first use, so code running during static initialization
// cannot reach it before it exists.
engine::WorldLocal<ListenerState>& State() {
  static engine::WorldLocal<ListenerState> state;
  return state;
}

// Puts the placement into the event name itself: for a placement whose text is X, "AdmobLoaded_"
// gives "AdmobLoaded_X".
std::string Named(const char* prefix, Placement placement) { return prefix + placement.ToString(); }

// A null ad gives an empty unit, so a paid or click event without an ad object is still logged;
// AdUnitIdOf then supplies the configured unit where the placement has one.
template <class Ad>
std::string UnitOf(const std::shared_ptr<Ad>& ad) {
  return ad ? ad->GetAdUnitID() : std::string();
}

// A null ad gives no response info, which LogAdResponse turns into an empty source id and name.
template <class Ad>
std::optional<mobile_ads::ResponseInfo> ResponseOf(const std::shared_ptr<Ad>& ad) {
  return ad ? ad->GetResponseInfo() : std::nullopt;
}

// Failure texts can be of any length, so each passes CheckMessageTooLong before it becomes the
// event's single parameter.
void LogMessage(const std::string& eventName, const std::string& message) {
  FirebaseManager::LogEvent(eventName, HandleAdmobManagerMessage::fbParamMessage,
                            HandleAdmobManagerMessage::CheckMessageTooLong(message));
}

// The value goes out as a double and unscaled: a Value of 2500 is sent as 2500.0 here and as the
// integer 2500 under "revenue_micro" in LogAdResponse.
void LogPaid(Placement placement, const mobile_ads::AdValue& value) {
  FirebaseManager::LogEvent(Named("AdmobPaid_", placement),
                            std::vector<AnalyticsParameter>{
                                {"currency_code", value.CurrencyCode},
                                {"precision", mobile_ads::PrecisionTypeName(value.Precision)},
                                {"value", static_cast<double>(value.Value)},
                            });
}

// The unit is resolved by AdUnitIdOf, as in LogAdResponse, so a click or reward names the same
// unit as the revenue event for the same placement and ad.
void LogUnitAndPlacement(const std::string& eventName, Placement placement, const std::string& adUnit) {
  FirebaseManager::LogEvent(eventName, std::vector<AnalyticsParameter>{
                                           {FirebaseEventParamater::AD_UNIT_ID,
                                            HandleAdmobManagerMessage::AdUnitIdOf(placement, adUnit)},
                                           {FirebaseEventParamater::PLACEMENT_ID, placement.ToString()},
                                       });
}

// Each listener that captures the record holds its own shared_ptr copy, so the record outlives a
// replacement of the world's state for as long as the helper keeps the listener. The show, close
// and click listeners need no timing and capture nothing.
void InstallInterstitial(AdMobManager& helper, const std::shared_ptr<AdTrackingEvent>& tracking) {
  using Ptr = AdMobManager::InterPtr;
  // A new request starts the measurement over, so the time reported later belongs to the last
  // request and is not a sum over several.
  helper.onInterstitialRequested.AddListener([tracking](Placement) { tracking->TimeData.Restart(); });
  helper.onInterstitialLoaded.AddListener([tracking](Placement p, const Ptr&) {
    FirebaseManager::LogEvent(Named("AdmobLoaded_", p));
    tracking->TimeData.Stop();
  });
  helper.onInterstitialFailedToLoad.AddListener([tracking](Placement p, const Ptr&, const mobile_ads::LoadAdError& error) {
    LogMessage(Named("AdmobFailLoad_", p), error.GetMessage());
    // A failure ends the timing just as a load does; otherwise the watch would run on until the
    // next request.
    tracking->TimeData.Stop();
  });
  helper.onInterstitialPaidEvent.AddListener([tracking](Placement p, const Ptr& ad, const mobile_ads::AdValue& value) {
    // The same revenue goes out under two event names, here with the placement in the name and
    // below with unit, source and load time. A total that adds both events counts the money twice.
    LogPaid(p, value);
    HandleAdmobManagerMessage::LogAdResponse(p, ResponseOf(ad), value, *tracking, UnitOf(ad));
  });
  helper.onInterstitialFailedToShow.AddListener([](Placement p, const Ptr&, const mobile_ads::AdError& error) {
    LogMessage(Named("AdmobFailShow_", p), error.Message);
  });
  helper.onInterstitialOpening.AddListener([](Placement p, const Ptr&) { FirebaseManager::LogEvent(Named("AdmobOpen_", p)); });
  helper.onInterstitialClosed.AddListener([](Placement p, const Ptr&) { FirebaseManager::LogEvent(Named("AdmobClosed_", p)); });
  helper.onInterstitialImpression.AddListener(
      [](Placement p, const Ptr&) { FirebaseManager::LogEvent(Named("AdmobImpression_", p)); });
  helper.onInterstitialClicked.AddListener([](Placement p, const Ptr& ad) {
    LogUnitAndPlacement(FirebaseEventName::AD_CLICK_CUSTOM, p, UnitOf(ad));
  });
}

// Follows the interstitial pattern, but a paid event sends only the LogAdResponse event, and an
// earned reward sends two events.
void InstallRewarded(AdMobManager& helper, const std::shared_ptr<AdTrackingEvent>& tracking) {
  using Ptr = AdMobManager::RewardedPtr;
  helper.onRewardAdRequested.AddListener([tracking](Placement) { tracking->TimeData.Restart(); });
  helper.onRewardAdLoaded.AddListener([tracking](Placement p, const Ptr&) {
    FirebaseManager::LogEvent(Named("AdmobLoaded_", p));
    tracking->TimeData.Stop();
  });
  helper.onRewardAdFailedToLoad.AddListener([tracking](Placement p, const Ptr&, const mobile_ads::LoadAdError& error) {
    LogMessage(Named("AdmobFailLoad_", p), error.GetMessage());
    tracking->TimeData.Stop();
  });
  // Rewarded revenue has no "AdmobPaid_" event of its own.
  helper.onRewardAdPaidEvent.AddListener([tracking](Placement p, const Ptr& ad, const mobile_ads::AdValue& value) {
    HandleAdmobManagerMessage::LogAdResponse(p, ResponseOf(ad), value, *tracking, UnitOf(ad));
    tracking->TimeData.Stop();
  });
  helper.onRewardAdFailedToShow.AddListener([](Placement p, const Ptr&, const mobile_ads::AdError& error) {
    LogMessage(Named("AdmobFailShow_", p), error.Message);
  });
  helper.onRewardAdOpening.AddListener([](Placement p, const Ptr&) { FirebaseManager::LogEvent(Named("AdmobOpen_", p)); });
  helper.onRewardAdClosed.AddListener([](Placement p, const Ptr&) { FirebaseManager::LogEvent(Named("AdmobClosed_", p)); });
  // The impression of a rewarded ad is reported as a second open, as the dashboards expect.
  helper.onRewardAdDidRecordImpression.AddListener(
      [](Placement p, const Ptr&) { FirebaseManager::LogEvent(Named("AdmobOpen_", p)); });
  helper.onRewardAdUserEarnReward.AddListener([](Placement p, const Ptr& ad, const mobile_ads::Reward&) {
    // The first event carries the placement in its name, the second carries unit and placement as
    // parameters. The reward itself is not passed on.
    FirebaseManager::LogEvent(Named("AdmobUserEarnReward_", p));
    LogUnitAndPlacement(FirebaseEventName::AD_REWARD_COMPLETION, p, UnitOf(ad));
  });
  helper.onRewardUserClick.AddListener(
      [](Placement p, const Ptr& ad) { LogUnitAndPlacement(FirebaseEventName::AD_CLICK_CUSTOM, p, UnitOf(ad)); });
}

// The helper names these events differently, but presenting and dismissing full-screen content map
// to the same "AdmobOpen_" and "AdmobClosed_" prefixes as for interstitials, so only the placement
// tells the formats apart there.
void InstallAppOpen(AdMobManager& helper, const std::shared_ptr<AdTrackingEvent>& tracking) {
  using Ptr = AdMobManager::AppOpenPtr;
  helper.onAOAdRequested.AddListener([tracking](Placement) { tracking->TimeData.Restart(); });
  helper.onAOAdLoaded.AddListener([tracking](Placement p, const Ptr&) {
    FirebaseManager::LogEvent(Named("AdmobLoaded_", p));
    tracking->TimeData.Stop();
  });
  helper.onAOAdFailedToLoad.AddListener([tracking](Placement p, const Ptr&, const mobile_ads::LoadAdError& error) {
    LogMessage(Named("AdmobFailLoad_", p), error.GetMessage());
    tracking->TimeData.Stop();
  });
  helper.onAOAdPaidEvent.AddListener([tracking](Placement p, const Ptr& ad, const mobile_ads::AdValue& value) {
    LogPaid(p, value);
    HandleAdmobManagerMessage::LogAdResponse(p, ResponseOf(ad), value, *tracking, UnitOf(ad));
  });
  helper.onAOAdFailedToPresentFullScreenContent.AddListener([](Placement p, const Ptr&, const mobile_ads::AdError& error) {
    LogMessage(Named("AdmobFailShow_", p), error.Message);
  });
  helper.onAOAdDidPresentFullScreenContent.AddListener(
      [](Placement p, const Ptr&) { FirebaseManager::LogEvent(Named("AdmobOpen_", p)); });
  helper.onAOAdDidDismissFullScreenContent.AddListener(
      [](Placement p, const Ptr&) { FirebaseManager::LogEvent(Named("AdmobClosed_", p)); });
  helper.onAOAdDidRecordImpression.AddListener(
      [](Placement p, const Ptr&) { FirebaseManager::LogEvent(Named("AdmobImpression_", p)); });
  helper.onAOAdUserClickEvent.AddListener(
      [](Placement p, const Ptr& ad) { LogUnitAndPlacement(FirebaseEventName::AD_CLICK_CUSTOM, p, UnitOf(ad)); });
}

// Covers request, load, failure, revenue and click. Showing, hiding and destroying a banner are
// handled by HandleAdsManagerMessage, which needs them for the strip behind the banner.
void InstallBanner(AdMobManager& helper, const std::shared_ptr<AdTrackingEvent>& tracking) {
  using Ptr = AdMobManager::BannerPtr;
  helper.onBannerRequested.AddListener([tracking](Placement) { tracking->TimeData.Restart(); });
  helper.onBannerLoaded.AddListener([tracking](Placement p, const Ptr&) {
    FirebaseManager::LogEvent(Named("AdmobLoaded_", p));
    tracking->TimeData.Stop();
  });
  helper.onBannerFailedToLoad.AddListener([tracking](Placement p, const Ptr&, const mobile_ads::LoadAdError& error) {
    LogMessage(Named("AdmobFailLoad_", p), error.GetMessage());
    tracking->TimeData.Stop();
  });
  // A banner refreshes without a new request; zeroing the watch makes a refresh report 0.
  helper.onBannerPaidEvent.AddListener([tracking](Placement p, const Ptr& view, const mobile_ads::AdValue& value) {
    LogPaid(p, value);
    // Has to come before the Reset, because LogAdResponse reads the watch. If a load measured 800,
    // the first paid event reports 800 and the next one without a new request reports 0.
    HandleAdmobManagerMessage::LogAdResponse(p, ResponseOf(view), value, *tracking, UnitOf(view));
    tracking->TimeData.Reset();
  });
  helper.onBannerUserClick.AddListener(
      [](Placement p, const Ptr& view) { LogUnitAndPlacement(FirebaseEventName::AD_CLICK_CUSTOM, p, UnitOf(view)); });
}

}  // namespace

// Looks the helper up at the time of the call and passes it on, null included; the other overload
// does the null check.
void HandleAdmobManagerMessage::InitListener(bool) { InitListener(AdMobManager::instance()); }

void HandleAdmobManagerMessage::InitListener(AdMobManager* helper) {
  if (helper == nullptr) {
    engine::Debug::LogWarning("HandleAdmobManagerMessage: there is no AdmobManager to listen to");
    return;
  }
  ListenerState& state = State().Get();
  // Without this test a repeated call would add a second set of listeners and log each event
  // twice. A different helper passes it and gets new records and new listeners.
  if (state.installedOn.Get() == helper) return;
  state.installedOn = helper;
  state.interstitial = std::make_shared<AdTrackingEvent>(FirebaseEventName::PAID_AD_INTERSTITIAL);
  state.rewarded = std::make_shared<AdTrackingEvent>(FirebaseEventName::PAID_AD_REWARDED);
  state.banner = std::make_shared<AdTrackingEvent>(FirebaseEventName::PAID_AD_BANNER);
  state.appOpen = std::make_shared<AdTrackingEvent>(FirebaseEventName::PAID_AD_OPEN_ADS);
  // The records must exist before the installers run: the listeners copy the pointer, so a null
  // copied here would be dereferenced at the first request, and a record assigned later would
  // never reach them.
  InstallInterstitial(*helper, state.interstitial);
  InstallRewarded(*helper, state.rewarded);
  InstallAppOpen(*helper, state.appOpen);
  InstallBanner(*helper, state.banner);
}

void HandleAdmobManagerMessage::LogAdResponse(AdPlacement::Type adPlacementType,
                                              const std::optional<mobile_ads::ResponseInfo>& info,
                                              const mobile_ads::AdValue& adValue, AdTrackingEvent& adTrackingEvent,
                                              const std::string& adUnitOfAd) {
  // Both stay empty when there is no response info or it names no loaded adapter. The parameters
  // are sent all the same, so the event has the same seven in every case.
  std::string sourceId;
  std::string sourceName;
  if (info && info->LoadedAdapterResponseInfo) {
    sourceId = info->LoadedAdapterResponseInfo->AdSourceId;
    sourceName = info->LoadedAdapterResponseInfo->AdSourceName;
  }
  // The load time is read at this point, so a caller that resets the watch must do it after this
  // call. The braces in int64_t{...} make a narrowing conversion a compile error, which keeps
  // revenue from silently losing digits if a type changes.
  FirebaseManager::LogEvent(adTrackingEvent.EventName,
                            std::vector<AnalyticsParameter>{
                                {FirebaseEventParamater::PLACEMENT_ID, adPlacementType.ToString()},
                                {FirebaseEventParamater::AD_UNIT_ID, AdUnitIdOf(adPlacementType, adUnitOfAd)},
                                {FirebaseEventParamater::PRECISION_TYPE, mobile_ads::PrecisionTypeName(adValue.Precision)},
                                {FirebaseEventParamater::REVENUE_MICRO, int64_t{adValue.Value}},
                                {FirebaseEventParamater::AD_SOURCE_ID, sourceId},
                                {FirebaseEventParamater::AD_SOURCE_NAME, sourceName},
                                {FirebaseEventParamater::LOADING_TIME, int64_t{adTrackingEvent.TimeData.GetTime()}},
                            });
}

// The limit counts UTF-16 units, not bytes: an "é" takes two bytes in UTF-8 but counts as one,
// while an emoji outside the basic plane counts as two. A text of 100 units passes unchanged, one
// of 101 is cut to at most 99.
std::string HandleAdmobManagerMessage::CheckMessageTooLong(const std::string& msg) {
  if (Utf16Length(msg) <= kMaxMessageUnits) return msg;
  engine::Debug::Log("Message longer than 100 characters, message will be trimmed.");
  return Utf16Prefix(msg, kMaxMessageUnits - 1);
}

// The state owns the record, so callers must not delete the pointer. Installing on another helper
// replaces the record; fetch the pointer again rather than keeping it.
FirebaseManagerNS::AdTrackingEvent* HandleAdmobManagerMessage::interstitialPaidEvent() { return State().Get().interstitial.get(); }
FirebaseManagerNS::AdTrackingEvent* HandleAdmobManagerMessage::rewardAdPaidEvent() { return State().Get().rewarded.get(); }
FirebaseManagerNS::AdTrackingEvent* HandleAdmobManagerMessage::bannerAdPaidEvent() { return State().Get().banner.get(); }
FirebaseManagerNS::AdTrackingEvent* HandleAdmobManagerMessage::appOpenAdPaidEvent() { return State().Get().appOpen.get(); }

std::string HandleAdmobManagerMessage::AdUnitIdOf(AdPlacement::Type placement, const std::string& adUnitOfAd) {
  using AdsMediation::CustomMediation;
  // The configured unit wins even when the ad names another. Gameplay_BannerCollapsible is
  // accepted on its own, beside the four group tests. With adUnitOfAd "u1", a configured placement
  // returns its GetAdmobID and any other returns "u1".
  const bool configured = CustomMediation::IsBannerPlacement(placement) || CustomMediation::IsInterstitialPlacement(placement) ||
                          CustomMediation::IsRewardedPlacement(placement) || CustomMediation::IsAppOpenPlacement(placement) ||
                          static_cast<int>(placement) == AdPlacement::Gameplay_BannerCollapsible;
  if (configured) return CustomMediation::GetAdmobID(placement);
  return adUnitOfAd;
}

}  // namespace Kestrova::AdMob
