#pragma once

#include <memory>

#include "ads/ad_placement.h"

namespace Kestrova::AdsMediation {

class BannerAdObject;

// One ad network as the ads core asks it. Every operation answers through its callback,
// once, on the main thread (at once, inside the call, when it can answer without the
// network); an empty callback is allowed. Main thread only.
class IAdsNetworkHelper {
 public:
  virtual ~IAdsNetworkHelper() = default;

  // Loads a banner into `adObject`, making the object when it is null (or of another
  // network) and putting it into the reference.
  virtual void RequestBanner(AdPlacement::Type placement, const BannerTransform& transform,
                             std::shared_ptr<BannerAdObject>& adObject, BannerLoadDelegate onAdLoaded) = 0;
  virtual void ShowBanner(AdPlacement::Type placement, InterstitialDelegate onAdLoaded) = 0;
  virtual void ShowBanner(AdPlacement::Type placement, const BannerTransform& transform, InterstitialDelegate onAdLoaded) = 0;
  // Shows `adObject`, loading it first when it needs a load.
  virtual void ShowBanner(AdPlacement::Type placement, const BannerTransform& transform,
                          std::shared_ptr<BannerAdObject>& adObject, BannerLoadDelegate onAdLoaded) = 0;
  virtual void HideBanner() = 0;
  virtual void HideBanner(AdPlacement::Type placement) = 0;
  virtual void DestroyBanner() = 0;
  virtual void DestroyBanner(AdPlacement::Type placement) = 0;

  virtual void ShowInterstitial(AdPlacement::Type placement, InterstitialDelegate onAdClosed) = 0;
  // With showLoading the answer may be a time-out (false); an ad that arrives later is held
  // for the next request.
  virtual void RequestInterstitialNoShow(AdPlacement::Type placement, InterstitialDelegate onAdLoaded, bool showLoading) = 0;

  virtual void RequestInterstitialRewardedNoShow(AdPlacement::Type placement, RewardDelegate onAdLoaded) = 0;
  virtual void ShowInterstitialRewarded(AdPlacement::Type placement, RewardDelegate onAdClosed) = 0;

  // Waits for a rewarded ad and shows it.
  virtual void Reward(AdPlacement::Type placement, RewardDelegate onFinish) = 0;
  // Waits until a rewarded ad is ready: Loaded, Loading or LoadFailed.
  virtual void RequestRewardAd(AdPlacement::Type placement, RewardDelegate onFinish) = 0;

  // Finished on success, LoadFailed otherwise.
  virtual void RequestAppOpenAd(AdPlacement::Type placement, RewardDelegate onAdLoaded) = 0;
  virtual void ShowAppOpenAd(AdPlacement::Type placement, InterstitialDelegate onAdClosed) = 0;
};

}  // namespace Kestrova::AdsMediation
