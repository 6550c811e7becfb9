/*
 * Runs the game's ad requests over whichever network helpers are installed. Initialize
 * instantiates the helpers and must come before requests; interstitial, app-open and
 * rewarded-interstitial requests then walk the networks in priority order and remember the helper
 * that loaded, and the matching show call goes to that helper. Rewarded ads and banners are passed
 * on to their own managers. Settings, hooks and events are kept per world, while the game clock,
 * the loading and showing flags and the chosen helpers belong to the instance.
 */
#include "ads/ads_manager.h"

#include <string>
#include <typeinfo>
#include <utility>

#include "ads/ad_objects.h"
#include "ads/ads_network_helper.h"
#include "ads/banner_manager.h"
#include "ads/custom_mediation.h"
#include "ads/network_fallback.h"
#include "ads/remote_config_ads_placement.h"
#include "ads/reward_ads_manager.h"
#include "ads/safe_invoke.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace Kestrova::AdsMediation {

namespace {

constexpr const char* kNotInitialized = "AdsManager has not been initialized.";
constexpr const char* kStillLoading = "Previous interstitial request is still loading";
constexpr const char* kAllFailed = "All ad networks load failed";

struct CoreEvents {
  engine::Event<bool> initialized;
  engine::Event<AdPlacement::Type> interLoaded;
  engine::Event<AdPlacement::Type, const std::string&> interLoadFailed;
  engine::Event<AdPlacement::Type, bool> interClosed;
  engine::Event<AdPlacement::Type, const RewardResult&> rewardLoaded;
  engine::Event<AdPlacement::Type, const RewardResult&> rewardClosed;
  engine::Event<AdPlacement::Type> appOpenOpened;
  engine::Event<AdPlacement::Type> appOpenClosed;
};

// Kept outside the AdsManager object so that hooks and settings can be set before an instance
// exists. Both intervals are in seconds of game time.
struct CoreStatics {
  bool initialized = false;
  float timeBetweenAds = 18.0f;
  float timeBetweenAppOpenAds = 5.0f;
  bool loadingActive = false;
  std::function<void(bool)> onToggleLoading;
  AdsManager::HandleOnAdLoadFailed onAdLoadFailed;
  AdsManager::HandleOnShowErrorMessage showErrorMessage;
  std::shared_ptr<CoreEvents> events = std::make_shared<CoreEvents>();
};

engine::WorldLocal<CoreStatics> g_statics;

CoreStatics& Statics() { return g_statics.Get(); }
CoreEvents& Events() { return *Statics().events; }

// Listeners are the game's hooks; one that throws must not cut a request short.
template <class... Args, class... Given>
void Raise(const engine::Event<Args...>& event, Given&&... given) {
  if (event.ListenerCount() == 0) return;
  SafeInvoke([&] { event.Invoke(std::forward<Given>(given)...); });
}

// The helper templates, in the order the networks are looked for.
struct HelperTemplate {
  AD_NETWORK network;
  const char* name;
};
// This order also becomes the default priority: with only the AdMob and IronSource templates
// registered, requests try GoogleAdmob first and IronSource second.
constexpr HelperTemplate kHelperTemplates[] = {
    {AD_NETWORK::GoogleAdmob, "AdmobManager"},
    {AD_NETWORK::FAN, "FacebookAudienceNetworkHelper"},
    {AD_NETWORK::EngineAds, "EngineAdsHelper"},
    {AD_NETWORK::IronSource, "IronSourceHelper"},
    {AD_NETWORK::AppLovinMAX, "KestRes/MAXAdsWrapper"},
};

// Destroying an object marks the object, not its components.
bool Dying(const engine::Component* component) {
  // A null component counts as dying, so callers can pass the result of a reference whose object
  // has gone.
  return component == nullptr || component->IsDestroying() ||
         (component->gameObject() != nullptr && component->gameObject()->IsDestroying());
}

}  // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

bool AdsManager::Initialized() { return Statics().initialized; }

