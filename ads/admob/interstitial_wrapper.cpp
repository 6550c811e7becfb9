/*
 * Turns load requests into SDK loads, keeps the one ad that results and shows it. A request joins
 * m_waiting before its load is sent; the SDK's answer is posted to the main thread, where
 * OnLoadAnswer stores or drops the ad, raises the manager's event and settles waiting requests
 * through Answer. A time-out takes the same path through Answer, so whichever outcome comes first
 * is the one the caller hears. Callbacks hold the wrapper weakly, because an answer can come after
 * it has been destroyed.
 */
#include "ads/admob/interstitial_wrapper.h"

#include <utility>

#include "ads/admob/admob_manager.h"
#include "ads/custom_mediation.h"
#include "data/non_fatal_report.h"
#include "engine/core/debug.h"
#include "engine/core/object.h"

namespace Kestrova::AdMob {

using AdsMediation::AdObjectState;
using AdsMediation::InterstitialDelegate;

// Shared by m_waiting and the time-out routine, so it stays valid for whichever of the two settles
// it last.
struct InterstitialWrapper::LoadRequest {
  AdPlacement::Type placement;
  InterstitialDelegate onAdLoaded;
  int loadId = 0;  // the load this request sent
  bool answered = false;
  engine::Coroutine timeout;
};

InterstitialWrapper::InterstitialWrapper(AdMobManager* manager)
    : m_Manager(manager), m_self(std::make_shared<InterstitialWrapper*>(this)) {}

// Clearing the pointer covers a callback that has already locked m_self; for later ones the weak
// pointer has expired.
InterstitialWrapper::~InterstitialWrapper() { *m_self = nullptr; }

int InterstitialWrapper::WaitingRequests() const { return static_cast<int>(m_waiting.size()); }

void InterstitialWrapper::RequestInterstitialNoShow(AdPlacement::Type placement, InterstitialDelegate onAdLoaded,
                                                    bool showLoading) {
  RequestAdmobInterstitialNoShow(placement, AdsMediation::CustomMediation::GetAdmobID(placement), std::move(onAdLoaded),
                                 showLoading);
}

void InterstitialWrapper::RequestAdmobInterstitialNoShow(AdPlacement::Type placement, const std::string& adUnitId,
                                                         InterstitialDelegate onAdLoaded, bool showLoading) {
  // Written even when the held ad serves the request, so later events of that ad are raised under
  // this newest placement.
  m_loadingInterstitialAdObj.adPlacementType = placement;
  m_loadingInterstitialAdObj.onAdLoaded = onAdLoaded;
  m_loadingInterstitialAdObj.state = AdObjectState::Loading;

  if (interstitialAd && interstitialAd->CanShowAd()) {
    m_loadingInterstitialAdObj.state = AdObjectState::Ready;
    if (onAdLoaded) onAdLoaded(true);
    return;
  }
  // A held ad that can no longer show is released before its replacement is requested.
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd = nullptr;
  }

  auto request = std::make_shared<LoadRequest>();
  request->placement = placement;
  request->onAdLoaded = std::move(onAdLoaded);
  request->loadId = ++m_lastLoadId;
  m_waiting.push_back(request);

  engine::Debug::Log("Loading the interstitial ad.");
  mobile_ads::AdRequest adRequest;
  const std::string keyword = AdsMediation::CustomMediation::GetInterstitialKeyword();
  if (!keyword.empty()) adRequest.Keywords.push_back(keyword);
  engine::MainThreadQueue* queue = &AdMobManager::CaptureMainThreadQueue();
  std::weak_ptr<InterstitialWrapper*> self = m_self;
  const int loadId = request->loadId;
  mobile_ads::MobileAds::Current().LoadInterstitialAd(
      adUnitId, adRequest,
      [queue, self, loadId](std::shared_ptr<mobile_ads::InterstitialAd> ad, std::optional<mobile_ads::LoadAdError> error) {
        AdMobManager::QueueMainThreadExecution(*queue, [self, loadId, ad, error] {
          std::shared_ptr<InterstitialWrapper*> wrapper = self.lock();
          if (wrapper && *wrapper) {
            (*wrapper)->OnLoadAnswer(loadId, ad, error);
          } else if (ad) {
            // With the wrapper gone nobody would take ownership of the ad, so it is released here.
            ad->Destroy();
          }
        });
      });
  m_Manager->onInterstitialRequested.Invoke(placement);

