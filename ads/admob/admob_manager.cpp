/*
 * Runs the AdMob ad flows: banners and interstitials go to two wrappers, while rewarded, app-open
 * and rewarded interstitial ads are handled here. A rewarded request polls CacheAdmobAd until an
 * ad is ready, loading fails or its time runs out, then reports the ad as loaded or shows it. SDK
 * callbacks post their work to the main thread queue; only the earned flag is set directly. The
 * rewarded and app-open shows share showingAds, and flags on each request or show keep its caller
 * from being answered twice.
 */
#include "ads/admob/admob_manager.h"

#include <atomic>
#include <utility>

#include "ads/ad_objects.h"
#include "ads/admob/admob_const.h"
#include "ads/admob/banner_wrapper.h"
#include "ads/admob/interstitial_wrapper.h"
#include "ads/custom_mediation.h"
#include "engine/core/debug.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace Kestrova::AdMob {

using AdsMediation::BannerAdObject;
using AdsMediation::BannerLoadDelegate;
using AdsMediation::BannerTransform;
using AdsMediation::InterstitialDelegate;
using AdStatus = CacheAdmobAd::AdStatus;
using AdmobType = CacheAdmobAd::AdmobType;

namespace {

struct Settings {
  float timeoutLoadAd = 12.0f;
  float timeoutLoadRewardAd = 12.0f;
  std::string appId;
  std::string bannerId;
  std::string interstitialId;
  std::string videoId;
};

engine::WorldLocal<Settings>& SettingsState() {
  static engine::WorldLocal<Settings> settings;
  return settings;
}

}  // namespace

// One rewarded call waiting for the cache. ended means the wait is over and the entry can leave
// m_rewardRequests; answered means onFinish must not be called through this request again. A show
// sets answered without calling onFinish, because the RewardShow takes over that duty.
struct AdMobManager::RewardRequest {
  AdPlacement::Type placement;
  RewardDelegate onFinish;
  bool show = false;  // the show flow takes the ad out of the cache; the preload only looks
  bool timedOut = false;
  bool ended = false;
  bool answered = false;
  bool loggedWaiting = false;
  engine::Coroutine timeout;
};

// One rewarded ad being shown, kept alive by the handlers that capture it. During the grace period
// closed is true and answered still false: the ad has closed, but the caller has not been told.
struct AdMobManager::RewardShow {
  AdPlacement::Type placement;
  RewardDelegate onFinish;
  RewardedPtr ad;
  // Set on the SDK's thread when the player earned the reward.
  std::shared_ptr<std::atomic<bool>> earned = std::make_shared<std::atomic<bool>>(false);
  bool closed = false;
  bool answered = false;
  engine::Coroutine grace;
};

float AdMobManager::TIMEOUT_LOADAD() { return SettingsState().Get().timeoutLoadAd; }
void AdMobManager::SetTIMEOUT_LOADAD(float seconds) { SettingsState().Get().timeoutLoadAd = seconds; }
// StartRewardTimeout reads this once per request, so a new value affects later requests, not those
// already waiting.
float AdMobManager::TIMEOUT_LOADREWARDAD() { return SettingsState().Get().timeoutLoadRewardAd; }
void AdMobManager::SetTIMEOUT_LOADREWARDAD(float seconds) { SettingsState().Get().timeoutLoadRewardAd = seconds; }
const std::string& AdMobManager::appId() { return SettingsState().Get().appId; }
const std::string& AdMobManager::bannerId() { return SettingsState().Get().bannerId; }
void AdMobManager::SetBannerId(const std::string& id) { SettingsState().Get().bannerId = id; }
const std::string& AdMobManager::interstitialId() { return SettingsState().Get().interstitialId; }
const std::string& AdMobManager::videoId() { return SettingsState().Get().videoId; }

// Call this before handing a callback to the SDK and capture the queue's address, so the callback
// need not look up the world from the SDK's thread.
engine::MainThreadQueue& AdMobManager::CaptureMainThreadQueue() { return engine::World::Get().mainThreadQueue(); }

