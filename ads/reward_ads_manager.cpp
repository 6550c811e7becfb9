/*
 * Runs rewarded ads over several ad networks, with one path to show an ad and one to preload it.
 * Each path checks for a refusal, then fills a Walk with the placement's network order, the call
 * to make on a helper and the answers that count as final, and hands it to StartNetworkFallback.
 * Refused or walked, a request ends in EndShow or EndPreload, which call the caller back before
 * raising the event. Both paths record the helper that succeeded in currentAdsHelper.
 */
#include "ads/reward_ads_manager.h"

#include <string>
#include <utility>

#include "ads/ads_manager.h"
#include "ads/ads_network_helper.h"
#include "ads/network_fallback.h"
#include "ads/safe_invoke.h"

namespace Kestrova::AdsMediation {

namespace {

constexpr const char* kDisabled = "Disabled";
constexpr const char* kNoInternet = "No Internet connection";

using Walk = NetworkFallback<RewardResult>;

// The whole Invoke is wrapped, so an exception that leaves it is logged and the ending steps after
// it still run.
template <class Event, class... Given>
void RaiseSafely(const Event& event, Given&&... given) {
  if (event.ListenerCount() == 0) return;
  SafeInvoke([&] { event.Invoke(std::forward<Given>(given)...); });
}

}  // namespace

RewardAdsManager::RewardAdsManager(AdsManager* adsManager) : _adsManager(adsManager) {}
RewardAdsManager::~RewardAdsManager() = default;

// The placement check comes first, so a hidden placement reports "Disabled" even when the device
// is offline.
std::optional<RewardResult> RewardAdsManager::Refusal(AdPlacement::Type placement) const {
  if (_adsManager->IsAdsHiddenRemoteConfig(placement)) return RewardResult(RewardResult::Type::LoadFailed, std::string(kDisabled));
  if (AdsManager::HasNoInternet()) return RewardResult(RewardResult::Type::LoadFailed, std::string(kNoInternet));
  return std::nullopt;
}

void RewardAdsManager::Reward(AdPlacement::Type placement, RewardDelegate onFinish) {
  // Goes up before the refusal check because EndShow takes it down on both paths.
  AdsManager::ToggleLoading(true);
  if (std::optional<RewardResult> refused = Refusal(placement)) {
    EndShow(placement, *refused, onFinish);
    return;
  }
  // Set once the request has passed the refusal check, so a refused one leaves the previous time
  // in place.
  timeLastShowRewardAd = _adsManager->TimeInGame();
  _adsManager->SetShowingRewardAd(true);

  auto walk = std::make_shared<Walk>();
  walk->order = _adsManager->GetAdsNetworkPriority(placement);
  walk->pollSeconds = 0.3f;
  walk->helperOf = [this](AD_NETWORK network) { return _adsManager->GetAdsNetworkHelper(network); };
  walk->start = [placement](IAdsNetworkHelper* helper, AD_NETWORK, Walk::Reply reply) {
    helper->Reward(placement, [reply](RewardResult result) { reply(std::move(result)); });
  };
  // A player who cancels has given an answer, so Canceled is as final as Finished; LoadFailed and
  // Loading are not.
  walk->endsWalk = [](const RewardResult& r) {
    return r.type == RewardResult::Type::Finished || r.type == RewardResult::Type::Canceled;
  };
  // Captures copies because the answer can come after Reward has returned. The manager is held as
  // a plain pointer, so it must outlive the walk.
  walk->finish = [this, placement, onFinish](const std::optional<RewardResult>& answer, IAdsNetworkHelper* helper) {
    // A walk that ends with no answer is reported as LoadFailed without a message, so EndShow has
    // a result in every case.
    RewardResult outcome = answer.value_or(RewardResult(RewardResult::Type::LoadFailed, std::nullopt));
    // Stored before EndShow so that the callback can already read it; any other outcome keeps the
    // earlier helper.
    if (outcome.type == RewardResult::Type::Finished) currentAdsHelper = helper;
    EndShow(placement, outcome, onFinish);
  };
  StartNetworkFallback(*_adsManager, walk);
}

// The callback and the event run before the showing flag is cleared. LoadFailed is logged and
// shown to the player, Loading is only shown, and other outcomes pass silently.
void RewardAdsManager::EndShow(AdPlacement::Type placement, const RewardResult& outcome, const RewardDelegate& onFinish) {
  SafeInvoke(onFinish, outcome);
  RaiseSafely(AdsManager::OnRewardAdClosedEvent(), placement, outcome);
  AdsManager::ToggleLoading(false);
  _adsManager->SetShowingRewardAd(false);
  const std::string placementText = placement.ToString();
  if (outcome.type == RewardResult::Type::LoadFailed) {
    AdsManager::LogError(outcome.message, placementText);
    AdsManager::ShowError(outcome, placementText);
  } else if (outcome.type == RewardResult::Type::Loading) {
    AdsManager::ShowError(outcome, placementText);
  }
}

void RewardAdsManager::RequestRewardAd(AdPlacement::Type placement, RewardDelegate onFinish, bool showLoading) {
  if (showLoading) AdsManager::ToggleLoading(true);
  if (std::optional<RewardResult> refused = Refusal(placement)) {
    EndPreload(placement, *refused, onFinish, showLoading);
    return;
  }
  auto walk = std::make_shared<Walk>();
  walk->order = _adsManager->GetAdsNetworkPriority(placement);
  walk->pollSeconds = 0.3f;
  walk->helperOf = [this](AD_NETWORK network) { return _adsManager->GetAdsNetworkHelper(network); };
  walk->start = [placement](IAdsNetworkHelper* helper, AD_NETWORK, Walk::Reply reply) {
    helper->RequestRewardAd(placement, [reply](RewardResult result) { reply(std::move(result)); });
  };
  walk->endsWalk = [](const RewardResult& r) {
    return r.type == RewardResult::Type::Loaded || r.type == RewardResult::Type::LoadFailed;
  };
  walk->finish = [this, placement, onFinish, showLoading](const std::optional<RewardResult>& answer, IAdsNetworkHelper* helper) {
    RewardResult outcome = answer.value_or(RewardResult(RewardResult::Type::LoadFailed, std::nullopt));
    if (outcome.type == RewardResult::Type::Loaded) currentAdsHelper = helper;
    EndPreload(placement, outcome, onFinish, showLoading);
  };
  StartNetworkFallback(*_adsManager, walk);
}

// A failure is logged either way, but the player sees an error only if the request showed loading,
// so a background preload fails quietly. showLoading must be the value the request began with, or
// the overlay calls would not pair up.
void RewardAdsManager::EndPreload(AdPlacement::Type placement, const RewardResult& outcome, const RewardDelegate& onFinish,
                                  bool showLoading) {
  SafeInvoke(onFinish, outcome);
  RaiseSafely(AdsManager::OnRewardAdLoadedEvent(), placement, outcome);
  if (showLoading) AdsManager::ToggleLoading(false);
  if (outcome.type == RewardResult::Type::LoadFailed) {
    const std::string placementText = placement.ToString();
    AdsManager::LogError(outcome.message, placementText);
    if (showLoading) AdsManager::ShowError(outcome, placementText);
  }
}

}  // namespace Kestrova::AdsMediation
