#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ads/ad_placement.h"
#include "platform/mobile_ads.h"

namespace Kestrova::AdMob {

// Preloads rewarded and app-open ads so that a reward button or the return to the game finds
// an ad ready. With sameAdTypeShareCache every rewarded ad is filed under AdPlacement::Reward
// and every app-open ad under AdPlacement::App_Open_Ad, whatever placement asked; lists are in
// load-request order, newest last. Static state, per world; main thread. SDK answers are
// posted to the main thread before they touch the cache.
class CacheAdmobAd {
 public:
  enum class AdStatus { LoadFailed = 0, Finished = 1, Canceled = 2, Loading = 3, LoadSuccess = 4 };
  enum class AdmobType { RewardedAd, AppOpenAd };

  struct CachedAdContainer {
    AdPlacement::Type placementId;
    AdStatus status = AdStatus::Loading;
    std::shared_ptr<mobile_ads::FullScreenAd> ad;
    AdmobType admobType = AdmobType::RewardedAd;

    // App-open: it holds an ad; rewarded: it holds an ad that the SDK can still show.
    bool IsAdLoaded() const;
    void DestroyAd();
    std::shared_ptr<mobile_ads::RewardedAd> GetRewardedAd() const;
    std::shared_ptr<mobile_ads::AppOpenAd> GetAppOpenAd() const;
  };
  using ContainerList = std::vector<std::shared_ptr<CachedAdContainer>>;

  static int MaxCacheAdAmount();
  static void SetMaxCacheAdAmount(int amount);
  static bool SameAdTypeShareCache();
  static void SetSameAdTypeShareCache(bool share);

  static bool TypeIsRewardedAd(AdmobType type) { return type == AdmobType::RewardedAd; }
  static bool TypeIsAppOpenAd(AdmobType type) { return type == AdmobType::AppOpenAd; }
  static AdPlacement::Type CacheKey(AdmobType type, AdPlacement::Type placement);

  // Starts one load of that kind for the placement; `onFinish` (may be empty) answers once.
  static void PreloadAd(AdmobType type, AdPlacement::Type placement, RewardDelegate onFinish = nullptr);
  static void PreloadRewardAd(AdPlacement::Type placement, RewardDelegate onFinish);
  static void PreloadAppOpenAd(AdPlacement::Type placement, RewardDelegate onAdLoaded);

  // The newest ready ad of the placement's key (LoadSuccess), taken out of the list when
  // `remove` is set; else LoadFailed when every entry had failed (they are removed), or
  // Loading. An empty list starts a load. Entries that can no longer show (shown elsewhere,
  // expired) are dropped and destroyed, and rewarded replacements are preloaded.
  static AdStatus GetReadyAd(AdmobType type, AdPlacement::Type placement, std::shared_ptr<mobile_ads::FullScreenAd>& ad,
                             bool remove);
  // Rewarded: tops the key's list up to MaxCacheAdAmount (loading and failed entries count).
  static void CheckAdQueueSizeAndPreload(AdmobType type, AdPlacement::Type placement);
  // The placement's key holds an app-open ad that can still show.
  static bool HasReadyAppOpenAd(AdPlacement::Type placement);
  // The key's list, made when missing.
  static ContainerList& GetCachedAdContainerList(AdmobType type, AdPlacement::Type placement);

  static void AddCallbackToRewardVideo(const std::shared_ptr<mobile_ads::RewardedAd>& ad,
                                       const std::shared_ptr<CachedAdContainer>& container);

  static std::map<AdPlacement::Type, ContainerList>& rewardAdsCache();
  static std::map<AdPlacement::Type, ContainerList>& appOpenAdsCache();  // made, never filled
};

}  // namespace Kestrova::AdMob