void AdMobManager::QueueMainThreadExecution(std::function<void()> action) {
  CaptureMainThreadQueue().Post(std::move(action));
}

void AdMobManager::QueueMainThreadExecution(engine::MainThreadQueue& queue, std::function<void()> action) {
  queue.Post(std::move(action));
}

void AdMobManager::ShowError(const std::optional<mobile_ads::LoadAdError>& adError, const std::string& prefix) {
  if (!adError) return;
  engine::Debug::Log(prefix + " load failed, message: " + adError->GetMessage());
}

// Builds the answer for a request that got no ad. A timeout while the cache is still Loading gives
// type Loading, not a failure. Only the LoadFailed state gives type LoadFailed, and then timedOut
// picks the text: true gives the self timeout message, false the connection one.
RewardResult AdMobManager::CreateLoadFailedMessage(bool timedOut, AdStatus cacheAdState) {
  if (cacheAdState != AdStatus::LoadFailed) return RewardResult(RewardResult::Type::Loading, std::string(AdMobConst::loadingRewardAdMsg));
  return RewardResult(RewardResult::Type::LoadFailed,
                      std::string(timedOut ? AdMobConst::rewardAdSelfTimeoutMsg : AdMobConst::adLoadFailCheckConnectionMsg));
}

AdMobManager::AdMobManager() = default;
// Defaulted here, where the wrapper headers are included, since destroying the owned wrappers
// needs their complete types.
AdMobManager::~AdMobManager() = default;

void AdMobManager::OnSingletonAwake() {
  Settings& settings = SettingsState().Get();
  settings.appId = AdsMediation::CustomMediation::GetAdmobAppID();
  settings.bannerId = AdsMediation::CustomMediation::GetAdmobID(AdPlacement::Gameplay_Banner);
  settings.interstitialId = AdsMediation::CustomMediation::GetAdmobID(AdPlacement::BackShowroom_Interstitial);
  settings.videoId = AdsMediation::CustomMediation::GetAdmobID(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded);
  engine::MainThreadQueue* queue = &CaptureMainThreadQueue();
  // The handler captures only the queue, so it does not depend on this manager still existing when
  // initialization ends.
  mobile_ads::MobileAds::Current().Initialize([queue](mobile_ads::InitializationStatus status) {
    QueueMainThreadExecution(*queue, [status] { engine::Debug::Log("Admob Init: " + status.ToString()); });
  });
}

// Created on first use and then kept, so all banner calls of this manager work on the same
// wrapper.
BannerWrapper& AdMobManager::bannerWrapper() {
  if (!_bannerWrapper) _bannerWrapper = std::make_unique<BannerWrapper>(this);
  return *_bannerWrapper;
}

InterstitialWrapper& AdMobManager::interstitialWrapper() {
  if (!_interstitialWrapper) _interstitialWrapper = std::make_unique<InterstitialWrapper>(this);
  return *_interstitialWrapper;
}

void AdMobManager::RequestBanner(Placement placement, const BannerTransform& transform, std::shared_ptr<BannerAdObject>& adObject,
                                 BannerLoadDelegate onAdLoaded) {
  bannerWrapper().RequestBanner(placement, transform, adObject, std::move(onAdLoaded));
}

void AdMobManager::ShowBanner(Placement placement, InterstitialDelegate onAdLoaded) {
  bannerWrapper().ShowBanner(placement, BannerTransform::defaultValue, std::move(onAdLoaded));
}

void AdMobManager::ShowBanner(Placement placement, const BannerTransform& transform, InterstitialDelegate onAdLoaded) {
  bannerWrapper().ShowBanner(placement, transform, std::move(onAdLoaded));
}

void AdMobManager::ShowBanner(Placement placement, const BannerTransform& transform, std::shared_ptr<BannerAdObject>& adObject,
                              BannerLoadDelegate onAdLoaded) {
  bannerWrapper().ShowBanner(placement, transform, adObject, std::move(onAdLoaded));
}

