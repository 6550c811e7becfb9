#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_network.h"
#include "ads/ad_placement.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"

namespace Kestrova::AdsMediation {

class BannerAdObject;
class BannerManager;
class IAdsNetworkHelper;
class RewardAdsManager;

// The one door through which the game asks for ads. A screen names a placement and an
// operation and gets exactly one answer per callback it gave, on the main thread: at once,
// inside the call, when the request is refused, else when the work ends. The core paces
// interstitials and app-open ads on its own ad clock (scaled frame time) and walks the
// networks in the order remote configuration gives for the placement; its waits on the
// networks run in real time. One live copy, kept across scene loads; made from the template
// "AdsManager". Static state belongs to the current world.
class AdsManager : public engine::Singleton<AdsManager> {
 public:
  static constexpr const char* kTemplate = "AdsManager";

  using InterstitialDelegate = AdsMediation::InterstitialDelegate;
  using BoolDelegate = AdsMediation::BoolDelegate;
  using NoAdsDelegate = std::function<bool()>;
  using HandleOnAdLoadFailed = std::function<void(const std::optional<std::string>& message, const std::string& placementID)>;
  using HandleOnShowErrorMessage = std::function<void(const RewardResult& message, const std::string& placementID)>;
  using ConfigPlacementHideAds = std::function<bool(AdPlacement::Type placement)>;
  using ConfigPlacementAdsNetworkPriority = std::function<std::optional<std::vector<AD_NETWORK>>(AdPlacement::Type placement)>;

  // Instance(): the live copy, made from the template "AdsManager" when none exists;
  // InstanceIfExists(): the live copy or null.
  static bool Initialized();

  // Settings (static, per world).
  static float TIME_BETWEEN_ADS();                 // 18 until set
  static void SetTIME_BETWEEN_ADS(float seconds);
  static float TimeBetweenAppOpenAds();            // 5 until set
  static void SetTimeBetweenAppOpenAds(float seconds);
  static bool LoadingActive();
  static AD_NETWORK CurrentAdNetwork();
  static void SetCurrentAdNetwork(AD_NETWORK network);

  // The game's hooks (static, per world).
  static void SetOnToggleLoading(std::function<void(bool active)> handler);
  static void SetOnAdLoadFailed(HandleOnAdLoadFailed handler);
  static void SetShowErrorMessage(HandleOnShowErrorMessage handler);

  // Static events; each is raised only when somebody listens.
  static engine::Event<bool>& OnInitializedEvent();
  static engine::Event<AdPlacement::Type>& OnInterAdLoadedEvent();
  static engine::Event<AdPlacement::Type, const std::string&>& OnInterAdLoadFailedEvent();
  static engine::Event<AdPlacement::Type, bool>& OnInterAdClosedEvent();
  static engine::Event<AdPlacement::Type, const RewardResult&>& OnRewardAdLoadedEvent();
  static engine::Event<AdPlacement::Type, const RewardResult&>& OnRewardAdClosedEvent();
  static engine::Event<AdPlacement::Type>& OnAppOpenAdOpened();
  static engine::Event<AdPlacement::Type>& OnAppOpenAdClosed();

  // Start, once per process (per world); a second call does nothing.
  void Initialize();

  // Rules and lookups.
  bool DoNotShowAds(AdPlacement::Type placement);
  bool IsAdsHiddenRemoteConfig(AdPlacement::Type placement);
  static bool HasNoInternet();
  IAdsNetworkHelper* GetAdsNetworkHelper(AD_NETWORK network);
  void AddNetworkHelper(AD_NETWORK network, IAdsNetworkHelper* helper);
  std::vector<AD_NETWORK> GetAdsNetworkPriority(AdPlacement::Type placement);
  std::vector<NoAdsDelegate>& noAds() { return m_noAds; }
  // The remote hooks (set by the placement configuration).
  ConfigPlacementHideAds configPlacementHideAds;
  ConfigPlacementAdsNetworkPriority configPlacementAdsNetworkPriority;
  bool initializeAutomatically = true;  // design-time: the first copy initialises itself
  // Test and tool hook: the placement's own interval (timeBetweenShow); when unset, the live
  // RemoteConfigAdsPlacement's entry is asked.
  std::function<std::optional<float>(AdPlacement::Type placement)> configPlacementTimeBetweenShow;

  // Interstitials.
  void RequestInterstitialNoShow(AdPlacement::Type placement, InterstitialDelegate onAdLoaded, bool showLoading);
  void ShowInterstitial(AdPlacement::Type placement, InterstitialDelegate onAdClosed);
  void RequestAndShowInterstitial(AdPlacement::Type placement, AdRequestOption option);
  bool HasEnoughTimeBetweenInterstitial(std::optional<AdPlacement::Type> placement);
  float GetTimeSinceLastShowInterstitial();
  void ResetTimeLastShowInterstitial();

  // App-open ads.
  void RequestAppOpenAd(AdPlacement::Type placement, InterstitialDelegate onAdLoaded, bool showLoading);
  void ShowAppOpenAd(AdPlacement::Type placement, InterstitialDelegate onAdClosed);
  bool HasEnoughTimeBetweenAppOpenAd();