float AdsManager::TIME_BETWEEN_ADS() { return Statics().timeBetweenAds; }
void AdsManager::SetTIME_BETWEEN_ADS(float seconds) { Statics().timeBetweenAds = seconds; }
float AdsManager::TimeBetweenAppOpenAds() { return Statics().timeBetweenAppOpenAds; }
void AdsManager::SetTimeBetweenAppOpenAds(float seconds) { Statics().timeBetweenAppOpenAds = seconds; }
bool AdsManager::LoadingActive() { return Statics().loadingActive; }
AD_NETWORK AdsManager::CurrentAdNetwork() { return CustomMediation::CurrentAdNetwork(); }
void AdsManager::SetCurrentAdNetwork(AD_NETWORK network) { CustomMediation::SetCurrentAdNetwork(network); }

void AdsManager::SetOnToggleLoading(std::function<void(bool)> handler) { Statics().onToggleLoading = std::move(handler); }
void AdsManager::SetOnAdLoadFailed(HandleOnAdLoadFailed handler) { Statics().onAdLoadFailed = std::move(handler); }
void AdsManager::SetShowErrorMessage(HandleOnShowErrorMessage handler) { Statics().showErrorMessage = std::move(handler); }

engine::Event<bool>& AdsManager::OnInitializedEvent() { return Events().initialized; }
engine::Event<AdPlacement::Type>& AdsManager::OnInterAdLoadedEvent() { return Events().interLoaded; }
engine::Event<AdPlacement::Type, const std::string&>& AdsManager::OnInterAdLoadFailedEvent() { return Events().interLoadFailed; }
engine::Event<AdPlacement::Type, bool>& AdsManager::OnInterAdClosedEvent() { return Events().interClosed; }
engine::Event<AdPlacement::Type, const RewardResult&>& AdsManager::OnRewardAdLoadedEvent() { return Events().rewardLoaded; }
engine::Event<AdPlacement::Type, const RewardResult&>& AdsManager::OnRewardAdClosedEvent() { return Events().rewardClosed; }
engine::Event<AdPlacement::Type>& AdsManager::OnAppOpenAdOpened() { return Events().appOpenOpened; }
engine::Event<AdPlacement::Type>& AdsManager::OnAppOpenAdClosed() { return Events().appOpenClosed; }

void AdsManager::OnSingletonAwake() {
  if (initializeAutomatically) Initialize();
}

void AdsManager::Update() {
  if (isDuplicate() || m_paused) return;
  // Pacing is measured on this clock, which stands still while the application is paused: 10
  // seconds of play, a pause and 8 more seconds make 18, just enough for the default interstitial
  // interval.
  _timeInGame += engine::Time::deltaTime();
}

void AdsManager::OnApplicationPause(bool paused) { m_paused = paused; }

void AdsManager::Initialize() {
  // Repeated calls on the same instance stop here, which keeps the no-internet predicate from
  // being added twice and the helpers from being created again.
  if (isDuplicate() || m_initializedHere) return;
  // Another instance has already set up this world, so this one must not create a second set of
  // helpers.
  if (Statics().initialized && InstanceIfExists() != this) return;
  m_initializedHere = true;
  m_noAds.push_back(&AdsManager::HasNoInternet);

  defaultAdsNetworkHelpers.clear();
  defaultAdsNetworkPriority.clear();
  engine::Resources& resources = engine::World::Get().resources();
  for (const HelperTemplate& entry : kHelperTemplates) {
    // A missing template just means that the network is not installed; it gets no helper and no
    // place in the default priority.
    if (!resources.HasTemplate(entry.name)) {
      if (entry.network == AD_NETWORK::GoogleAdmob) engine::Debug::Log("AdmobManager not found in Resources");
      continue;
    }
    engine::GameObject* root = engine::Instantiate(engine::Resources::Load<engine::Template>(entry.name));
    if (root == nullptr) continue;
    // Helpers hold loaded ads and pending callbacks, so they have to survive scene changes.
    engine::DontDestroyOnLoad(root);
    // The new helper may have removed itself while it was being instantiated because a copy was
    // already running; that copy is used instead.
    IAdsNetworkHelper* helper = LiveCopyOf(root->GetComponentInChildren<IAdsNetworkHelper>(true));
    if (helper == nullptr) {
      engine::Debug::LogError(std::string("The template '") + entry.name + "' carries no ads network helper.");
      continue;
    }
    m_helpers[entry.network] = helper;
    TrackHelper(helper);
    defaultAdsNetworkHelpers.push_back(helper);
    // Filled in step with defaultAdsNetworkHelpers, so the same index means the same network in
    // both lists.
    defaultAdsNetworkPriority.push_back(entry.network);
  }
  // The working list starts as a copy; helpers added later through AddNetworkHelper go into it and
  // leave the default list as it was.
  adsNetworkHelpers = defaultAdsNetworkHelpers;

  _rewardAdsManager = std::make_unique<RewardAdsManager>(this);
  _bannerManager = std::make_unique<BannerManager>(this);

  // Set after both managers exist and before the event, so a listener that requests an ad right
  // away is not turned down as uninitialized.
  Statics().initialized = true;
  Raise(Events().initialized, true);
}