void AdMobManager::HideBanner() {
  engine::Debug::LogError(
      "This method has been deprecated. Update AdsManager to version 2.12 and use HideBanner(AdPlacement.Type) instead");
}

void AdMobManager::HideBanner(Placement placement) { bannerWrapper().HideBanner(placement); }

void AdMobManager::DestroyBanner() {
  engine::Debug::LogError(
      "This method has been deprecated. Update AdsManager to version 2.12 and use DestroyBanner(AdPlacement.Type) instead");
}

void AdMobManager::DestroyBanner(Placement placement) { bannerWrapper().DestroyBanner(placement); }

void AdMobManager::ShowInterstitial(Placement placement, InterstitialDelegate onAdClosed) {
  interstitialWrapper().ShowInterstitial(placement, std::move(onAdClosed));
}

void AdMobManager::RequestInterstitialNoShow(Placement placement, InterstitialDelegate onAdLoaded, bool showLoading) {
  interstitialWrapper().RequestInterstitialNoShow(placement, std::move(onAdLoaded), showLoading);
}

int AdMobManager::PendingRewardRequests() const { return static_cast<int>(m_rewardRequests.size()); }

void AdMobManager::Reward(Placement placement, RewardDelegate onFinish) {
  // Only for its error line: every rewarded placement shares the one cache.
  AdsMediation::CustomMediation::GetAdmobID(placement);
  StartRequest(placement, std::move(onFinish), true);
}

void AdMobManager::RequestRewardAd(Placement placement, RewardDelegate onFinish) {
  StartRequest(placement, std::move(onFinish), false);
}

// Registers the request, starts its timer, then checks the cache at once, so onFinish or the show
// can run inside this call. The timer comes first so that the first check already sees a zero
// timeout: with 0 seconds and the cache still Loading, the caller gets Loading immediately and no
// polling starts.
void AdMobManager::StartRequest(Placement placement, RewardDelegate onFinish, bool show) {
  StopCoTimeoutLoadReward();
  auto request = std::make_shared<RewardRequest>();
  request->placement = placement;
  request->onFinish = std::move(onFinish);
  request->show = show;
  m_rewardRequests.push_back(request);
  StartRewardTimeout(request);
  if (!StepRewardRequest(request)) StartCoroutine(WaitForRewardAd(request));
}

void AdMobManager::StartRewardTimeout(const std::shared_ptr<RewardRequest>& request) {
  const float seconds = TIMEOUT_LOADREWARDAD();
  if (seconds <= 0.0f) {
    // Marking the request expired still lets a ready ad win, because StepRewardRequest tests for
    // success first.
    request->timedOut = true;
    return;
  }
  request->timeout = StartCoroutine(RewardTimeout(request, seconds));
}

engine::Routine AdMobManager::RewardTimeout(std::shared_ptr<RewardRequest> request, float seconds) {
  engine::WaitForSecondsRealtime wait(seconds);
  co_await wait;
  request->timeout = engine::Coroutine();
  request->timedOut = true;
}

// Stops only the timers of ended requests, then drops those requests from the list; requests still
// waiting keep theirs. Callers must hold their own shared_ptr to a request, as the erase releases
// the list's one.
void AdMobManager::StopCoTimeoutLoadReward() {
  for (const auto& request : m_rewardRequests) {
    if (request->ended && request->timeout) {
      StopCoroutine(request->timeout);
      request->timeout = engine::Coroutine();
    }
  }
  std::erase_if(m_rewardRequests, [](const std::shared_ptr<RewardRequest>& r) { return r->ended; });
}

// Checks again every kRewardPollSeconds until the request is done. The shared_ptr parameter lives
// in the coroutine, so the request outlasts its removal from the list.
engine::Routine AdMobManager::WaitForRewardAd(std::shared_ptr<RewardRequest> request) {
  while (!request->ended) {
    engine::WaitForSecondsRealtime wait(kRewardPollSeconds);
    co_await wait;
    // The request may have ended during the wait, so that is tested before the cache, where a show
    // request would take an ad out.
    if (request->ended || StepRewardRequest(request)) co_return;
  }
}

