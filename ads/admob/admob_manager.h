#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_placement.h"
#include "ads/admob/cache_admob_ad.h"
#include "ads/ads_network_helper.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "platform/mobile_ads.h"

namespace engine {
class MainThreadQueue;
}

namespace Kestrova::AdMob {

class BannerWrapper;
class InterstitialWrapper;

// The network helper over the mobile ad SDK. Banners and interstitials go through the two
// wrappers, rewarded and app-open ads through the ad cache; every SDK callback is posted to
// the main thread before anything else happens, so callers and the events below are only
// ever called on the main thread. One live copy, kept across scene loads, made from the
// template "AdmobManager"; a later copy destroys its own object.
class AdMobManager : public engine::Singleton<AdMobManager>, public AdsMediation::IAdsNetworkHelper {
 public:
  static constexpr const char* kTemplate = "AdmobManager";
  // How long a rewarded close without the earned mark waits for a late earn (real seconds).
  static constexpr float kLateEarnGraceSeconds = 1.0f;
  static constexpr float kRewardPollSeconds = 0.1f;

  using Placement = AdPlacement::Type;
  using BannerPtr = std::shared_ptr<mobile_ads::BannerView>;
  using InterPtr = std::shared_ptr<mobile_ads::InterstitialAd>;
  using AppOpenPtr = std::shared_ptr<mobile_ads::AppOpenAd>;
  using RewardedPtr = std::shared_ptr<mobile_ads::RewardedAd>;

  static AdMobManager* instance() { return InstanceIfExists(); }

  // Settings (static, per world), in real seconds.
  static float TIMEOUT_LOADAD();  // 12 until set
  static void SetTIMEOUT_LOADAD(float seconds);
  static float TIMEOUT_LOADREWARDAD();  // 12 until set
  static void SetTIMEOUT_LOADREWARDAD(float seconds);
  static const std::string& appId();
  static const std::string& bannerId();
  static void SetBannerId(const std::string& id);
  static const std::string& interstitialId();
  static const std::string& videoId();

  // Posts to the current world's main-thread queue. Main thread only: SDK callbacks post
  // through the queue their request captured (the overload below).
  static void QueueMainThreadExecution(std::function<void()> action);
  static void QueueMainThreadExecution(engine::MainThreadQueue& queue, std::function<void()> action);
  // The current world's queue, captured on the main thread for callbacks from the SDK's thread.
  static engine::MainThreadQueue& CaptureMainThreadQueue();

  // Prints "{0} load failed, message: {1}" when an error is given.
  static void ShowError(const std::optional<mobile_ads::LoadAdError>& adError, const std::string& prefix);
  static RewardResult CreateLoadFailedMessage(bool timedOut, CacheAdmobAd::AdStatus cacheAdState);
  // Stops the time-outs of rewarded requests that have ended. Each request keeps its own
  // deadline, so a newer request never ends an older one's wait.
  void StopCoTimeoutLoadReward();

  bool showingAds = false;

  BannerWrapper& bannerWrapper();
  InterstitialWrapper& interstitialWrapper();

  // IAdsNetworkHelper.
  void RequestBanner(Placement placement, const AdsMediation::BannerTransform& transform,
                     std::shared_ptr<AdsMediation::BannerAdObject>& adObject, AdsMediation::BannerLoadDelegate onAdLoaded) override;
  void ShowBanner(Placement placement, AdsMediation::InterstitialDelegate onAdLoaded) override;
  void ShowBanner(Placement placement, const AdsMediation::BannerTransform& transform, AdsMediation::InterstitialDelegate onAdLoaded) override;
  void ShowBanner(Placement placement, const AdsMediation::BannerTransform& transform,
                  std::shared_ptr<AdsMediation::BannerAdObject>& adObject, AdsMediation::BannerLoadDelegate onAdLoaded) override;
  void HideBanner() override;
  void HideBanner(Placement placement) override;
  void DestroyBanner() override;
  void DestroyBanner(Placement placement) override;
  void ShowInterstitial(Placement placement, AdsMediation::InterstitialDelegate onAdClosed) override;
  void RequestInterstitialNoShow(Placement placement, AdsMediation::InterstitialDelegate onAdLoaded, bool showLoading) override;
  void RequestInterstitialRewardedNoShow(Placement placement, RewardDelegate onAdLoaded) override;
  void ShowInterstitialRewarded(Placement placement, RewardDelegate onAdClosed) override;
  void Reward(Placement placement, RewardDelegate onFinish) override;
  void RequestRewardAd(Placement placement, RewardDelegate onFinish) override;
  void RequestAppOpenAd(Placement placement, RewardDelegate onAdLoaded) override;
  void ShowAppOpenAd(Placement placement, AdsMediation::InterstitialDelegate onAdClosed) override;

  // Rewarded requests still waiting for an answer.
  int PendingRewardRequests() const;
  bool HasRewardedInterstitial() const { return rewardedInterstitialAd != nullptr; }