  // Rewarded interstitials (no placement of the game is of this kind).
  void RequestInterstitialRewardedNoShow(AdPlacement::Type placement, RewardDelegate onAdLoaded, bool showLoading);
  void ShowInterstitialRewarded(AdPlacement::Type placement, RewardDelegate onAdClosed);

  // Rewarded ads: exactly one answer; grant only on Finished. An empty callback is a no-op
  // flow; before Initialize the answer is {LoadFailed, "AdsManager has not been initialized."}.
  static void Reward(AdPlacement::Type placement, RewardDelegate onFinish);
  static void Reward(BoolDelegate onFinish, AdPlacement::Type placement);
  void RequestRewardAd(AdPlacement::Type placement, RewardDelegate onFinish, bool showLoading);
  float GetTimeSinceLastShowRewardAd();

  // Banners.
  void RequestBanner(AdPlacement::Type placement, std::optional<BannerTransform> transform, BannerLoadDelegate onAdLoaded);
  void ShowBanner(AdPlacement::Type placement, BoolDelegate onAdLoaded);
  void ShowBanner(AdPlacement::Type placement, std::optional<BannerTransform> transform, BoolDelegate onAdLoaded);
  void HideBanner();
  void HideBanner(AdPlacement::Type placement);
  void DestroyBanner();
  void DestroyBanner(AdPlacement::Type placement);
  static BannerManager* GetBannerManager();
  std::optional<AdPlacement::Type> CurrentShowingBanner();
  std::optional<BannerTransform> CurrentShowingBannerTransform();

  // Overlay and errors (static). The placement is its decimal text.
  static void ToggleLoading(bool active);
  static void ShowError(const RewardResult& msg, const std::string& placementType);
  static void LogError(const std::optional<std::string>& msg, const std::string& placementType);

  // State the game's hooks read.
  bool ShowingInterstitial() const { return showingInterstitial; }
  void SetShowingInterstitial(bool value) { showingInterstitial = value; }
  bool ShowingRewardAd() const { return showingRewardAd; }
  void SetShowingRewardAd(bool value) { showingRewardAd = value; }
  bool ShowingAppOpenAd() const { return showingAppOpenAd; }
  bool IsLoadingInterstitial() const { return isLoadingInterstitial; }
  bool IsLoadingAppOpenAd() const { return isLoadingAppOpenAd; }
  float TimeInGame() const { return _timeInGame; }
  RewardAdsManager* GetRewardAdsManager() { return _rewardAdsManager.get(); }
  BannerManager* Banners() { return _bannerManager.get(); }  // this copy's; null before Initialize
  const std::vector<IAdsNetworkHelper*>& AdsNetworkHelpers() const { return adsNetworkHelpers; }

  AdsManager();
  ~AdsManager() override;

  // Engine hooks (public so that AddComponent can see which of them the core overrides).
  void OnSingletonAwake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // The helpers the banner operations ask, without those whose object was destroyed.
  std::vector<IAdsNetworkHelper*> LiveNetworkHelpers() const;
  // False for null and for a helper whose object was destroyed.
  bool HelperAlive(IAdsNetworkHelper* helper) const;

 private:
  void TrackHelper(IAdsNetworkHelper* helper);
  static IAdsNetworkHelper* LiveCopyOf(IAdsNetworkHelper* helper);
  float PacingInterval(AdPlacement::Type placement);

  // The core's implementation may add what it needs below.
  bool m_initializedHere = false;
  bool m_paused = false;
  int m_appOpenLoads = 0;
  std::optional<AdPlacement::Type> m_reloadAfterLoad;
  std::map<AD_NETWORK, IAdsNetworkHelper*> m_helpers;  // not owned: helper objects
  std::map<IAdsNetworkHelper*, engine::Ref<engine::Component>> m_helperRefs;
  std::vector<NoAdsDelegate> m_noAds;
  std::vector<IAdsNetworkHelper*> defaultAdsNetworkHelpers;  // not owned: helper objects
  std::vector<IAdsNetworkHelper*> adsNetworkHelpers;         // not owned
  std::vector<AD_NETWORK> defaultAdsNetworkPriority;
  IAdsNetworkHelper* currentInterAdsHelper = nullptr;        // not owned
  IAdsNetworkHelper* currentRewardInterAdsHelper = nullptr;  // not owned
  IAdsNetworkHelper* currentAppOpenAdsHelper = nullptr;      // not owned
  bool isLoadingInterstitial = false;
  bool isLoadingAppOpenAd = false;
  bool showingInterstitial = false;
  bool showingRewardAd = false;
  bool showingAppOpenAd = false;
  float _timeInGame = 0.0f;
  float timeLastShowInterstitial = -9999.0f;
  float timeLastShowAppOpenAd = -9999.0f;
  std::unique_ptr<RewardAdsManager> _rewardAdsManager;
  std::unique_ptr<BannerManager> _bannerManager;
};

}  // namespace Kestrova::AdsMediation