// Makes one check of the cache and returns true when no more polling is needed. Loading keeps the
// request waiting only until its timer expires; the timer itself never calls onFinish, so a
// timeout is answered at the next check.
bool AdMobManager::StepRewardRequest(const std::shared_ptr<RewardRequest>& request) {
  std::shared_ptr<mobile_ads::FullScreenAd> ad;
  const AdStatus state = CacheAdmobAd::GetReadyAd(AdmobType::RewardedAd, request->placement, ad, request->show);
  if (state == AdStatus::LoadSuccess) {
    if (request->show) {
      request->answered = true;  // the show answers from here on
      EndRewardRequest(request);
      // The cast gives null for another kind of ad, and ShowRewardedAd then answers LoadFailed.
      ShowRewardedAd(request, std::dynamic_pointer_cast<mobile_ads::RewardedAd>(ad));
    } else {
      AnswerRewardRequest(request, RewardResult(RewardResult::Type::Loaded, std::string()));
    }
    return true;
  }
  if (state == AdStatus::Loading && !request->timedOut) {
    if (!request->loggedWaiting) {
      request->loggedWaiting = true;
      engine::Debug::Log("No ad of '" + request->placement.ToString() + "' is ready yet. Wating.");
    }
    return false;
  }
  AnswerRewardRequest(request, CreateLoadFailedMessage(request->timedOut, state));
  return true;
}

// The request is ended and marked before onFinish runs, so a callback that starts another request
// finds this one already gone from the list.
void AdMobManager::AnswerRewardRequest(const std::shared_ptr<RewardRequest>& request, const RewardResult& result) {
  EndRewardRequest(request);
  if (request->answered) return;
  request->answered = true;
  if (request->onFinish) request->onFinish(result);
}

void AdMobManager::EndRewardRequest(const std::shared_ptr<RewardRequest>& request) {
  request->ended = true;
  StopCoTimeoutLoadReward();
}

// Shows an ad already taken out of the cache. Closing leads to OnRewardShowClosed, a failure to
// present is answered here, and the reward callback records earned and finishes a show that is
// waiting in its grace period.
void AdMobManager::ShowRewardedAd(const std::shared_ptr<RewardRequest>& request, const RewardedPtr& ad) {
  auto show = std::make_shared<RewardShow>();
  show->placement = request->placement;
  show->onFinish = request->onFinish;
  show->ad = ad;
  if (!ad) {
    show->answered = true;
    if (show->onFinish) show->onFinish(RewardResult(RewardResult::Type::LoadFailed, std::string()));
    return;
  }
  engine::MainThreadQueue* queue = &CaptureMainThreadQueue();
  // Handlers can run after the manager is gone, so they hold a Ref and test Get() before using it.
  engine::Ref<AdMobManager> manager = this;
  ad->OnAdFullScreenContentClosed += [queue, manager, show] {
    QueueMainThreadExecution(*queue, [manager, show] {
      if (AdMobManager* m = manager.Get()) {
        m->OnRewardShowClosed(show);
      }
    });
  };
  ad->OnAdFullScreenContentFailed += [queue, manager, show](mobile_ads::AdError error) {
    QueueMainThreadExecution(*queue, [manager, show, error] {
      if (show->answered) return;
      show->answered = true;
      if (AdMobManager* m = manager.Get()) m->showingAds = false;
      if (show->onFinish) show->onFinish(RewardResult(RewardResult::Type::LoadFailed, error.Message));
      show->ad->Destroy();
      CacheAdmobAd::CheckAdQueueSizeAndPreload(AdmobType::RewardedAd, show->placement);
    });
  };
  // Set before Show, so that from here on ShowAppOpenAd refuses to present over this ad.
  showingAds = true;
  std::shared_ptr<std::atomic<bool>> earned = show->earned;
  ad->Show([queue, manager, show, earned](mobile_ads::Reward reward) {
    // Stored at once, not queued: a close already waiting in the queue then sees true and answers
    // Finished without a grace wait.
    earned->store(true);
    QueueMainThreadExecution(*queue, [manager, show, reward] {
      AdMobManager* m = manager.Get();
      if (m == nullptr) return;
      m->onRewardAdUserEarnReward.Invoke(show->placement, show->ad, reward);
      // Some ad sources report the reward just after the close.
      if (show->closed) m->FinishRewardShow(show);
    });
  });
}

