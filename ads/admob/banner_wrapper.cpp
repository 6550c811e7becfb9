/*
 * Keeps one current SDK view per banner object and drives it through load, show, hide and destroy.
 * RequestBanner replaces the view, hooks its events and starts the load; the show methods either
 * show a ready view or go through RequestBanner first. Hide, destroy and the shorter ShowBanner
 * look the object up in the core's cache by placement. SDK callbacks do their work on the captured
 * main-thread queue, where a load first answers the waiting caller and then raises the manager's
 * event.
 */
#include "ads/admob/banner_wrapper.h"

#include <string>
#include <utility>

#include "ads/ad_objects.h"
#include "ads/admob/admob_manager.h"
#include "ads/ads_manager.h"
#include "ads/banner_manager.h"
#include "ads/custom_mediation.h"
#include "engine/core/debug.h"
#include "engine/core/object.h"

namespace Kestrova::AdMob {

using AdsMediation::AdPosition;
using AdsMediation::BannerAdObject;
using AdsMediation::BannerLoadDelegate;
using AdsMediation::BannerTransform;

namespace {

// Apart from Unset, which falls back to the bottom, a position is cast by its number, so
// AdPosition and the SDK's enum must keep the same values.
mobile_ads::BannerPosition ToSdkPosition(AdPosition position) {
  if (position == AdPosition::Unset) return mobile_ads::BannerPosition::Bottom;
  return static_cast<mobile_ads::BannerPosition>(static_cast<int>(position));
}

}  // namespace

// Gives null when there is no banner manager, nothing is cached, or the cached object belongs to
// another network, so callers test just one pointer.
std::shared_ptr<AdmobBannerAdObject> BannerWrapper::GetCachedBannerObject(AdPlacement::Type placement) {
  AdsMediation::BannerManager* manager = AdsMediation::AdsManager::GetBannerManager();
  if (manager == nullptr) return nullptr;
  return std::dynamic_pointer_cast<AdmobBannerAdObject>(manager->GetCachedBannerObject(placement));
}

void BannerWrapper::RequestBanner(AdPlacement::Type placement, const BannerTransform& transform,
                                  std::shared_ptr<BannerAdObject>& adObject, BannerLoadDelegate onAdLoaded) {
  const std::string adUnitId = AdsMediation::CustomMediation::GetAdmobID(placement);
  AdMobManager::SetBannerId(adUnitId);
  const mobile_ads::AdSize size =
      transform.adSizeData.value_or(mobile_ads::AdSize::CurrentOrientationAnchoredAdaptive(mobile_ads::AdSize::kFullWidth));

  // adObject goes in and out. An object of this network is reused, so whoever holds it sees the
  // new view; null or another network's object is replaced in the caller's pointer.
  std::shared_ptr<AdmobBannerAdObject> object = std::dynamic_pointer_cast<AdmobBannerAdObject>(adObject);
  if (object) {
    object->onAdLoaded = onAdLoaded;
  } else {
    object = std::make_shared<AdmobBannerAdObject>(placement, onAdLoaded);
    adObject = object;
  }

  // An earlier view would stay on screen with nothing left to hide it.
  if (std::shared_ptr<mobile_ads::BannerView> earlier = object->bannerView) {
    earlier->Destroy();
    m_Manager->onBannerDestroyed.Invoke(placement, earlier);
  }
  std::shared_ptr<mobile_ads::BannerView> view =
      mobile_ads::MobileAds::Current().CreateBannerView(adUnitId, size, ToSdkPosition(transform.adPosition));
  // A null view is stored as well, so the object does not go on pointing at the view destroyed
  // above.
  object->SetBannerView(view);
  if (!view) {
    engine::Debug::LogError("Admob: the SDK made no banner view for placement " + placement.ToString());
    if (onAdLoaded) onAdLoaded(false, object);
    return;
  }

  engine::MainThreadQueue* queue = &AdMobManager::CaptureMainThreadQueue();
  engine::Ref<AdMobManager> manager = m_Manager;
  // The object holds the view and the view holds its handlers, so strong captures here would form
  // a cycle that keeps both alive.
  std::weak_ptr<AdmobBannerAdObject> weakObject = object;
  std::weak_ptr<mobile_ads::BannerView> weakView = view;

  // The first answer of this view is the load's; later ones are the network's refreshes.
  auto answered = std::make_shared<bool>(false);
  view->OnBannerAdLoadFailed += [queue, manager, weakObject, weakView, placement, answered](mobile_ads::LoadAdError error) {
    AdMobManager::QueueMainThreadExecution(*queue, [manager, weakObject, weakView, placement, answered, error] {
      std::shared_ptr<AdmobBannerAdObject> object = weakObject.lock();
      std::shared_ptr<mobile_ads::BannerView> view = weakView.lock();
      AdMobManager::ShowError(error, "ad");
      const bool first = !*answered;
      *answered = true;
      BannerLoadDelegate callback;
      // Taking the callback out of the object makes it fire once. The view comparison stops a late
      // answer from a replaced view from using up the callback of the newer request.
      if (first && object && object->bannerView == view) callback = std::exchange(object->onAdLoaded, nullptr);
      if (callback) callback(false, object);
      if (AdMobManager* m = manager.Get()) m->onBannerFailedToLoad.Invoke(placement, view, error);
      // A failed refresh keeps the ad already on screen.
      if (!first) return;
      // Destroyed only after the callback and the event have run, since both may still look at the
      // view.
      if (view) view->Destroy();
      // Compared again because the callback may have requested a new banner, whose view must stay
      // in the object.
      if (object && object->bannerView == view) object->SetBannerView(nullptr);
    });
  };
  view->OnBannerAdLoaded += [queue, manager, weakObject, weakView, placement, answered] {
    AdMobManager::QueueMainThreadExecution(*queue, [manager, weakObject, weakView, placement, answered] {
      std::shared_ptr<AdmobBannerAdObject> object = weakObject.lock();
      std::shared_ptr<mobile_ads::BannerView> view = weakView.lock();
      const bool first = !*answered;
      *answered = true;
      BannerLoadDelegate callback;
      // A refresh finds answered already true, so it raises onBannerLoaded again without calling
      // the caller a second time.
      if (first && object && object->bannerView == view) callback = std::exchange(object->onAdLoaded, nullptr);
      if (callback) callback(true, object);
      if (AdMobManager* m = manager.Get()) m->onBannerLoaded.Invoke(placement, view);
    });
  };
  view->OnAdPaid += [queue, manager, weakView, placement](mobile_ads::AdValue value) {
    AdMobManager::QueueMainThreadExecution(*queue, [manager, weakView, placement, value] {
      if (AdMobManager* m = manager.Get()) m->onBannerPaidEvent.Invoke(placement, weakView.lock(), value);
    });
  };
  view->OnAdClicked += [queue, manager, weakView, placement] {
    AdMobManager::QueueMainThreadExecution(*queue, [manager, weakView, placement] {
      if (AdMobManager* m = manager.Get()) m->onBannerUserClick.Invoke(placement, weakView.lock());
    });
  };

  mobile_ads::AdRequest request;
  // The collapse edge follows the banner's edge; every position other than Top, Unset included,
  // gives "bottom".
  if (transform.Collapsible) request.Extras["collapsible"] = transform.adPosition == AdPosition::Top ? "top" : "bottom";
  view->LoadAd(request);
  m_Manager->onBannerRequested.Invoke(placement);
}

// Works by the object's state: a ready view is shown at once, a state that needs a reload requests
// first and shows on success, and a missing object is only requested, with no Show call or
// onBannerShow from here.
void BannerWrapper::ShowBanner(AdPlacement::Type placement, const BannerTransform& transform,
                               std::shared_ptr<BannerAdObject>& adObject, BannerLoadDelegate onAdLoaded) {
  std::shared_ptr<AdmobBannerAdObject> object = std::dynamic_pointer_cast<AdmobBannerAdObject>(adObject);
  if (object && object->CanShow()) {
    if (onAdLoaded) onAdLoaded(true, object);
    object->bannerView->Show();
    m_Manager->onBannerShow.Invoke(placement, object->bannerView);
    return;
  }
  if (object && BannerAdObject::NeedReload(object->State())) {
    engine::Ref<AdMobManager> manager = m_Manager;
    // This callback is stored inside the object itself, so a strong capture would keep the object
    // alive through its own member.
    std::weak_ptr<AdmobBannerAdObject> weakObject = object;
    RequestBanner(placement, transform, adObject,
                  [manager, weakObject, placement, onAdLoaded](bool success, const std::shared_ptr<BannerAdObject>& loaded) {
                    std::shared_ptr<AdmobBannerAdObject> object = weakObject.lock();
                    // A banner closed while its load was running stays off screen, yet the caller
                    // below still hears that the load succeeded.
                    if (success && object && object->State() != AdsMediation::AdObjectState::Closed && object->bannerView) {
                      object->bannerView->Show();
                      if (AdMobManager* m = manager.Get()) m->onBannerShow.Invoke(placement, object->bannerView);
                    }
                    if (onAdLoaded) onAdLoaded(success, loaded);
                  });
    return;
  }
  if (!object) {
    RequestBanner(placement, transform, adObject, std::move(onAdLoaded));
    return;
  }
  // Loading or already showing: the core asks for a show only after a successful load.
}

void BannerWrapper::ShowBanner(AdPlacement::Type placement, const BannerTransform& transform,
                               AdsMediation::InterstitialDelegate onAdLoaded) {
  std::shared_ptr<AdmobBannerAdObject> cached = GetCachedBannerObject(placement);
  std::shared_ptr<BannerAdObject> object = cached;
  // The transform stored in the cached object wins over the argument, which counts only when
  // nothing is cached.
  const BannerTransform& used = cached ? cached->TransformData : transform;
  // Worked out before the call, which can change the state. A ready banner gives false here and is
  // answered inside; tested afterwards it could already be Showing and be answered twice.
  const bool canAnswerNow = cached && !cached->CanShow() && !BannerAdObject::NeedReload(cached->State());
  ShowBanner(placement, used, object, [onAdLoaded](bool success, const std::shared_ptr<BannerAdObject>&) {
    if (onAdLoaded) onAdLoaded(success);
  });
  // A banner still loading or already up gives no answer of its own; answer for it.
  if (canAnswerNow && onAdLoaded) onAdLoaded(cached->State() == AdsMediation::AdObjectState::Showing);
  // RequestBanner filled object through the reference. Handing it to the manager is what lets a
  // later HideBanner or DestroyBanner find it.
  if (!cached && object) {
    if (AdsMediation::BannerManager* manager = AdsMediation::AdsManager::GetBannerManager()) {
      manager->SetCachedBannerObject(placement, object);
    }
  }
}

// Keeps the view and its ad, so the banner can be shown again without a load. Without a view
// nothing happens and no event is raised.
void BannerWrapper::HideBanner(AdPlacement::Type placement) {
  std::shared_ptr<AdmobBannerAdObject> object = GetCachedBannerObject(placement);
  if (!object || !object->bannerView) return;
  object->bannerView->Hide();
  m_Manager->onBannerHide.Invoke(placement, object->bannerView);
}

void BannerWrapper::DestroyBanner(AdPlacement::Type placement) {
  std::shared_ptr<AdmobBannerAdObject> object = GetCachedBannerObject(placement);
  if (!object || !object->bannerView) return;
  // This copy keeps the view alive after the object lets go of it, so listeners of
  // onBannerDestroyed still receive it.
  std::shared_ptr<mobile_ads::BannerView> view = object->bannerView;
  view->Destroy();
  object->SetBannerView(nullptr);
  m_Manager->onBannerDestroyed.Invoke(placement, view);
}

}  // namespace Kestrova::AdMob