// Returns the helper itself while it is alive or when it is not an engine component. Otherwise it
// searches for a live object of exactly the same class, and gives null when there is none, which
// makes Initialize log the problem and skip the network.
IAdsNetworkHelper* AdsManager::LiveCopyOf(IAdsNetworkHelper* helper) {
  auto* component = dynamic_cast<engine::Component*>(helper);
  if (component == nullptr || !Dying(component)) return helper;
  // A helper that keeps one live copy removes a new one at once; the copy already running
  // is the helper then.
  for (IAdsNetworkHelper* candidate : engine::FindObjectsOfType<IAdsNetworkHelper>(true)) {
    auto* other = dynamic_cast<engine::Component*>(candidate);
    if (other != nullptr && !Dying(other) && typeid(*candidate) == typeid(*helper)) return candidate;
  }
  return nullptr;
}

// Helpers are stored as plain pointers, so a separate engine reference is kept to notice when one
// is destroyed. A helper that is not a component cannot be followed this way.
void AdsManager::TrackHelper(IAdsNetworkHelper* helper) {
  if (auto* component = dynamic_cast<engine::Component*>(helper)) m_helperRefs[helper] = engine::Ref<engine::Component>(component);
}

// The pointer serves only as a map key and is not dereferenced, so the question may be asked about
// a helper that has already been destroyed.
bool AdsManager::HelperAlive(IAdsNetworkHelper* helper) const {
  if (helper == nullptr) return false;
  auto it = m_helperRefs.find(helper);
  // Helpers without a tracked reference count as alive; whoever added such a helper must keep it
  // valid for as long as it can be used here.
  if (it == m_helperRefs.end()) return true;
  return !Dying(it->second.Get());
}

std::vector<IAdsNetworkHelper*> AdsManager::LiveNetworkHelpers() const {
  std::vector<IAdsNetworkHelper*> live;
  for (IAdsNetworkHelper* helper : adsNetworkHelpers)
    if (HelperAlive(helper)) live.push_back(helper);
  return live;
}

// Ads are held back when the core is not initialized, when one of the no-ads predicates says so,
// or when the placement is hidden by configuration. Initialize adds the connectivity check as a
// predicate, so being offline refuses a request before a network is asked.
bool AdsManager::DoNotShowAds(AdPlacement::Type placement) {
  if (!Initialized()) {
    engine::Debug::LogError(kNotInitialized);
    return true;
  }
  for (const NoAdsDelegate& predicate : m_noAds) {
    if (predicate && predicate()) return true;
  }
  return IsAdsHiddenRemoteConfig(placement);
}

bool AdsManager::IsAdsHiddenRemoteConfig(AdPlacement::Type placement) {
  // Without the hook no placement is hidden.
  return configPlacementHideAds ? configPlacementHideAds(placement) : false;
}

bool AdsManager::HasNoInternet() {
  return engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
}

IAdsNetworkHelper* AdsManager::GetAdsNetworkHelper(AD_NETWORK network) {
  IAdsNetworkHelper* helper = nullptr;
  switch (network) {
    case AD_NETWORK::EngineAds:
    case AD_NETWORK::FAN:
    case AD_NETWORK::GoogleAdmob:
    case AD_NETWORK::IronSource:
    case AD_NETWORK::AppLovinMAX: {
      auto it = m_helpers.find(network);
      // A helper that was destroyed is treated like one that was never installed, and the caller
      // gets null.
      if (it != m_helpers.end() && HelperAlive(it->second)) helper = it->second;
      break;
    }
    default:
      break;
  }
  if (helper == nullptr) {
    engine::Debug::LogError(std::string("Reference to ads Helper of ") + AdNetworkName(network) +
                            " is null. Check if the ad network was included in switch/case or its gameObject was "
                            "instantiated correctly.");
  }
  return helper;
}

