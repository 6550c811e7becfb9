/*
 * Runs a timer on game time that replaces the regular banner with a collapsible one, and brings
 * the regular one back if that fails to show. Activate arms the timer, Update checks it each
 * frame, and two app-resume events switch a pause flag that holds swaps back.
 */
#include "ads/game/auto_collapsible_banner.h"

#include <memory>

#include "ads/ad_objects.h"
#include "ads/ads_manager.h"
#include "ads/banner_manager.h"
#include "ads/game/show_ad_on_app_resume.h"
#include "data/const.h"
#include "engine/core/time.h"
#include "services/remote_config/firebase_remote_config_helper.h"

namespace Kestrova::AdsMediation {

void AutoCollapsibleBanner::OnSingletonAwake() {
  _regularBannerTransform = BannerTransform(AdPosition::Top);
  _regularBannerTransform.adSizeData = Const::FullWidthBannerAdSize();
  _regularBannerTransform.Collapsible = false;
  // Copied after the size is set, so the two banners differ only in the Collapsible flag.
  _collapsibleBannerTransform = _regularBannerTransform;
  _collapsibleBannerTransform.Collapsible = true;

  engine::Ref<AutoCollapsibleBanner> self(this);
  m_onHidden = ShowAdOnAppResume::OnAllBannersHidden().Subscribe([self] {
    if (AutoCollapsibleBanner* own = self.Get()) own->_pausedByForegroundAd = true;
  });
  m_onRestored = ShowAdOnAppResume::OnAllBannersRestored().Subscribe([self] {
    if (AutoCollapsibleBanner* own = self.Get()) own->_pausedByForegroundAd = false;
  });
}

void AutoCollapsibleBanner::Activate() {
  // Any value but 1, or no value, returns early and leaves a cycle that is already running
  // untouched.
  if (FirebaseRemoteConfigHelper::GetInt(kRemoteKey, 0) != 1) return;
  _active = true;
  _timeNextShowCollapsible = engine::Time::time() + _initialDelay;
}

void AutoCollapsibleBanner::Update() {
  // A pause does not move the due time: with a swap due at 120 and a pause from 110 to 150, it
  // happens on the first update after 150.
  if (!_active || _pausedByForegroundAd) return;
  if (engine::Time::time() < _timeNextShowCollapsible) return;
  SwapToCollapsible();
  // Counted from now even when the swap returned early, so a skipped attempt waits a full interval
  // before the next.
  _timeNextShowCollapsible = engine::Time::time() + _showInterval;
}

void AutoCollapsibleBanner::SwapToCollapsible() {
  AdsManager* core = AdsManager::InstanceIfExists();
  BannerManager* banners = AdsManager::GetBannerManager();
  if (core == nullptr || banners == nullptr || !AdsManager::Initialized()) return;

  if (std::shared_ptr<BannerAdObject> regular = banners->GetCachedBannerObject(_regularBanner);
      regular != nullptr && regular->State() == AdObjectState::Showing)
    core->HideBanner(_regularBanner);
  if (std::shared_ptr<BannerAdObject> collapsible = banners->GetCachedBannerObject(_collapsibleBanner);
      collapsible != nullptr && collapsible->State() != AdObjectState::None)
    core->DestroyBanner(_collapsibleBanner);

  // Local copies let the callback work without this object, and it looks the ads manager up again
  // because that may be gone by then.
  const AdPlacement::Type regularPlacement = _regularBanner;
  const BannerTransform regularTransform = _regularBannerTransform;
  core->ShowBanner(_collapsibleBanner, _collapsibleBannerTransform, [regularPlacement, regularTransform](bool shown) {
    if (shown) return;
    if (AdsManager* live = AdsManager::InstanceIfExists()) live->ShowBanner(regularPlacement, regularTransform, nullptr);
  });
}

}  // namespace Kestrova::AdsMediation
