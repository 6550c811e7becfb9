#pragma once

#include <memory>
#include <optional>

#include "ads/ad_network.h"
#include "ads/ad_placement.h"

namespace mobile_ads {
class BannerView;
}

namespace Kestrova::AdsMediation {

enum class AdObjectState { None = 0, Loading = 1, Ready = 2, Showing = 3, Shown = 4, Closed = 5, LoadFailed = 6, ShowFailed = 7 };
const char* AdObjectStateName(AdObjectState state);

// One ad at one placement, as the core and a network helper follow it.
class AdObject {
 public:
  AdObject() = default;
  explicit AdObject(AdPlacement::Type placement) : adPlacementType(placement) {}
  virtual ~AdObject() = default;

  AdObjectState State() const { return state; }
  void SetState(AdObjectState value) { state = value; }
  AdPlacement::Type AdPlacementType() const { return adPlacementType; }
  void SetAdPlacementType(AdPlacement::Type value) { adPlacementType = value; }

  // None, LoadFailed and ShowFailed: the ad must be requested again before it can show.
  static bool NeedReload(AdObjectState state);

  AdObjectState state = AdObjectState::None;
  AdPlacement::Type adPlacementType = 0;
  AD_NETWORK AdNetwork = AD_NETWORK::None;
};

class InterstitialAdObject : public AdObject {
 public:
  InterstitialAdObject() = default;
  InterstitialAdObject(AdPlacement::Type placement, InterstitialDelegate onLoaded)
      : AdObject(placement), onAdLoaded(std::move(onLoaded)) {}
  bool CanShow() const { return state == AdObjectState::Ready; }

  InterstitialDelegate onAdLoaded;
  InterstitialDelegate onAdClosed;
};

class RewardAdObject : public AdObject {
 public:
  RewardAdObject() = default;
  RewardAdObject(AdPlacement::Type placement, RewardDelegate onClosed) : AdObject(placement), onAdClosed(std::move(onClosed)) {}
  bool CanShow() const { return state == AdObjectState::Ready; }

  RewardDelegate onAdLoaded;
  RewardDelegate onAdClosed;
};

class AppOpenAdObject : public AdObject {
 public:
  AppOpenAdObject() = default;
  AppOpenAdObject(AdPlacement::Type placement, RewardDelegate onLoaded) : AdObject(placement), onAdLoaded(std::move(onLoaded)) {}
  bool CanShow() const { return state == AdObjectState::Ready; }

  RewardDelegate onAdLoaded;
  InterstitialDelegate onAdClosed;
};

class BannerAdObject : public AdObject {
 public:
  BannerAdObject() = default;
  BannerAdObject(AdPlacement::Type placement, BannerLoadDelegate onLoaded) : AdObject(placement), onAdLoaded(std::move(onLoaded)) {}
  // Ready or Closed.
  virtual bool CanShow() const;

  BannerLoadDelegate onAdLoaded;
  BannerTransform TransformData;
};

}  // namespace Kestrova::AdsMediation

namespace Kestrova::AdMob {

// A banner of the mobile ad SDK: its view lives as long as this object holds it.
class AdmobBannerAdObject : public AdsMediation::BannerAdObject {
 public:
  AdmobBannerAdObject() { AdNetwork = AdsMediation::AD_NETWORK::GoogleAdmob; }
  AdmobBannerAdObject(AdPlacement::Type placement, AdsMediation::BannerLoadDelegate onLoaded)
      : BannerAdObject(placement, std::move(onLoaded)) {
    AdNetwork = AdsMediation::AD_NETWORK::GoogleAdmob;
  }
  // A view exists and is not destroyed, and the state is Ready or Closed.
  bool CanShow() const override;

  const std::shared_ptr<mobile_ads::BannerView>& BannerView() const { return bannerView; }
  void SetBannerView(std::shared_ptr<mobile_ads::BannerView> view) { bannerView = std::move(view); }

  std::shared_ptr<mobile_ads::BannerView> bannerView;
};

}  // namespace Kestrova::AdMob
