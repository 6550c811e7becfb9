#pragma once

#include <memory>

#include "ads/ad_placement.h"

namespace Kestrova::AdsMediation {
class BannerAdObject;
}

namespace Kestrova::AdMob {

class AdMobManager;
class AdmobBannerAdObject;

// Makes, loads, shows, hides and destroys the SDK banner views of the core's banner objects.
// Main thread; the views' answers are posted to it.
class BannerWrapper {
 public:
  explicit BannerWrapper(AdMobManager* manager) : m_Manager(manager) {}  // not owned: the helper owns this
  BannerWrapper(const BannerWrapper&) = delete;
  BannerWrapper& operator=(const BannerWrapper&) = delete;

  void RequestBanner(AdPlacement::Type placement, const AdsMediation::BannerTransform& transform,
                     std::shared_ptr<AdsMediation::BannerAdObject>& adObject, AdsMediation::BannerLoadDelegate onAdLoaded);
  void ShowBanner(AdPlacement::Type placement, const AdsMediation::BannerTransform& transform,
                  std::shared_ptr<AdsMediation::BannerAdObject>& adObject, AdsMediation::BannerLoadDelegate onAdLoaded);
  // Shows the core's cached object of the placement; answers whether it showed or loaded.
  void ShowBanner(AdPlacement::Type placement, const AdsMediation::BannerTransform& transform,
                  AdsMediation::InterstitialDelegate onAdLoaded);
  void HideBanner(AdPlacement::Type placement);
  void DestroyBanner(AdPlacement::Type placement);

  // The core's cached object of the placement when it is a mobile-ad banner object.
  static std::shared_ptr<AdmobBannerAdObject> GetCachedBannerObject(AdPlacement::Type placement);

 private:
  AdMobManager* m_Manager;  // not owned
};

}  // namespace Kestrova::AdMob
