#pragma once

#include <map>
#include <memory>
#include <optional>

#include "ads/ad_network.h"
#include "ads/ad_placement.h"

namespace Kestrova::AdsMediation {

class AdsManager;
class BannerAdObject;
class IAdsNetworkHelper;

// Keeps one banner object per placement ever requested, loads it over the network fallback
// and asks the network that loaded it to show, hide or destroy it. Objects stay cached after
// hide and destroy. Owned by the ads core; main thread.
class BannerManager {
 public:
  explicit BannerManager(AdsManager* adsManager);  // not owned; the core owns this manager
  ~BannerManager();

  void RequestBanner(AdPlacement::Type placement, std::optional<BannerTransform> transform, BannerLoadDelegate onAdLoaded);
  void ShowBanner(AdPlacement::Type placement, std::optional<BannerTransform> transform, BoolDelegate onAdLoaded);
  void HideBanner();
  void HideBanner(AdPlacement::Type placement);
  void HideBanner(IAdsNetworkHelper* helper, AdPlacement::Type placement);
  void DestroyBanner();
  void DestroyBanner(AdPlacement::Type placement);
  void DestroyBanner(IAdsNetworkHelper* helper, AdPlacement::Type placement);

  // In placement order.
  const std::map<AdPlacement::Type, std::shared_ptr<BannerAdObject>>& CachedBanners() const { return _cachedBanners; }
  // The cached object when `network` is None or the object's network; null otherwise.
  std::shared_ptr<BannerAdObject> GetCachedBannerObject(AdPlacement::Type placement, AD_NETWORK network = AD_NETWORK::None) const;
  void SetCachedBannerObject(AdPlacement::Type placement, std::shared_ptr<BannerAdObject> object);

  std::optional<AdPlacement::Type> CurrentShowingBanner() const;
  std::optional<BannerTransform> CurrentShowingBannerTransform() const;

 private:
  // `perAttempt` hears every network's answer; `onEnded` hears once, with the first success
  // or the final failure.
  void LoadBanner(AdPlacement::Type placement, std::optional<BannerTransform> transform, BannerLoadDelegate perAttempt,
                  BannerLoadDelegate onEnded);
  // Records the load on the object and caches it.
  void MarkLoading(AdPlacement::Type placement, const std::shared_ptr<BannerAdObject>& object,
                   const BannerTransform& transform, AD_NETWORK network);
  IAdsNetworkHelper* FindHelper(AD_NETWORK network) const;

  AdsManager* _adsManager;  // not owned
  std::map<AdPlacement::Type, std::shared_ptr<BannerAdObject>> _cachedBanners;
};

}  // namespace Kestrova::AdsMediation
