#pragma once

#include <optional>

#include "ads/ad_placement.h"

namespace Kestrova::AdsMediation {

class AdsManager;
class IAdsNetworkHelper;

// The rewarded flows over the network fallback: the show, which answers Finished only when
// the player earned the reward, and the preload, which answers Loaded once an ad is ready.
// Owned by the ads core; its waits run as routines on the core's object. Main thread.
class RewardAdsManager {
 public:
  explicit RewardAdsManager(AdsManager* adsManager);  // not owned; the core owns this manager
  ~RewardAdsManager();

  void Reward(AdPlacement::Type placement, RewardDelegate onFinish);
  void RequestRewardAd(AdPlacement::Type placement, RewardDelegate onFinish, bool showLoading);

  float TimeLastShowRewardAd() const { return timeLastShowRewardAd; }
  IAdsNetworkHelper* CurrentAdsHelper() const { return currentAdsHelper; }

 private:
  // {LoadFailed, "Disabled"} for a hidden placement, {LoadFailed, "No Internet connection"}
  // offline; none when the flow may go to the networks.
  std::optional<RewardResult> Refusal(AdPlacement::Type placement) const;
  void EndShow(AdPlacement::Type placement, const RewardResult& outcome, const RewardDelegate& onFinish);
  void EndPreload(AdPlacement::Type placement, const RewardResult& outcome, const RewardDelegate& onFinish, bool showLoading);

  AdsManager* _adsManager;                      // not owned
  IAdsNetworkHelper* currentAdsHelper = nullptr;  // not owned
  float timeLastShowRewardAd = -9999.0f;
};

}  // namespace Kestrova::AdsMediation