void AdsManager::AddNetworkHelper(AD_NETWORK network, IAdsNetworkHelper* helper) {
  if (helper == nullptr) return;
  TrackHelper(helper);
  // A live helper keeps its network; a newcomer takes over only an empty place or one whose helper
  // has died. It joins the working list in either case, but the default priority is not extended,
  // so a network missing there is tried only if the placement's configured order names it.
  if (m_helpers.find(network) == m_helpers.end() || !HelperAlive(m_helpers[network])) m_helpers[network] = helper;
  adsNetworkHelpers.push_back(helper);
}

std::vector<AD_NETWORK> AdsManager::GetAdsNetworkPriority(AdPlacement::Type placement) {
  if (configPlacementAdsNetworkPriority) {
    // No value from the hook means the default order. An empty list is a value and is returned as
    // it is, which leaves the request without a network to try.
    if (std::optional<std::vector<AD_NETWORK>> order = configPlacementAdsNetworkPriority(placement)) return *order;
  }
  return defaultAdsNetworkPriority;
}

// --- Interstitials -------------------------------------------------------------------------

void AdsManager::RequestInterstitialNoShow(AdPlacement::Type placement, InterstitialDelegate onAdLoaded, bool showLoading) {
  if (DoNotShowAds(placement)) {
    SafeInvoke(onAdLoaded, false);
    return;
  }
  // One interstitial walk runs at a time. A second request is refused at once and, unlike one
  // refused by DoNotShowAds, also raises the load-failed event.
  if (isLoadingInterstitial) {
    engine::Debug::LogWarning(kStillLoading);
    SafeInvoke(onAdLoaded, false);
    Raise(Events().interLoadFailed, placement, std::string(kStillLoading));
    return;
  }
  if (showLoading) ToggleLoading(true);
  // Set before the walk starts, because a walk that finishes immediately clears the flag in its
  // finish step.
  isLoadingInterstitial = true;

  auto walk = std::make_shared<NetworkFallback<bool>>();
  walk->order = GetAdsNetworkPriority(placement);
  walk->pollSeconds = 0.05f;
  walk->helperOf = [this](AD_NETWORK network) { return GetAdsNetworkHelper(network); };
  walk->start = [placement, showLoading](IAdsNetworkHelper* helper, AD_NETWORK, NetworkFallback<bool>::Reply reply) {
    // showLoading travels down to the network as well: the AdMob wrapper arms its load time-out
    // only for requests made with the overlay up.
    helper->RequestInterstitialNoShow(placement, [reply](bool ok) { reply(ok); }, showLoading);
  };
  // The first network that loads an ad ends the walk; a false answer moves on to the next one.
  walk->endsWalk = [](const bool& ok) { return ok; };
  walk->finish = [this, placement, onAdLoaded, showLoading](const std::optional<bool>& answer, IAdsNetworkHelper* helper) {
    // No value means that no network gave an answer, which counts as a failed load.
    const bool success = answer.value_or(false);
    // Must come before onAdLoaded, since RequestAndShowInterstitial shows the ad from inside that
    // callback and needs the helper by then.
    if (success) currentInterAdsHelper = helper;
    SafeInvoke(onAdLoaded, success);
    if (success) {
      Raise(Events().interLoaded, placement);
    } else {
      Raise(Events().interLoadFailed, placement, std::string(kAllFailed));
    }
    // Cleared only after the callback and the events, so a request made from within them is
    // refused as still loading. RequestAndShowInterstitial leaves its reload in m_reloadAfterLoad
    // for this reason.
    isLoadingInterstitial = false;
    if (showLoading) ToggleLoading(false);
    // The stored placement is taken out before the request is made, so one postponed reload runs
    // once. It uses no callback and no overlay.
    if (std::optional<AdPlacement::Type> reload = std::exchange(m_reloadAfterLoad, std::nullopt)) {
      RequestInterstitialNoShow(*reload, nullptr, false);
    }
  };
  StartNetworkFallback(*this, walk);
}