// A reward already recorded gives Finished now; otherwise the answer waits for LateEarnGrace. A
// repeated close, or one after a failure, is ignored.
void AdMobManager::OnRewardShowClosed(const std::shared_ptr<RewardShow>& show) {
  if (show->answered || show->closed) return;
  show->closed = true;
  showingAds = false;
  if (show->earned->load()) {
    FinishRewardShow(show);
    return;
  }
  show->grace = StartCoroutine(LateEarnGrace(show));
  if (!show->grace) FinishRewardShow(show);
}

// Ends the wait for a late reward. If the reward is handled first, FinishRewardShow stops this
// coroutine and answers Finished; if the wait runs out with earned still false, the answer is
// Canceled.
engine::Routine AdMobManager::LateEarnGrace(std::shared_ptr<RewardShow> show) {
  engine::WaitForSecondsRealtime wait(kLateEarnGraceSeconds);
  co_await wait;
  // Drops its own handle first, so FinishRewardShow does not try to stop the coroutine it is
  // running in.
  show->grace = engine::Coroutine();
  FinishRewardShow(show);
}

// Gives the final answer from the close, a late reward or the end of the grace period; the first
// to arrive sets answered and the others return.
void AdMobManager::FinishRewardShow(const std::shared_ptr<RewardShow>& show) {
  if (show->answered) return;
  show->answered = true;
  if (show->grace) {
    StopCoroutine(show->grace);
    show->grace = engine::Coroutine();
  }
  const RewardResult result = show->earned->load() ? RewardResult(RewardResult::Type::Finished, std::string())
                                                   : RewardResult(RewardResult::Type::Canceled, std::string());
  if (show->onFinish) show->onFinish(result);
  // The caller is answered before this clean-up, and listeners of the closed event receive an ad
  // on which Destroy has already been called.
  show->ad->Destroy();
  CacheAdmobAd::CheckAdQueueSizeAndPreload(AdmobType::RewardedAd, show->placement);
  onRewardAdClosed.Invoke(show->placement, show->ad);
}

void AdMobManager::RequestAppOpenAd(Placement placement, RewardDelegate onAdLoaded) {
  CacheAdmobAd::PreloadAd(AdmobType::AppOpenAd, placement, std::move(onAdLoaded));
}