  // The request may already be settled at this point, for instance by code that ran inside the
  // event above; no time-out is started then.
  if (showLoading && !request->answered) {
    const float seconds = AdMobManager::TIMEOUT_LOADAD();
    // A limit of zero or less fails the request at once, but the load goes on and OnLoadAnswer can
    // still keep its ad.
    if (seconds <= 0.0f) {
      Answer(request, false);
    } else {
      request->timeout = m_Manager->StartCoroutine(LoadTimeout(request, seconds));
    }
  }
}

engine::Routine InterstitialWrapper::LoadTimeout(std::shared_ptr<LoadRequest> request, float seconds) {
  engine::WaitForSecondsRealtime wait(seconds);
  co_await wait;
  // The routine drops its own handle first; otherwise Answer would stop the very coroutine it is
  // being called from.
  request->timeout = engine::Coroutine();
  Answer(request, false);
}

void InterstitialWrapper::Answer(const std::shared_ptr<LoadRequest>& request, bool success) {
  if (request->answered) return;
  request->answered = true;
  if (request->timeout) {
    m_Manager->StopCoroutine(request->timeout);
    request->timeout = engine::Coroutine();
  }
  // The request leaves the list before its callback runs, so a callback that asks for another ad
  // works on a list without this one.
  std::erase(m_waiting, request);
  if (request->onAdLoaded) request->onAdLoaded(success);
}

void InterstitialWrapper::OnLoadAnswer(int loadId, const std::shared_ptr<mobile_ads::InterstitialAd>& ad,
                                       const std::optional<mobile_ads::LoadAdError>& error) {
  const AdPlacement::Type placement = m_loadingInterstitialAdObj.adPlacementType;
  if (!error && ad) {
    // Happens when loads overlap: if loads 1 and 2 both succeed and ad 1 can still show, ad 2 is
    // destroyed here, yet anyone still waiting is answered true because ad 1 is ready.
    if (interstitialAd && interstitialAd->CanShowAd()) {
      // One ad is held at a time; an earlier load already brought one.
      ad->Destroy();
    } else {
      if (interstitialAd) interstitialAd->Destroy();
      m_loadingInterstitialAdObj.state = AdObjectState::Ready;
      // Stored before listeners and requests are told, so that a callback showing the ad straight
      // away finds it.
      interstitialAd = ad;
      m_Manager->onInterstitialLoaded.Invoke(placement, ad);
      RegisterEventHandlers(ad);
    }
    // Whichever load brings an ad serves every request still waiting.
    const auto waiting = m_waiting;
    // Walks a copy, since Answer erases from m_waiting and callbacks may add to it.
    for (const auto& request : waiting) Answer(request, true);
    return;
  }
  // An answer with neither ad nor error counts as a failure too and is reported with a default
  // error.
  const mobile_ads::LoadAdError loadError = error.value_or(mobile_ads::LoadAdError());
  // A failed load leaves the state alone while an ad from another load can still be shown.
  if (!(interstitialAd && interstitialAd->CanShowAd())) m_loadingInterstitialAdObj.state = AdObjectState::LoadFailed;
  engine::Debug::LogError("interstitial ad failed to load an ad with error : " + loadError.ToString());
  m_Manager->onInterstitialFailedToLoad.Invoke(placement, nullptr, loadError);
  // Requests whose own load failed are told; others wait for theirs.
  const auto waiting = m_waiting;
  for (const auto& request : waiting) {
    // With requests 3 and 4 waiting, a failure of load 3 answers request 3 only; request 4 keeps
    // waiting for its own load or for its time-out.
    if (request->loadId == loadId) Answer(request, false);
  }
}