void AdsManager::ShowInterstitial(AdPlacement::Type placement, InterstitialDelegate onAdClosed) {
  if (DoNotShowAds(placement)) {
    SafeInvoke(onAdClosed, false);
    return;
  }
  // The remembered helper is missing if no load has succeeded yet, and it may also have been
  // destroyed since the load.
  if (!HelperAlive(currentInterAdsHelper)) {
    engine::Debug::LogError("currentAdsHelper is null due to all ads failed to load");
    SafeInvoke(onAdClosed, false);
    return;
  }
  showingInterstitial = true;
  // The close can arrive long after this call, so the callback checks whether the core still
  // exists. The caller and the event listeners are told even if it does not.
  engine::Ref<AdsManager> self(this);
  // Only the first answer counts; a network that reports both a failure and a close would
  // otherwise notify the caller twice.
  auto answered = std::make_shared<bool>(false);
  currentInterAdsHelper->ShowInterstitial(placement, [self, answered, placement, onAdClosed](bool success) {
    if (*answered) return;
    *answered = true;
    if (AdsManager* core = self.Get()) core->showingInterstitial = false;
    SafeInvoke(onAdClosed, success);
    Raise(Events().interClosed, placement, success);
  });
  // The gap runs from the moment the show was started, not from its close, and regardless of how
  // the show ends.
  timeLastShowInterstitial = _timeInGame;
}

// Checks pacing, loads, shows, and after a successful show loads the next ad quietly in the
// background. Refused or failed attempts also answer onAdClosed with false, so a caller that waits
// only for the close can always carry on after them.
void AdsManager::RequestAndShowInterstitial(AdPlacement::Type placement, AdRequestOption option) {
  if (!HasEnoughTimeBetweenInterstitial(placement)) {
    SafeInvoke(option.onAdLoaded, false);
    SafeInvoke(option.onAdClosed, false);
    return;
  }
  engine::Ref<AdsManager> self(this);
  InterstitialDelegate onAdClosed = option.onAdClosed;
  InterstitialDelegate onAdLoaded = option.onAdLoaded;
  RequestInterstitialNoShow(
      placement,
      [self, placement, onAdLoaded, onAdClosed](bool ok) {
        SafeInvoke(onAdLoaded, ok);
        AdsManager* core = self.Get();
        if (!ok || core == nullptr) {
          SafeInvoke(onAdClosed, false);
          return;
        }
        core->ShowInterstitial(placement, [self, placement, onAdClosed](bool shown) {
          SafeInvoke(onAdClosed, shown);
          // Nothing is reloaded after a failed show.
          if (!shown) return;
          AdsManager* again = self.Get();
          if (again == nullptr) return;
          // A show that closed inside the load's own answer would find that load still
          // running; the reload then starts as soon as that load has ended.
          if (again->isLoadingInterstitial) {
            again->m_reloadAfterLoad = placement;
          } else {
            again->RequestInterstitialNoShow(placement, nullptr, false);
          }
        });
      },
      option.showLoading);
}

// Gives the seconds required between interstitials for a placement. The placement's own value wins
// if it is above zero: with a default of 18, a value of 30 gives 30, while 0 or a negative value
// gives 18.
float AdsManager::PacingInterval(AdPlacement::Type placement) {
  float interval = TIME_BETWEEN_ADS();
  std::optional<float> own;
  if (configPlacementTimeBetweenShow) {
    // Once the hook is set it decides alone; the remote configuration is not consulted even if the
    // hook's value turns out to be unusable.
    own = configPlacementTimeBetweenShow(placement);
  } else if (RemoteConfigAdsPlacement* config = RemoteConfigAdsPlacement::instance()) {
    if (const RemoteConfigAdsPlacementData* entry = config->GetPlacementConfigData(placement)) own = entry->timeBetweenShow;
  } else {
    engine::Debug::LogError("Config for placement " + placement.ToString() + " not found");
  }
  if (own && *own > 0.0f) interval = *own;
  return interval;
}

bool AdsManager::HasEnoughTimeBetweenInterstitial(std::optional<AdPlacement::Type> placement) {
  const float interval = placement ? PacingInterval(*placement) : TIME_BETWEEN_ADS();
  // Reaching the interval exactly is enough: at game time 100 with the last show at 82 and an
  // interval of 18, the next ad may be shown.
  return _timeInGame - timeLastShowInterstitial >= interval;
}