// Shows an app-open ad only if one is ready now, without waiting. onAdClosed gets true after the
// ad closes, and false if none was ready, another ad was showing or presenting failed.
void AdMobManager::ShowAppOpenAd(Placement placement, InterstitialDelegate onAdClosed) {
  std::shared_ptr<mobile_ads::FullScreenAd> taken;
  const AdStatus state = CacheAdmobAd::GetReadyAd(AdmobType::AppOpenAd, placement, taken, true);
  AppOpenPtr ad = std::dynamic_pointer_cast<mobile_ads::AppOpenAd>(taken);
  if (state != AdStatus::LoadSuccess || !ad) {
    if (taken) taken->Destroy();
    if (onAdClosed) onAdClosed(false);
    return;
  }
  if (showingAds) {
    ad->Destroy();
    if (onAdClosed) onAdClosed(false);
    return;
  }
  onAOAdBeforePresentFullScreenContent.Invoke(placement, ad);

  engine::MainThreadQueue* queue = &CaptureMainThreadQueue();
  engine::Ref<AdMobManager> manager = this;
  // The handlers are stored on the ad, so a strong capture would make the ad keep itself alive.
  // Once it is gone, lock() gives null and listeners receive a null ad.
  std::weak_ptr<mobile_ads::AppOpenAd> weak = ad;
  auto answered = std::make_shared<bool>(false);
  // Returns true only for the call that answers the caller. If a close and a failure both arrive,
  // the second gets false and raises no event. The flag is shared because each handler holds its
  // own copy of this lambda.
  auto finish = [onAdClosed, answered](bool success) {
    if (*answered) return false;
    *answered = true;
    if (onAdClosed) onAdClosed(success);
    return true;
  };
  ad->OnAdFullScreenContentOpened += [queue, manager, weak, placement] {
    QueueMainThreadExecution(*queue, [manager, weak, placement] {
      if (AdMobManager* m = manager.Get()) {
        m->showingAds = true;
        m->onAOAdDidPresentFullScreenContent.Invoke(placement, weak.lock());
      }
    });
  };
  ad->OnAdFullScreenContentClosed += [queue, manager, weak, placement, finish] {
    QueueMainThreadExecution(*queue, [manager, weak, placement, finish] {
      if (std::shared_ptr<mobile_ads::AppOpenAd> shown = weak.lock()) shown->Destroy();
      AdMobManager* m = manager.Get();
      if (m) m->showingAds = false;
      // finish must stay left of the &&: it answers the caller even when the manager is gone,
      // while the event needs both.
      if (finish(true) && m) m->onAOAdDidDismissFullScreenContent.Invoke(placement, nullptr);
    });
  };
  ad->OnAdFullScreenContentFailed += [queue, manager, weak, placement, finish](mobile_ads::AdError error) {
    QueueMainThreadExecution(*queue, [manager, weak, placement, finish, error] {
      engine::Debug::Log("Failed to present the ad (reason: " + error.Message + ")");
      if (std::shared_ptr<mobile_ads::AppOpenAd> shown = weak.lock()) shown->Destroy();
      AdMobManager* m = manager.Get();
      if (m) m->showingAds = false;
      if (finish(false) && m) m->onAOAdFailedToPresentFullScreenContent.Invoke(placement, nullptr, error);
    });
  };
  ad->OnAdClicked += [queue, manager, weak, placement] {
    QueueMainThreadExecution(*queue, [manager, weak, placement] {
      if (AdMobManager* m = manager.Get()) m->onAOAdUserClickEvent.Invoke(placement, weak.lock());
    });
  };
  ad->OnAdImpressionRecorded += [queue, manager, weak, placement] {
    QueueMainThreadExecution(*queue, [manager, weak, placement] {
      if (AdMobManager* m = manager.Get()) m->onAOAdDidRecordImpression.Invoke(placement, weak.lock());
    });
  };
  ad->OnAdPaid += [queue, manager, weak, placement](mobile_ads::AdValue value) {
    QueueMainThreadExecution(*queue, [manager, weak, placement, value] {
      if (AdMobManager* m = manager.Get()) m->onAOAdPaidEvent.Invoke(placement, weak.lock(), value);
      engine::Debug::Log("Received paid event. (currency: " + value.CurrencyCode + ", value: " + std::to_string(value.Value));
    });
  };
  ad->Show();
}