void InterstitialWrapper::RegisterEventHandlers(const std::shared_ptr<mobile_ads::InterstitialAd>& ad) {
  engine::MainThreadQueue* queue = &AdMobManager::CaptureMainThreadQueue();
  engine::Ref<AdMobManager> manager = m_Manager;
  std::weak_ptr<InterstitialWrapper*> self = m_self;
  // The ad owns these handlers, so a shared pointer inside them would keep the ad alive for good.
  // Listeners can therefore receive a null ad if it was released before the posted event ran.
  std::weak_ptr<mobile_ads::InterstitialAd> weak = ad;
  // The placement is read when the event is raised: the most recent load request's.
  auto placementOf = [](const std::weak_ptr<InterstitialWrapper*>& self) {
    std::shared_ptr<InterstitialWrapper*> wrapper = self.lock();
    return wrapper && *wrapper ? (*wrapper)->m_loadingInterstitialAdObj.adPlacementType : AdPlacement::Type();
  };
  // Moves an SDK event to the main thread and looks up manager, placement and ad only there; the
  // event is dropped if the manager has gone.
  auto post = [queue, manager, self, weak, placementOf](auto raise) {
    AdMobManager::QueueMainThreadExecution(*queue, [manager, self, weak, placementOf, raise] {
      if (AdMobManager* m = manager.Get()) raise(*m, placementOf(self), weak.lock());
    });
  };
  ad->OnAdPaid += [post](mobile_ads::AdValue value) {
    post([value](AdMobManager& m, AdPlacement::Type p, const AdMobManager::InterPtr& ad) { m.onInterstitialPaidEvent.Invoke(p, ad, value); });
  };
  ad->OnAdImpressionRecorded += [post] {
    post([](AdMobManager& m, AdPlacement::Type p, const AdMobManager::InterPtr& ad) { m.onInterstitialImpression.Invoke(p, ad); });
  };
  ad->OnAdClicked += [post] {
    post([](AdMobManager& m, AdPlacement::Type p, const AdMobManager::InterPtr& ad) { m.onInterstitialClicked.Invoke(p, ad); });
  };
  ad->OnAdFullScreenContentOpened += [post] {
    post([](AdMobManager& m, AdPlacement::Type p, const AdMobManager::InterPtr& ad) { m.onInterstitialOpening.Invoke(p, ad); });
  };
  ad->OnAdFullScreenContentClosed += [post] {
    post([](AdMobManager& m, AdPlacement::Type p, const AdMobManager::InterPtr& ad) { m.onInterstitialClosed.Invoke(p, ad); });
  };
  ad->OnAdFullScreenContentFailed += [post](mobile_ads::AdError error) {
    post([error](AdMobManager& m, AdPlacement::Type p, const AdMobManager::InterPtr& ad) { m.onInterstitialFailedToShow.Invoke(p, ad, error); });
  };
}

void InterstitialWrapper::ShowInterstitial(AdPlacement::Type placement, InterstitialDelegate onAdClosed) {
  currentInterstitialAdObj.adPlacementType = placement;
  ShowInterstitial(false, std::move(onAdClosed), false, placement.ToString());
}

void InterstitialWrapper::ShowInterstitial(bool /*showLoading*/, InterstitialDelegate onAdClosed, bool /*cacheNextInter*/,
                                           const std::string& logOriginName) {
  if (interstitialAd && interstitialAd->CanShowAd()) {
    m_Manager->showingAds = true;
    engine::MainThreadQueue* queue = &AdMobManager::CaptureMainThreadQueue();
    engine::Ref<AdMobManager> manager = m_Manager;
    // Both handlers below carry a copy of finish, so the flag is shared: the first of closed or
    // failed answers the caller and the other does nothing.
    auto answered = std::make_shared<bool>(false);
    auto finish = [manager, answered, onAdClosed](bool success) {
      if (*answered) return;
      *answered = true;
      if (onAdClosed) onAdClosed(success);
      // Lowered after the caller's callback, so showingAds is still true while onAdClosed runs.
      if (AdMobManager* m = manager.Get()) m->showingAds = false;
    };
    // Added beside the handlers from RegisterEventHandlers, which go on raising the manager's own
    // events.
    interstitialAd->OnAdFullScreenContentClosed += [queue, finish] {
      AdMobManager::QueueMainThreadExecution(*queue, [finish] { finish(true); });
    };
    interstitialAd->OnAdFullScreenContentFailed += [queue, finish](mobile_ads::AdError) {
      AdMobManager::QueueMainThreadExecution(*queue, [finish] { finish(false); });
    };
    interstitialAd->Show();
    return;
  }
  if (m_loadingInterstitialAdObj.state == AdObjectState::Ready) {
    const std::string message = "Last Interstitial request of '" + logOriginName +
                                "' didn't fail but no ad is ready, this should not happen.";
    NonFatalReport::Report(message);  // logs it too
    if (onAdClosed) onAdClosed(false);
    return;
  }
  if (onAdClosed) onAdClosed(false);
  engine::Debug::LogError("Last Interstitial request failed. No ad to show.");
}

}  // namespace Kestrova::AdMob