float AdsManager::GetTimeSinceLastShowInterstitial() { return _timeInGame - timeLastShowInterstitial; }
// Restarts the gap without an ad having been shown.
void AdsManager::ResetTimeLastShowInterstitial() { timeLastShowInterstitial = _timeInGame; }

// --- App-open ads ----------------------------------------------------------------------------

void AdsManager::RequestAppOpenAd(AdPlacement::Type placement, InterstitialDelegate onAdLoaded, bool showLoading) {
  if (DoNotShowAds(placement)) {
    SafeInvoke(onAdLoaded, false);
    return;
  }
  // A showing ad does not block the request; this is only logged.
  if (showingAppOpenAd) engine::Debug::Log("An App Open Ad is showing, request an ad now could cause error.");
  if (showLoading) ToggleLoading(true);
  // Unlike interstitials, app-open loads may overlap, so they are counted. With two running, the
  // first to finish leaves the count at 1 and isLoadingAppOpenAd stays true until the second is
  // done.
  ++m_appOpenLoads;
  isLoadingAppOpenAd = true;

  auto walk = std::make_shared<NetworkFallback<RewardResult>>();
  walk->order = GetAdsNetworkPriority(placement);
  walk->pollSeconds = 0.05f;
  walk->helperOf = [this](AD_NETWORK network) { return GetAdsNetworkHelper(network); };
  walk->start = [placement](IAdsNetworkHelper* helper, AD_NETWORK, NetworkFallback<RewardResult>::Reply reply) {
    helper->RequestAppOpenAd(placement, [reply](RewardResult result) { reply(std::move(result)); });
  };
  // For a load, Finished means that an ad is ready, not that it was watched.
  walk->endsWalk = [](const RewardResult& r) { return r.type == RewardResult::Type::Finished; };
  walk->finish = [this, onAdLoaded, showLoading](const std::optional<RewardResult>& answer, IAdsNetworkHelper* helper) {
    const bool success = answer && answer->type == RewardResult::Type::Finished;
    if (success) currentAppOpenAdsHelper = helper;
    // Runs before the count is lowered, so isLoadingAppOpenAd is still true inside this callback.
    SafeInvoke(onAdLoaded, success);
    if (m_appOpenLoads > 0) --m_appOpenLoads;
    isLoadingAppOpenAd = m_appOpenLoads > 0;
    if (showLoading) ToggleLoading(false);
  };
  StartNetworkFallback(*this, walk);
}

void AdsManager::ShowAppOpenAd(AdPlacement::Type placement, InterstitialDelegate onAdClosed) {
  // An app-open ad must not cover another full-screen ad or the loading overlay, and it has its
  // own interval, separate from that of interstitials.
  bool canShow = !DoNotShowAds(placement) && HasEnoughTimeBetweenAppOpenAd() && !showingAppOpenAd && !showingRewardAd &&
                 !showingInterstitial && !LoadingActive();
  // Looked at only when the other conditions allow a show, so an ordinary refusal does not log an
  // error.
  if (canShow && !HelperAlive(currentAppOpenAdsHelper)) {
    engine::Debug::LogError("Show Open Ad failed. No Admob Helper.");
    canShow = false;
  }
  if (!canShow) {
    SafeInvoke(onAdClosed, false);
    // A refused show raises the closed event without an opened event before it, so listeners
    // cannot rely on the two coming in pairs.
    Raise(Events().appOpenClosed, placement);
    return;
  }
  // Set before the event, so a listener that asks for another app-open ad is refused instead of
  // starting a second show.
  showingAppOpenAd = true;
  Raise(Events().appOpenOpened, placement);
  engine::Ref<AdsManager> self(this);
  auto answered = std::make_shared<bool>(false);
  currentAppOpenAdsHelper->ShowAppOpenAd(placement, [self, answered, placement, onAdClosed](bool success) {
    if (*answered) return;
    *answered = true;
    if (AdsManager* core = self.Get()) core->showingAppOpenAd = false;
    SafeInvoke(onAdClosed, success);
    Raise(Events().appOpenClosed, placement);
  });
  timeLastShowAppOpenAd = _timeInGame;
}

bool AdsManager::HasEnoughTimeBetweenAppOpenAd() {
  return _timeInGame - timeLastShowAppOpenAd >= TimeBetweenAppOpenAds();
}