  // Events, raised on the main thread; the first argument is the placement.
  engine::Event<Placement> onBannerRequested;
  engine::Event<Placement, const BannerPtr&> onBannerLoaded;
  engine::Event<Placement, const BannerPtr&, const mobile_ads::LoadAdError&> onBannerFailedToLoad;
  engine::Event<Placement, const BannerPtr&, const mobile_ads::AdValue&> onBannerPaidEvent;
  engine::Event<Placement, const BannerPtr&> onBannerUserClick;
  engine::Event<Placement, const BannerPtr&> onBannerShow;
  engine::Event<Placement, const BannerPtr&> onBannerHide;
  // A banner view was destroyed through the wrapper (it shows no more).
  engine::Event<Placement, const BannerPtr&> onBannerDestroyed;
  engine::Event<Placement> onInterstitialRequested;
  engine::Event<Placement, const InterPtr&> onInterstitialLoaded;
  engine::Event<Placement, const InterPtr&, const mobile_ads::LoadAdError&> onInterstitialFailedToLoad;
  engine::Event<Placement, const InterPtr&> onInterstitialOpening;
  engine::Event<Placement, const InterPtr&> onInterstitialImpression;
  engine::Event<Placement, const InterPtr&> onInterstitialClicked;
  engine::Event<Placement, const InterPtr&, const mobile_ads::AdValue&> onInterstitialPaidEvent;
  engine::Event<Placement, const InterPtr&> onInterstitialClosed;
  engine::Event<Placement, const InterPtr&, const mobile_ads::AdError&> onInterstitialFailedToShow;
  engine::Event<Placement> onAOAdRequested;
  engine::Event<Placement, const AppOpenPtr&> onAOAdLoaded;
  engine::Event<Placement, const AppOpenPtr&, const mobile_ads::LoadAdError&> onAOAdFailedToLoad;
  engine::Event<Placement, const AppOpenPtr&> onAOAdBeforePresentFullScreenContent;
  engine::Event<Placement, const AppOpenPtr&> onAOAdDidPresentFullScreenContent;
  engine::Event<Placement, const AppOpenPtr&> onAOAdDidRecordImpression;
  engine::Event<Placement, const AppOpenPtr&> onAOAdUserClickEvent;
  engine::Event<Placement, const AppOpenPtr&, const mobile_ads::AdValue&> onAOAdPaidEvent;
  engine::Event<Placement, const AppOpenPtr&> onAOAdDidDismissFullScreenContent;
  engine::Event<Placement, const AppOpenPtr&, const mobile_ads::AdError&> onAOAdFailedToPresentFullScreenContent;
  engine::Event<Placement> onRewardAdRequested;
  engine::Event<Placement, const RewardedPtr&> onRewardAdLoaded;
  engine::Event<Placement, const RewardedPtr&, const mobile_ads::LoadAdError&> onRewardAdFailedToLoad;
  engine::Event<Placement, const RewardedPtr&> onRewardAdOpening;
  engine::Event<Placement, const RewardedPtr&> onRewardAdDidRecordImpression;
  engine::Event<Placement, const RewardedPtr&> onRewardUserClick;
  engine::Event<Placement, const RewardedPtr&, const mobile_ads::AdValue&> onRewardAdPaidEvent;
  engine::Event<Placement, const RewardedPtr&, const mobile_ads::AdError&> onRewardAdFailedToShow;
  engine::Event<Placement, const RewardedPtr&, const mobile_ads::Reward&> onRewardAdUserEarnReward;
  engine::Event<Placement, const RewardedPtr&> onRewardAdClosed;

  AdMobManager();
  ~AdMobManager() override;

 protected:
  void OnSingletonAwake() override;

 private:
  struct RewardRequest;
  struct RewardShow;

  void StartRequest(AdPlacement::Type placement, RewardDelegate onFinish, bool show);
  void StartRewardTimeout(const std::shared_ptr<RewardRequest>& request);
  void AnswerRewardRequest(const std::shared_ptr<RewardRequest>& request, const RewardResult& result);
  engine::Routine RewardTimeout(std::shared_ptr<RewardRequest> request, float seconds);
  engine::Routine WaitForRewardAd(std::shared_ptr<RewardRequest> request);
  // True when the request has ended (answered or handed to a show).
  bool StepRewardRequest(const std::shared_ptr<RewardRequest>& request);
  void ShowRewardedAd(const std::shared_ptr<RewardRequest>& request, const RewardedPtr& ad);
  void OnRewardShowClosed(const std::shared_ptr<RewardShow>& show);
  void FinishRewardShow(const std::shared_ptr<RewardShow>& show);
  engine::Routine LateEarnGrace(std::shared_ptr<RewardShow> show);
  void EndRewardRequest(const std::shared_ptr<RewardRequest>& request);

  std::unique_ptr<BannerWrapper> _bannerWrapper;
  std::unique_ptr<InterstitialWrapper> _interstitialWrapper;
  std::vector<std::shared_ptr<RewardRequest>> m_rewardRequests;
  std::shared_ptr<mobile_ads::RewardedInterstitialAd> rewardedInterstitialAd;
  // The caller waiting on the running rewarded interstitial show; emptied by its first answer.
  std::shared_ptr<RewardDelegate> adsInterstitialRewardedCallback;
  std::shared_ptr<RewardDelegate> m_rewardedInterstitialHolder;  // the held ad's, until its show
};

}  // namespace Kestrova::AdMob
