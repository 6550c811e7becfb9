/*
 * Loads rewarded and app-open ads ahead of time and hands out the newest one that can still be
 * shown. Each load files a container in the list of its key before the SDK is asked, so the list
 * counts ads on the way as well as ads that arrived. The SDK's answer is posted to the main
 * thread, where it fills the container or marks it failed, answers the caller and raises the
 * manager's event. GetReadyAd later walks the list, drops stale and failed containers and starts
 * new loads where needed. Lists and settings are kept per world and are touched on the main
 * thread.
 */
#include "ads/admob/cache_admob_ad.h"

#include <string>

#include "ads/admob/admob_manager.h"
#include "ads/ads_manager.h"
#include "ads/custom_mediation.h"
#include "engine/core/debug.h"
#include "engine/core/object.h"
#include "engine/core/application.h"
#include "engine/core/world_local.h"

namespace Kestrova::AdMob {

namespace {

// By default one cached rewarded ad is the target, and all placements of a kind draw from the same
// list.
struct CacheState {
  std::map<AdPlacement::Type, CacheAdmobAd::ContainerList> rewardAdsCache;
  std::map<AdPlacement::Type, CacheAdmobAd::ContainerList> appOpenAdsCache;
  int maxCacheAdAmount = 1;
  bool sameAdTypeShareCache = true;
};

engine::WorldLocal<CacheState>& State() {
  static engine::WorldLocal<CacheState> state;
  return state;
}

// Anything other than Landscape counts as portrait.
mobile_ads::ScreenOrientation CurrentOrientation() {
  return engine::Screen::orientation() == engine::Screen::Orientation::Landscape ? mobile_ads::ScreenOrientation::Landscape
                                                            : mobile_ads::ScreenOrientation::Portrait;
}

// The placement's ad unit. In a shared cache the ad serves every placement of its kind, so a
// placement without a unit of its own (the wish placement) loads with its kind's unit
// rather than sending a request the network can only refuse.
std::string AdUnitFor(CacheAdmobAd::AdmobType type, AdPlacement::Type placement) {
  std::string adUnitId = AdsMediation::CustomMediation::GetAdmobID(placement);
  // With sharing off the empty unit is returned as it is, because another placement's unit would
  // then fill a list that belongs to this placement alone.
  if (adUnitId.empty() && CacheAdmobAd::SameAdTypeShareCache()) {
    adUnitId = AdsMediation::CustomMediation::GetAdmobID(CacheAdmobAd::TypeIsRewardedAd(type)
                                                             ? AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded
                                                             : AdPlacement::GameResume_AppOpenAD);
  }
  return adUnitId;
}

}  // namespace

// A container has no ad until its load succeeds. For an app-open ad the pointer alone counts, so a
// caller that cares about expiry must ask CanShowAd itself, as GetReadyAd does first.
bool CacheAdmobAd::CachedAdContainer::IsAdLoaded() const {
  switch (admobType) {
    case AdmobType::AppOpenAd:
      return ad != nullptr;
    case AdmobType::RewardedAd:
      return ad != nullptr && ad->CanShowAd();
  }
  engine::Debug::LogError("Unhandled type of ad. Only App Open and Rewarded Ad is supported.");
  return false;
}

// Leaves the pointer set, so the container should be dropped from its list afterwards. Does
// nothing when no ad has arrived.
void CacheAdmobAd::CachedAdContainer::DestroyAd() {
  if (ad) ad->Destroy();
}

// Null when the container is still empty or holds an app-open ad.
std::shared_ptr<mobile_ads::RewardedAd> CacheAdmobAd::CachedAdContainer::GetRewardedAd() const {
  return std::dynamic_pointer_cast<mobile_ads::RewardedAd>(ad);
}

std::shared_ptr<mobile_ads::AppOpenAd> CacheAdmobAd::CachedAdContainer::GetAppOpenAd() const {
  return std::dynamic_pointer_cast<mobile_ads::AppOpenAd>(ad);
}

int CacheAdmobAd::MaxCacheAdAmount() { return State().Get().maxCacheAdAmount; }
void CacheAdmobAd::SetMaxCacheAdAmount(int amount) { State().Get().maxCacheAdAmount = amount; }
bool CacheAdmobAd::SameAdTypeShareCache() { return State().Get().sameAdTypeShareCache; }
// Changes only the keys used from now on; containers already filed stay under their old key and
// are not moved.
void CacheAdmobAd::SetSameAdTypeShareCache(bool share) { State().Get().sameAdTypeShareCache = share; }

std::map<AdPlacement::Type, CacheAdmobAd::ContainerList>& CacheAdmobAd::rewardAdsCache() { return State().Get().rewardAdsCache; }
std::map<AdPlacement::Type, CacheAdmobAd::ContainerList>& CacheAdmobAd::appOpenAdsCache() { return State().Get().appOpenAdsCache; }

// With sharing on, two rewarded placements both map to Reward and so see the same list; with
// sharing off each placement is its own key.
AdPlacement::Type CacheAdmobAd::CacheKey(AdmobType type, AdPlacement::Type placement) {
  if (!SameAdTypeShareCache()) return placement;
  return TypeIsRewardedAd(type) ? AdPlacement::Type(AdPlacement::Reward) : AdPlacement::Type(AdPlacement::App_Open_Ad);
}

// Creates an empty list for a new key. The map's references stay valid when other keys are added,
// so a caller may hold the list while PreloadAd appends to it.
CacheAdmobAd::ContainerList& CacheAdmobAd::GetCachedAdContainerList(AdmobType type, AdPlacement::Type placement) {
  // Both kinds live in the one map; their keys differ whenever the cache is shared.
  return rewardAdsCache()[CacheKey(type, placement)];
}

void CacheAdmobAd::PreloadAd(AdmobType type, AdPlacement::Type placement, RewardDelegate onFinish) {
  if (TypeIsRewardedAd(type)) {
    PreloadRewardAd(placement, std::move(onFinish));
  } else {
    PreloadAppOpenAd(placement, std::move(onFinish));
  }
}

void CacheAdmobAd::PreloadRewardAd(AdPlacement::Type placement, RewardDelegate onFinish) {
  auto container = std::make_shared<CachedAdContainer>();
  container->placementId = placement;
  container->admobType = AdmobType::RewardedAd;
  // Filed before the load starts, so a GetReadyAd call in the meantime finds a non-empty list and
  // does not start a second load.
  GetCachedAdContainerList(AdmobType::RewardedAd, placement).push_back(container);

  engine::MainThreadQueue* queue = &AdMobManager::CaptureMainThreadQueue();
  // May be null when no manager exists; the load and the caller's answer still go ahead, and only
  // the events are skipped.
  engine::Ref<AdMobManager> manager = AdMobManager::instance();
  const std::string adUnitId = AdUnitFor(AdmobType::RewardedAd, placement);
  mobile_ads::MobileAds::Current().LoadRewardedAd(
      adUnitId, mobile_ads::AdRequest{},
      [queue, manager, container, onFinish](std::shared_ptr<mobile_ads::RewardedAd> ad,
                                            std::optional<mobile_ads::LoadAdError> error) {
        AdMobManager::QueueMainThreadExecution(*queue, [manager, container, onFinish, ad, error] {
          if (error || !ad) {
            const mobile_ads::LoadAdError loadError = error.value_or(mobile_ads::LoadAdError());
            // The failed container stays in the list until GetReadyAd sweeps it out, which is how
            // that method learns of the failure.
            container->status = AdStatus::LoadFailed;
            engine::Debug::Log("Ad " + container->placementId.ToString() + " loaded failed");
            if (onFinish) onFinish(RewardResult(RewardResult::Type::LoadFailed, loadError.GetMessage()));
            if (AdMobManager* m = manager.Get()) m->onRewardAdFailedToLoad.Invoke(container->placementId, nullptr, loadError);
            return;
          }
          // Hooked before the ad enters the container, so an ad taken from the cache already
          // reports its events.
          AddCallbackToRewardVideo(ad, container);
          container->ad = ad;
          // The container just filled counts towards the size, so with the default maximum of 1 no
          // further load starts here.
          CheckAdQueueSizeAndPreload(AdmobType::RewardedAd, container->placementId);
          container->status = AdStatus::LoadSuccess;
          // Called after the ad is in place, so the callback can fetch it from the cache straight
          // away.
          if (onFinish) onFinish(RewardResult(RewardResult::Type::Loaded, std::string()));
          if (AdMobManager* m = manager.Get()) m->onRewardAdLoaded.Invoke(container->placementId, ad);
        });
      });
  if (AdMobManager* m = manager.Get()) m->onRewardAdRequested.Invoke(placement);
}

void CacheAdmobAd::PreloadAppOpenAd(AdPlacement::Type placement, RewardDelegate onAdLoaded) {
  auto container = std::make_shared<CachedAdContainer>();
  container->placementId = placement;
  container->admobType = AdmobType::AppOpenAd;
  GetCachedAdContainerList(AdmobType::AppOpenAd, placement).push_back(container);

  engine::MainThreadQueue* queue = &AdMobManager::CaptureMainThreadQueue();
  engine::Ref<AdMobManager> manager = AdMobManager::instance();
  const std::string adUnitId = AdUnitFor(AdmobType::AppOpenAd, placement);
  mobile_ads::MobileAds::Current().LoadAppOpenAd(
      adUnitId, CurrentOrientation(), mobile_ads::AdRequest{},
      [queue, manager, container, onAdLoaded, adUnitId](std::shared_ptr<mobile_ads::AppOpenAd> ad,
                                                        std::optional<mobile_ads::LoadAdError> error) {
        AdMobManager::QueueMainThreadExecution(*queue, [manager, container, onAdLoaded, adUnitId, ad, error] {
          if (!error && ad) {
            // Only the newest ad of the key is ever shown: an older one it replaces is let go.
            ContainerList& list = GetCachedAdContainerList(AdmobType::AppOpenAd, container->placementId);
            // Containers without an ad are kept, as they may still be loading. With A loaded, B
            // loading and C just arrived, A is destroyed and removed while B and C stay.
            std::erase_if(list, [&container](const std::shared_ptr<CachedAdContainer>& entry) {
              if (entry == container || entry->ad == nullptr) return false;
              entry->DestroyAd();
              return true;
            });
            container->ad = ad;
            // A loaded app-open ad is reported as Finished, where a rewarded one is reported as
            // Loaded; callers of the two must test for different types.
            if (onAdLoaded) onAdLoaded(RewardResult(RewardResult::Type::Finished, std::string()));
            if (AdMobManager* m = manager.Get()) m->onAOAdLoaded.Invoke(container->placementId, ad);
            return;
          }
          const mobile_ads::LoadAdError loadError = error.value_or(mobile_ads::LoadAdError());
          const std::string placementText = container->placementId.ToString();
          engine::Debug::Log("Failed to load the ad " + placementText + ". (reason: " + loadError.GetMessage() + ")");
          // The caller gets an empty message; the SDK's reason goes to the logs and the failure
          // event only.
          if (onAdLoaded) onAdLoaded(RewardResult(RewardResult::Type::LoadFailed, std::string()));
          AdsMediation::AdsManager::LogError(
              "[" + placementText + "]-id:'" + adUnitId + "' load failed." + loadError.GetMessage(), placementText);
          container->status = AdStatus::LoadFailed;
          if (AdMobManager* m = manager.Get()) m->onAOAdFailedToLoad.Invoke(container->placementId, nullptr, loadError);
          container->DestroyAd();
        });
      });
  if (AdMobManager* m = manager.Get()) m->onAOAdRequested.Invoke(placement);
}

// Forwards five of the ad's events to the manager, under the placement that loaded the ad, which
// in a shared cache may differ from the one showing it. Call it once per ad, or each event is
// raised twice. Closing and earning are not hooked here. Listeners can receive a null ad if it was
// released before the posted call ran.
void CacheAdmobAd::AddCallbackToRewardVideo(const std::shared_ptr<mobile_ads::RewardedAd>& ad,
                                            const std::shared_ptr<CachedAdContainer>& container) {
  engine::MainThreadQueue* queue = &AdMobManager::CaptureMainThreadQueue();
  engine::Ref<AdMobManager> manager = AdMobManager::instance();
  const AdPlacement::Type placement = container->placementId;
  // The handlers hold the ad weakly: the ad owns its events, and so these handlers.
  std::weak_ptr<mobile_ads::RewardedAd> weak = ad;
  ad->OnAdFullScreenContentFailed += [queue, manager, placement, weak](mobile_ads::AdError error) {
    AdMobManager::QueueMainThreadExecution(*queue, [manager, placement, weak, error] {
      if (AdMobManager* m = manager.Get()) m->onRewardAdFailedToShow.Invoke(placement, weak.lock(), error);
    });
  };
  ad->OnAdImpressionRecorded += [queue, manager, placement, weak] {
    AdMobManager::QueueMainThreadExecution(*queue, [manager, placement, weak] {
      if (AdMobManager* m = manager.Get()) m->onRewardAdDidRecordImpression.Invoke(placement, weak.lock());
    });
  };
  ad->OnAdFullScreenContentOpened += [queue, manager, placement, weak] {
    AdMobManager::QueueMainThreadExecution(*queue, [manager, placement, weak] {
      if (AdMobManager* m = manager.Get()) m->onRewardAdOpening.Invoke(placement, weak.lock());
    });
  };
  ad->OnAdPaid += [queue, manager, placement, weak](mobile_ads::AdValue value) {
    AdMobManager::QueueMainThreadExecution(*queue, [manager, placement, weak, value] {
      if (AdMobManager* m = manager.Get()) m->onRewardAdPaidEvent.Invoke(placement, weak.lock(), value);
    });
  };
  ad->OnAdClicked += [queue, manager, placement, weak] {
    AdMobManager::QueueMainThreadExecution(*queue, [manager, placement, weak] {
      if (AdMobManager* m = manager.Get()) m->onRewardUserClick.Invoke(placement, weak.lock());
    });
  };
}

// Fills the cache one ad at a time, since each arrival calls this again. With a maximum of 3, the
// first arrival sees size 1 and loads a second, that one sees 2 and loads a third, and the third
// sees 3 and stops. Loading and failed containers count too.
void CacheAdmobAd::CheckAdQueueSizeAndPreload(AdmobType type, AdPlacement::Type placement) {
  if (!TypeIsRewardedAd(type)) return;
  if (static_cast<int>(GetCachedAdContainerList(type, placement).size()) < MaxCacheAdAmount()) {
    PreloadAd(type, placement);
  }
}

// Only looks: it starts no load and removes no container, so it can be polled freely.
bool CacheAdmobAd::HasReadyAppOpenAd(AdPlacement::Type placement) {
  for (const std::shared_ptr<CachedAdContainer>& entry : GetCachedAdContainerList(AdmobType::AppOpenAd, placement)) {
    if (entry->ad != nullptr && entry->ad->CanShowAd()) return true;
  }
  return false;
}

// Answers at once and does not wait: LoadSuccess with ad set, Loading while something may still
// arrive, or LoadFailed. With remove false the ad stays cached and a later call can return it
// again; with remove true the caller takes it over.
CacheAdmobAd::AdStatus CacheAdmobAd::GetReadyAd(AdmobType type, AdPlacement::Type placement,
                                                std::shared_ptr<mobile_ads::FullScreenAd>& ad, bool remove) {
  ad = nullptr;
  ContainerList& list = GetCachedAdContainerList(type, placement);
  if (list.empty()) {
    PreloadAd(type, placement);
    return AdStatus::Loading;
  }
  int failedRemoved = 0;
  int staleRemoved = 0;
  std::shared_ptr<CachedAdContainer> found;
  // Runs from newest to oldest, so the latest ad wins and an erase shifts only entries already
  // visited. The search stops at the first usable ad, leaving older ones unchecked.
  for (size_t i = list.size(); i-- > 0;) {
    // A copy of the pointer, not a reference into the list, because the container is still used
    // around the erase calls below.
    const std::shared_ptr<CachedAdContainer> entry = list[i];
    if (entry->ad != nullptr && !entry->ad->CanShowAd()) {
      // Shown elsewhere or expired: it will never show again.
      entry->DestroyAd();
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      ++staleRemoved;
      continue;
    }
    // An ad that cannot show was dropped above, so an app-open ad reaching this test is ready when
    // it is present.
    if (entry->IsAdLoaded()) {
      found = entry;
      if (remove) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    if (entry->status == AdStatus::LoadFailed) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      ++failedRemoved;
    }
  }
  if (TypeIsRewardedAd(type)) {
    // Replaces stale rewarded ads up to the maximum; each PreloadAd lengthens the list, so the
    // size is tested afresh. With a maximum of 1 and two stale ads, one load starts and the loop
    // ends. Taking a good ad does not count as stale and starts no load by itself.
    for (int i = 0; i < staleRemoved && static_cast<int>(list.size()) < MaxCacheAdAmount(); ++i) {
      PreloadAd(type, placement);
    }
  }
  if (found) {
    ad = found->ad;
    return AdStatus::LoadSuccess;
  }
  // Failure is reported only when failed containers were all there was. Two failed ones give
  // LoadFailed once and leave the list empty, so the next call starts a new load and returns
  // Loading; one failed and one pending give Loading.
  if (failedRemoved > 0 && list.empty() && staleRemoved == 0) {
    engine::Debug::Log("All ads in queue load failed.");
    return AdStatus::LoadFailed;
  }
  return AdStatus::Loading;
}

}  // namespace Kestrova::AdMob