// --- Rewarded interstitials --------------------------------------------------------------------

void AdsManager::RequestInterstitialRewardedNoShow(AdPlacement::Type placement, RewardDelegate onAdLoaded, bool showLoading) {
  // Only the configured hiding is checked here; the initialization check and the no-ads predicates
  // of DoNotShowAds are not applied.
  if (IsAdsHiddenRemoteConfig(placement)) {
    SafeInvoke(onAdLoaded, RewardResult(RewardResult::Type::LoadFailed, "This Ads has been disabled"));
    return;
  }
  if (showLoading) ToggleLoading(true);
  auto walk = std::make_shared<NetworkFallback<RewardResult>>();
  walk->order = GetAdsNetworkPriority(placement);
  walk->pollSeconds = 0.05f;
  walk->helperOf = [this](AD_NETWORK network) { return GetAdsNetworkHelper(network); };
  walk->start = [placement](IAdsNetworkHelper* helper, AD_NETWORK, NetworkFallback<RewardResult>::Reply reply) {
    helper->RequestInterstitialRewardedNoShow(placement, [reply](RewardResult result) { reply(std::move(result)); });
  };
  // Canceled ends the walk as well, so after a cancel no further network is tried; only a failed
  // load leads to the next one.
  walk->endsWalk = [](const RewardResult& r) {
    return r.type == RewardResult::Type::Finished || r.type == RewardResult::Type::Canceled;
  };
  walk->finish = [this, onAdLoaded, showLoading](const std::optional<RewardResult>& answer, IAdsNetworkHelper* helper) {
    // If no network answered, the caller still gets a result: LoadFailed without a message.
    RewardResult result = answer.value_or(RewardResult(RewardResult::Type::LoadFailed, std::nullopt));
    if (result.type == RewardResult::Type::Finished) currentRewardInterAdsHelper = helper;
    // The overlay goes down before the callback here, so a caller that shows the ad from it is not
    // covered by the loading screen.
    if (showLoading) ToggleLoading(false);
    SafeInvoke(onAdLoaded, result);
  };
  StartNetworkFallback(*this, walk);
}

void AdsManager::ShowInterstitialRewarded(AdPlacement::Type placement, RewardDelegate onAdClosed) {
  if (!HelperAlive(currentRewardInterAdsHelper)) {
    engine::Debug::LogError("currentRewardInterAdsHelper is null due to all ads failed to load");
    SafeInvoke(onAdClosed, RewardResult(RewardResult::Type::LoadFailed, std::string()));
    return;
  }
  // Guards the caller against a second answer. No showing flag, pacing time or event is involved
  // in this kind of ad.
  auto answered = std::make_shared<bool>(false);
  currentRewardInterAdsHelper->ShowInterstitialRewarded(placement, [answered, onAdClosed](RewardResult result) {
    if (*answered) return;
    *answered = true;
    SafeInvoke(onAdClosed, result);
  });
}

// --- Rewarded ads ----------------------------------------------------------------------------

void AdsManager::Reward(AdPlacement::Type placement, RewardDelegate onFinish) {
  // Static entry point, so it has to cope with a world that has no instance; the caller then
  // receives LoadFailed with the reason.
  AdsManager* core = InstanceIfExists();
  if (core == nullptr || !Initialized() || core->_rewardAdsManager == nullptr) {
    engine::Debug::LogError(kNotInitialized);
    SafeInvoke(onFinish, RewardResult(RewardResult::Type::LoadFailed, std::string(kNotInitialized)));
    return;
  }
  core->_rewardAdsManager->Reward(placement, std::move(onFinish));
}

void AdsManager::Reward(BoolDelegate onFinish, AdPlacement::Type placement) {
  RewardDelegate adapter;
  // An empty callback leaves the adapter empty too; wrapping it would make the reward manager see
  // a usable delegate that throws when called.
  if (onFinish) adapter = [onFinish](RewardResult result) { onFinish(result.IsFinished()); };
  Reward(placement, std::move(adapter));
}

void AdsManager::RequestRewardAd(AdPlacement::Type placement, RewardDelegate onFinish, bool showLoading) {
  if (!Initialized() || _rewardAdsManager == nullptr) {
    engine::Debug::LogError(kNotInitialized);
    SafeInvoke(onFinish, RewardResult(RewardResult::Type::LoadFailed, std::string(kNotInitialized)));
    return;
  }
  _rewardAdsManager->RequestRewardAd(placement, std::move(onFinish), showLoading);
}

