#pragma once

#include "ads/ad_placement.h"
#include "engine/core/event.h"
#include "engine/core/singleton.h"

namespace Kestrova::AdsMediation {

// Now and then swaps the regular top banner for a collapsible one, when the remote integer
// "auto_collapsible_banner" is 1. The cycle runs on game time from the first Activate and
// stands still while full-screen ads have the banners put away. One live copy, kept across
// scene loads, made from the template "AutoCollapsibleBanner".
class AutoCollapsibleBanner : public engine::Singleton<AutoCollapsibleBanner> {
 public:
  static constexpr const char* kTemplate = "AutoCollapsibleBanner";
  static constexpr const char* kRemoteKey = "auto_collapsible_banner";

  // Design-time, in seconds of game time.
  float _initialDelay = 20.f;
  float _showInterval = 60.f;

  // Starts the cycle (only when the remote flag asks for it); each call starts a fresh wait
  // of _initialDelay.
  void Activate();

  bool active() const { return _active; }
  bool pausedByForegroundAd() const { return _pausedByForegroundAd; }
  float timeNextShowCollapsible() const { return _timeNextShowCollapsible; }
  const BannerTransform& regularBannerTransform() const { return _regularBannerTransform; }
  const BannerTransform& collapsibleBannerTransform() const { return _collapsibleBannerTransform; }

  void OnSingletonAwake() override;
  void Update() override;

 private:
  void SwapToCollapsible();

  float _timeNextShowCollapsible = 0.f;
  bool _active = false;
  bool _pausedByForegroundAd = false;
  AdPlacement::Type _regularBanner = AdPlacement::Gameplay_Banner;
  AdPlacement::Type _collapsibleBanner = AdPlacement::Gameplay_BannerCollapsible;
  BannerTransform _regularBannerTransform;
  BannerTransform _collapsibleBannerTransform;
  engine::Subscription m_onHidden;
  engine::Subscription m_onRestored;
};

}  // namespace Kestrova::AdsMediation