// Loads one rewarded interstitial and keeps it for ShowInterstitialRewarded. Finished here means
// that an ad is loaded, not that a reward was earned; an ad already held gives that answer without
// a new load.
void AdMobManager::RequestInterstitialRewardedNoShow(Placement placement, RewardDelegate onAdLoaded) {
  if (rewardedInterstitialAd) {
    engine::Debug::Log("Admob Reward Inter: An ads has already been loaded");
    if (onAdLoaded) onAdLoaded(RewardResult(RewardResult::Type::Finished, std::string()));
    return;
  }
  engine::MainThreadQueue* queue = &CaptureMainThreadQueue();
  engine::Ref<AdMobManager> manager = this;
  mobile_ads::MobileAds::Current().LoadRewardedInterstitialAd(
      AdsMediation::CustomMediation::GetAdmobID(placement), mobile_ads::AdRequest{},
      [queue, manager, onAdLoaded](std::shared_ptr<mobile_ads::RewardedInterstitialAd> ad,
                                   std::optional<mobile_ads::LoadAdError> error) {
        QueueMainThreadExecution(*queue, [queue, manager, onAdLoaded, ad, error] {
          AdMobManager* m = manager.Get();
          if (error || !ad || m == nullptr) {
            if (ad) ad->Destroy();
            const std::string message = error ? error->GetMessage() : std::string();
            if (onAdLoaded) onAdLoaded(RewardResult(RewardResult::Type::LoadFailed, message));
            return;
          }
          // Loads can overlap, since the check at the start sees only an ad that has already
          // arrived; the later result replaces the earlier ad.
          if (m->rewardedInterstitialAd) m->rewardedInterstitialAd->Destroy();
          m->rewardedInterstitialAd = ad;
          // Filled by the show; emptied by its first answer, so only that one reaches the caller.
          auto holder = std::make_shared<RewardDelegate>();
          m->m_rewardedInterstitialHolder = holder;
          // Empties the holder before calling, so a callback that leads to another event finds
          // nothing left to call.
          auto answer = [holder](const RewardResult& result) {
            RewardDelegate callback = std::exchange(*holder, nullptr);
            if (callback) callback(result);
          };
          ad->OnAdFullScreenContentFailed += [queue, answer](mobile_ads::AdError) {
            QueueMainThreadExecution(*queue, [answer] {
              engine::Debug::LogError("Rewarded interstitial ad has failed to present.");
              answer(RewardResult(RewardResult::Type::LoadFailed, std::string("Rewarded interstitial ad has failed to present.")));
            });
          };
          ad->OnAdFullScreenContentClosed += [queue, answer] {
            QueueMainThreadExecution(*queue, [answer] {
              engine::Debug::Log("Rewarded Interstitial Ads was dismissed");
              answer(RewardResult(RewardResult::Type::Canceled, std::string("Rewarded Interstitial Ads was dismissed")));
            });
          };
          ad->OnAdPaid += [queue](mobile_ads::AdValue) {
            QueueMainThreadExecution(*queue, [] { engine::Debug::Log("Rewarded interstitial ad has received a paid event."); });
          };
          if (onAdLoaded) onAdLoaded(RewardResult(RewardResult::Type::Finished, std::string()));
        });
      });
}

void AdMobManager::ShowInterstitialRewarded(Placement, RewardDelegate onAdClosed) {
  if (!rewardedInterstitialAd) {
    const char* message = "Admob Rewarded Inter Ads: No loaded ads. An ads has to be loaded before being showed";
    engine::Debug::LogError(message);
    if (onAdClosed) onAdClosed(RewardResult(RewardResult::Type::LoadFailed, std::string(message)));
    return;
  }
  // Filling the holder made at load time connects the caller to this ad's closed and failed
  // handlers, and the reward callback shares it. If the reward is handled first, it answers
  // Finished and the close that follows finds the holder empty.
  adsInterstitialRewardedCallback = m_rewardedInterstitialHolder ? m_rewardedInterstitialHolder : std::make_shared<RewardDelegate>();
  *adsInterstitialRewardedCallback = std::move(onAdClosed);
  m_rewardedInterstitialHolder = nullptr;
  // Given up before Show, so one load serves one show: a second call reports LoadFailed until
  // another ad has loaded.
  std::shared_ptr<mobile_ads::RewardedInterstitialAd> ad = std::exchange(rewardedInterstitialAd, nullptr);
  engine::MainThreadQueue* queue = &CaptureMainThreadQueue();
  std::shared_ptr<RewardDelegate> holder = adsInterstitialRewardedCallback;
  ad->Show([queue, holder](mobile_ads::Reward) {
    QueueMainThreadExecution(*queue, [holder] {
      engine::Debug::Log("Rewarded Interstitial show userEarnedReward callback");
      RewardDelegate answer = std::exchange(*holder, nullptr);
      if (answer) answer(RewardResult(RewardResult::Type::Finished, std::string()));
    });
  });
}

}  // namespace Kestrova::AdMob