float AdsManager::GetTimeSinceLastShowRewardAd() {
  // Without a reward manager the last show is placed far in the past, so the elapsed time comes
  // out large: at game time 20 the result is 10019.
  const float last = _rewardAdsManager ? _rewardAdsManager->TimeLastShowRewardAd() : -9999.0f;
  return _timeInGame - last;
}

// --- Banners -----------------------------------------------------------------------------------

void AdsManager::RequestBanner(AdPlacement::Type placement, std::optional<BannerTransform> transform, BannerLoadDelegate onAdLoaded) {
  // The banner manager is made in Initialize, so its absence means that the core is not ready; the
  // caller gets false and a null banner.
  if (_bannerManager == nullptr) {
    engine::Debug::LogError(kNotInitialized);
    SafeInvoke(onAdLoaded, false, std::shared_ptr<BannerAdObject>());
    return;
  }
  _bannerManager->RequestBanner(placement, std::move(transform), std::move(onAdLoaded));
}

void AdsManager::ShowBanner(AdPlacement::Type placement, BoolDelegate onAdLoaded) {
  ShowBanner(placement, std::nullopt, std::move(onAdLoaded));
}

void AdsManager::ShowBanner(AdPlacement::Type placement, std::optional<BannerTransform> transform, BoolDelegate onAdLoaded) {
  if (_bannerManager == nullptr) {
    engine::Debug::LogError(kNotInitialized);
    SafeInvoke(onAdLoaded, false);
    return;
  }
  _bannerManager->ShowBanner(placement, std::move(transform), std::move(onAdLoaded));
}

void AdsManager::HideBanner() {
  // Hiding or destroying banners before Initialize does nothing and logs nothing, as there can be
  // no banner yet.
  if (_bannerManager) _bannerManager->HideBanner();
}
void AdsManager::HideBanner(AdPlacement::Type placement) {
  if (_bannerManager) _bannerManager->HideBanner(placement);
}
void AdsManager::DestroyBanner() {
  if (_bannerManager) _bannerManager->DestroyBanner();
}
void AdsManager::DestroyBanner(AdPlacement::Type placement) {
  if (_bannerManager) _bannerManager->DestroyBanner(placement);
}

BannerManager* AdsManager::GetBannerManager() {
  AdsManager* core = InstanceIfExists();
  // Null without an instance, and also before Initialize has run; callers have to check.
  return core != nullptr ? core->_bannerManager.get() : nullptr;
}

std::optional<AdPlacement::Type> AdsManager::CurrentShowingBanner() {
  return _bannerManager ? _bannerManager->CurrentShowingBanner() : std::nullopt;
}

std::optional<BannerTransform> AdsManager::CurrentShowingBannerTransform() {
  return _bannerManager ? _bannerManager->CurrentShowingBannerTransform() : std::nullopt;
}

// --- Overlay and errors ------------------------------------------------------------------------

void AdsManager::ToggleLoading(bool active) {
  CoreStatics& statics = Statics();
  // Recorded even when no hook is set, because ShowAppOpenAd reads it to stay out of the way of
  // the overlay. It is a plain flag, so the most recent call decides.
  statics.loadingActive = active;
  if (statics.onToggleLoading) {
    // The copy keeps the function alive while it runs, even if it installs a different handler
    // through SetOnToggleLoading.
    auto handler = statics.onToggleLoading;
    SafeInvoke(handler, active);
  } else {
    engine::Debug::LogWarning(std::string("Loading overlay should be toggled ") + (active ? "True" : "False") +
                              ". Assign a function to this Action or use Zel library");
  }
}

void AdsManager::ShowError(const RewardResult& msg, const std::string& placementType) {
  // Copied for the same reason as in ToggleLoading: the handler may replace itself during the
  // call.
  auto handler = Statics().showErrorMessage;
  SafeInvoke(handler, msg, placementType);
}

void AdsManager::LogError(const std::optional<std::string>& msg, const std::string& placementType) {
  auto handler = Statics().onAdLoadFailed;
  SafeInvoke(handler, msg, placementType);
}

}  // namespace Kestrova::AdsMediation
