#include "platform/simulated_ad_network.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "platform/service_worker.h"

namespace mobile_ads {

namespace {

constexpr const char* kDomain = "com.google.android.gms.ads";
constexpr const char* kAdapterClass = "com.google.ads.mediation.admob.AdMobAdapter";

nlohmann::ordered_json RequestJson(const AdRequest& request) {
  // Starts as an empty object rather than null, so a request without extras is recorded with {}.
  nlohmann::ordered_json extras = nlohmann::ordered_json::object();
  for (const auto& [key, value] : request.Extras) extras[key] = value;
  return {{"keywords", request.Keywords}, {"extras", extras}};
}

const char* KindName(LoadOutcome::Kind kind) {
  switch (kind) {
    case LoadOutcome::Kind::Fill: return "fill";
    case LoadOutcome::Kind::NoFill: return "noFill";
    case LoadOutcome::Kind::NetworkError: return "networkError";
    case LoadOutcome::Kind::InternalError: return "internalError";
    case LoadOutcome::Kind::InvalidRequest: return "invalidRequest";
    case LoadOutcome::Kind::Error: return "error";
    case LoadOutcome::Kind::NeverAnswers: return "neverAnswers";
  }
  return "error";
}

// Only Kind::Error takes its code, domain and message from the outcome; the other failures get
// fixed texts, and InternalError reaches the last line through the default case.
LoadAdError ErrorOf(const LoadOutcome& outcome, const ResponseInfo& response) {
  switch (outcome.kind) {
    case LoadOutcome::Kind::NoFill: return LoadAdError::Make(ErrorCode::NoFill, kDomain, "No fill.", response);
    case LoadOutcome::Kind::NetworkError:
      return LoadAdError::Make(ErrorCode::NetworkError, kDomain, "Network error.", response);
    case LoadOutcome::Kind::InvalidRequest:
      return LoadAdError::Make(ErrorCode::InvalidRequest, kDomain, "Invalid request.", response);
    case LoadOutcome::Kind::Error:
      return LoadAdError::Make(outcome.code, outcome.domain, outcome.message, response);
    default: break;
  }
  return LoadAdError::Make(ErrorCode::InternalError, kDomain, "Internal error.", response);
}

bool IsRewarded(AdFormat format) {
  return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

}  // namespace

// Shared by the ad object, the events still waiting and, during a show, m_showing, so it lives as
// long as the last of them. The ad owns this state, so the link back to it is weak; a strong one
// would keep both alive forever.
struct SimulatedAdNetwork::FullScreenState {
  uint64_t id = 0;
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  ResponseInfo response;
  double loadedAt = 0.0;
  std::weak_ptr<FullScreenAd> ad;
  // Atomic because events check it between handler calls without taking the mutex.
  std::atomic<bool> destroyed{false};
  // Guarded by the network's mutex.
  bool shown = false;
  // A show goes from open to closed and never back, so a timer that comes late finds it closed and
  // does nothing.
  bool open = false;
  bool closed = false;
  bool earnedGiven = false;
  double openedAt = 0.0;
  ShowScript script;
  std::function<void(Reward)> onEarned;
};

// The changing fields have a mutex of their own rather than the network's, so a view can still
// read its response after the network is gone.
struct SimulatedAdNetwork::BannerState {
  uint64_t id = 0;
  std::string adUnitId;
  AdSize size;
  BannerPosition position = BannerPosition::Bottom;
  std::weak_ptr<BannerView> view;
  std::atomic<bool> destroyed{false};
  mutable std::mutex mutex;  // guards what follows
  std::optional<ResponseInfo> response;
  bool loaded = false;
  bool visible = true;
  // Allows one impression for each filled or refreshed ad: a fill or a refresh sets it back to
  // false, and being visible sets it to true.
  bool impressionGiven = false;
  bool collapsible = false;
  uint64_t generation = 0;  // a new load ends the refreshes of the one before
};

namespace {

using Network = SimulatedAdNetwork;

void ClearAdEvents(AdEvents& ad) {
  ad.OnAdPaid.Clear();
  ad.OnAdImpressionRecorded.Clear();
  ad.OnAdClicked.Clear();
  ad.OnAdFullScreenContentOpened.Clear();
  ad.OnAdFullScreenContentClosed.Clear();
}

// What the four full-screen formats share. The network is held weakly, so an ad kept by its owner
// does not keep the network alive; once the network is gone CanShowAd is false and a show does
// nothing.
template <class Base>
class SimFullScreenAd : public Base {
 public:
  SimFullScreenAd(std::weak_ptr<Network> network, std::shared_ptr<Network::FullScreenState> state)
      : m_network(std::move(network)), m_state(std::move(state)) {}

  bool CanShowAd() const override {
    auto network = m_network.lock();
    return network && network->CanShow(*m_state);
  }
  void Destroy() override {
    // Marks the ad destroyed before its handlers are cleared, so a show in progress on the worker
    // stops at its next check. Without a network there is no show to end and the flag alone is
    // enough.
    if (auto network = m_network.lock())
      network->DestroyFullScreen(m_state);
    else
      m_state->destroyed = true;
    // A destroyed ad reports nothing more; letting go of the handlers also frees whatever
    // they hold (often the ad itself).
    ClearAdEvents(*this);
    // ClearAdEvents leaves this handler alone. The this-> is needed because Base is a template
    // parameter, and the compiler would not look for a bare name there.
    this->OnAdFullScreenContentFailed.Clear();
  }
  bool IsDestroyed() const override { return m_state->destroyed; }
  const std::string& GetAdUnitID() const override { return m_state->adUnitId; }
  // Read without a lock: the unit id and the response are filled in before the ad is built and do
  // not change afterwards.
  std::optional<ResponseInfo> GetResponseInfo() const override { return m_state->response; }

 protected:
  void ShowWith(std::function<void(Reward)> onEarned) {
    if (auto network = m_network.lock()) network->Show(m_state, std::move(onEarned));
  }

 private:
  std::weak_ptr<Network> m_network;
  std::shared_ptr<Network::FullScreenState> m_state;
};

class SimInterstitialAd : public SimFullScreenAd<InterstitialAd> {
 public:
  using SimFullScreenAd::SimFullScreenAd;
  void Show() override { ShowWith(nullptr); }
};

class SimAppOpenAd : public SimFullScreenAd<AppOpenAd> {
 public:
  using SimFullScreenAd::SimFullScreenAd;
  void Show() override { ShowWith(nullptr); }
};

class SimRewardedAd : public SimFullScreenAd<RewardedAd> {
 public:
  using SimFullScreenAd::SimFullScreenAd;
  void Show(std::function<void(Reward)> onUserEarnedReward) override { ShowWith(std::move(onUserEarnedReward)); }
};

class SimRewardedInterstitialAd : public SimFullScreenAd<RewardedInterstitialAd> {
 public:
  using SimFullScreenAd::SimFullScreenAd;
  void Show(std::function<void(Reward)> onUserEarnedReward) override { ShowWith(std::move(onUserEarnedReward)); }
};

// A thin handle: the network does the work on the shared state, and once it is gone loading,
// showing and hiding do nothing.
class SimBannerView : public BannerView {
 public:
  SimBannerView(std::weak_ptr<Network> network, std::shared_ptr<Network::BannerState> state)
      : m_network(std::move(network)), m_state(std::move(state)) {}

  void LoadAd(const AdRequest& request) override {
    if (auto network = m_network.lock()) network->LoadBanner(m_state, request);
  }
  void Show() override {
    if (auto network = m_network.lock()) network->SetBannerVisible(m_state, true);
  }
  void Hide() override {
    if (auto network = m_network.lock()) network->SetBannerVisible(m_state, false);
  }
  void Destroy() override {
    // Goes first, while the view is whole: it ends waiting loads and refreshes and tells the
    // display. The handlers are dropped afterwards.
    if (auto network = m_network.lock())
      network->DestroyBanner(m_state);
    else
      m_state->destroyed = true;
    ClearAdEvents(*this);
    OnBannerAdLoaded.Clear();
    OnBannerAdLoadFailed.Clear();
  }
  bool IsDestroyed() const override { return m_state->destroyed; }
  const std::string& GetAdUnitID() const override { return m_state->adUnitId; }
  AdSize GetAdSize() const override { return m_state->size; }
  BannerPosition GetPosition() const override { return m_state->position; }
  std::optional<ResponseInfo> GetResponseInfo() const override {
    // A load is answered on the worker, which may be writing the response at this moment. The
    // value is that of the last fill, since a failed load leaves it as it was.
    std::lock_guard lock(m_state->mutex);
    return m_state->response;
  }

 private:
  std::weak_ptr<Network> m_network;
  std::shared_ptr<Network::BannerState> m_state;
};

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkPolicy& policy, bool manualClock)
    : m_policy(policy), m_manual(manualClock) {
  if (engine::World* world = engine::World::Current()) m_queue = &world->mainThreadQueue();
  if (!m_manual) {
    m_clock = &ServiceClock();
    m_now = m_limit = m_clock->Now();
    m_following = m_clock->Follow(*this);
    m_manual = m_following;
  }
  m_thread = std::thread([this] { Loop(); });
}

SimulatedAdNetwork::~SimulatedAdNetwork() { Shutdown(); }

void SimulatedAdNetwork::Shutdown() {
  if (m_following) {
    m_clock->Unfollow(*this);
    m_following = false;
  }
  std::vector<Event> dropped;
  std::shared_ptr<FullScreenState> showing;
  std::vector<std::shared_ptr<BannerView>> banners;
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_wake.notify_all();
    m_idle.notify_all();
  }
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
  {
    std::lock_guard lock(m_mutex);
    dropped.swap(m_events);
    showing = std::move(m_showing);
    if (showing) showing->onEarned = nullptr;
    m_afterInit.clear();
    m_initDone.clear();
    m_display.reset();
    m_recorder = nullptr;
  }
}

void SimulatedAdNetwork::Loop() {
  std::unique_lock lock(m_mutex);
  while (!m_stopping) {
    const double limit = m_manual ? m_limit : NowLocked();
    auto next = std::min_element(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // A manual clock runs events only while someone advances it, so that an answer never
    // slips in between two frames.
    const bool mayRun = !m_manual || m_advancing;
    if (mayRun && next != m_events.end() && next->due <= limit) {
      Event event = std::move(*next);
      m_events.erase(next);
      if (m_manual) m_now = std::max(m_now, event.due);
      m_running = true;
      lock.unlock();
      event.work();
      event.work = nullptr;
      lock.lock();
      m_running = false;
      ++m_ran;
      m_idle.notify_all();
      continue;
    }
    m_idle.notify_all();
    if (m_manual || next == m_events.end())
      m_wake.wait(lock);
    else
      engine::WaitForClock(*m_clock, m_wake, lock, next->due);
  }
}

double SimulatedAdNetwork::NowLocked() const { return m_manual ? m_now : m_clock->Now(); }

double SimulatedAdNetwork::Now() const {
  std::lock_guard lock(m_mutex);
  return NowLocked();
}

// Uses the same <= as Loop; otherwise AdvanceTo could return with an event left that Loop would
// run, or wait for one it would not. The caller holds m_mutex.
bool SimulatedAdNetwork::AnyDueLocked(double limit) const {
  return std::any_of(m_events.begin(), m_events.end(), [limit](const Event& e) { return e.due <= limit; });
}

void SimulatedAdNetwork::AdvanceTo(double time) {
  if (!m_following) RunDueBy(time);
}

bool SimulatedAdNetwork::CatchUp(double now) { return RunDueBy(now); }

bool SimulatedAdNetwork::RunDueBy(double time) {
  if (!m_manual || std::this_thread::get_id() == m_thread.get_id() || !std::isfinite(time)) return false;
  std::unique_lock lock(m_mutex);
  m_limit = std::max({m_limit, m_now, time});
  const uint64_t before = m_ran;
  if (AnyDueLocked(m_limit)) {
    m_advancing = true;
    m_wake.notify_all();
    m_idle.wait(lock, [this] { return m_stopping || (!m_running && !AnyDueLocked(m_limit)); });
    m_advancing = false;
  }
  m_now = std::max(m_now, m_limit);
  return m_ran != before;
}

void SimulatedAdNetwork::Schedule(double delaySeconds, std::function<void()> work) {
  // Not a number, or less than nothing: at once.
  const double delay = delaySeconds > 0.0 ? std::min(delaySeconds, ServiceWorker::kLongestDelaySeconds) : 0.0;
  std::lock_guard lock(m_mutex);
  if (m_stopping) return;
  m_events.push_back({NowLocked() + delay, m_nextOrder++, std::move(work)});
  m_wake.notify_all();
}

void SimulatedAdNetwork::SetRecorder(std::function<void(nlohmann::ordered_json)> recorder) {
  std::lock_guard lock(m_mutex);
  m_recorder = std::move(recorder);
}

void SimulatedAdNetwork::Record(nlohmann::ordered_json entry) {
  std::function<void(nlohmann::ordered_json)> recorder;
  {
    std::lock_guard lock(m_mutex);
    // Copied out so that the recorder runs without the mutex and may call the network. It runs on
    // whichever thread made the record, so it must cope with both callers' threads and the worker.
    recorder = m_recorder;
  }
  if (recorder) recorder(std::move(entry));
}

void SimulatedAdNetwork::SetDisplay(std::shared_ptr<AdNetworkDisplay> display) {
  std::lock_guard lock(m_mutex);
  m_display = std::move(display);
}

void SimulatedAdNetwork::PostToMain(std::function<void()> action) {
  // With no world at construction there is no queue, and the action is dropped.
  if (m_queue != nullptr) m_queue->Post(std::move(action));
}

void SimulatedAdNetwork::SetOnline(bool online) {
  std::lock_guard lock(m_mutex);
  m_online = online;
}

bool SimulatedAdNetwork::online() const {
  std::lock_guard lock(m_mutex);
  return m_online;
}

void SimulatedAdNetwork::Initialize(std::function<void(InitializationStatus)> done) {
  Record({{"request", "initialize"}});
  bool start = false;
  {
    std::lock_guard lock(m_mutex);
    if (m_init != InitState::Done) {
      if (done) m_initDone.push_back(std::move(done));
      start = m_init == InitState::None;
      if (start) m_init = InitState::Starting;
    }
  }
  if (start) {
    StartInitializing();
    return;
  }
  if (done) {
    Schedule(0.0, [done = std::move(done)] {
      InitializationStatus status;
      status.adapters[kAdapterClass] = {AdapterStatus::State::Ready, "Ready", 0};
      done(status);
    });
  }
}

void SimulatedAdNetwork::StartInitializing() {
  const double seconds = m_policy.InitializationSeconds();
  Schedule(seconds, [this, seconds] {
    std::vector<std::function<void()>> starts;
    std::vector<std::function<void(InitializationStatus)>> dones;
    {
      std::lock_guard lock(m_mutex);
      // Set under the same lock that empties the two lists, so WhenInitialized and Initialize
      // cannot add to a list that nobody will read again.
      m_init = InitState::Done;
      starts.swap(m_afterInit);
      dones.swap(m_initDone);
    }
    InitializationStatus status;
    // Reported in whole milliseconds: 0.25 seconds gives 250.
    status.adapters[kAdapterClass] = {AdapterStatus::State::Ready, "Ready",
                                      static_cast<int>(seconds * 1000.0)};
    Record({{"outcome", "initialize"}, {"status", status.ToString()}});
    // Waiting loads go first, so their events are queued ahead of those that the callbacks
    // schedule.
    for (auto& start : starts) start();
    for (auto& done : dones) done(status);
  });
}

// Runs start at once on the calling thread when initialization is done, otherwise later on the
// worker. A load alone is therefore enough to begin initialization; nobody has to call Initialize.
void SimulatedAdNetwork::WhenInitialized(std::function<void()> start) {
  bool begin = false;
  bool waiting = false;
  {
    std::lock_guard lock(m_mutex);
    if (m_init != InitState::Done) {
      waiting = true;
      m_afterInit.push_back(std::move(start));
      begin = m_init == InitState::None;
      if (begin) m_init = InitState::Starting;
    }
  }
  if (begin) StartInitializing();
  if (!waiting) start();
}

bool SimulatedAdNetwork::initialized() const {
  std::lock_guard lock(m_mutex);
  return m_init == InitState::Done;
}

void SimulatedAdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
  {
    std::lock_guard lock(m_mutex);
    m_configuration = configuration;
  }
  Record({{"request", "setRequestConfiguration"}, {"testDeviceIds", configuration.TestDeviceIds}});
}

RequestConfiguration SimulatedAdNetwork::GetRequestConfiguration() const {
  std::lock_guard lock(m_mutex);
  return m_configuration;
}

void SimulatedAdNetwork::OpenAdInspector(std::function<void(std::optional<AdInspectorError>)> closed) {
  bool ready;
  {
    std::lock_guard lock(m_mutex);
    // Settled at the time of the call: an inspector asked for too early fails even if
    // initialization ends before the answer. Only opens that were ready are counted.
    ready = m_init == InitState::Done;
    if (ready) ++m_inspectorOpens;
  }
  Record({{"request", "openAdInspector"}, {"initialized", ready}});
  Schedule(ready ? m_policy.InspectorSeconds() : 0.0, [this, ready, closed = std::move(closed)] {
    std::optional<AdInspectorError> error;
    if (!ready)
      error = AdInspectorError{ErrorCode::InternalError, kDomain,
                               "The ad inspector cannot open before the Mobile Ads SDK is initialized."};
    Record({{"outcome", "openAdInspector"}, {"error", error ? error->Message : ""}});
    if (closed) closed(error);
  });
}

int SimulatedAdNetwork::adInspectorOpens() const {
  std::lock_guard lock(m_mutex);
  return m_inspectorOpens;
}

// Settles the result when the load is requested, so going offline or online before the answer
// changes nothing. The policy is asked even when its answer is then overruled, and its latency is
// kept in that case too.
LoadOutcome SimulatedAdNetwork::DecideLoad(AdFormat format, const std::string& adUnitId) {
  LoadOutcome outcome = m_policy.NextLoad(format, adUnitId);
  // Silence wins over the other checks: even an empty unit id or being offline gives no answer
  // then. After it, an empty unit id comes before being offline.
  if (outcome.kind == LoadOutcome::Kind::NeverAnswers) return outcome;
  if (adUnitId.empty()) outcome.kind = LoadOutcome::Kind::InvalidRequest;
  else if (!online()) outcome.kind = LoadOutcome::Kind::NetworkError;
  return outcome;
}

ResponseInfo SimulatedAdNetwork::MakeResponse(double latencySeconds) {
  uint64_t id;
  {
    std::lock_guard lock(m_mutex);
    // Responses, full-screen ads and banners draw from one counter, so no two of them share an id.
    id = m_nextId++;
  }
  ResponseInfo info;
  info.ResponseId = "sim-response-" + std::to_string(id);
  info.MediationAdapterClassName = kAdapterClass;
  AdapterResponseInfo adapter;
  adapter.AdapterClassName = kAdapterClass;
  adapter.AdSourceId = "5450213213286189855";
  adapter.AdSourceName = "AdMob Network";
  adapter.AdSourceInstanceId = "0";
  adapter.AdSourceInstanceName = "AdMob (default)";
  adapter.LatencyMillis = static_cast<int64_t>(latencySeconds * 1000.0);
  info.LoadedAdapterResponseInfo = adapter;
  info.AdapterResponseInfoMap.push_back(adapter);
  return info;
}

// Ad is the interface the callback receives, Made the simulated class that is built. The request
// is logged at once, even if it is never answered; done is called on the worker, with an ad or an
// error but not both.
template <class Ad, class Made>
void SimulatedAdNetwork::LoadFullScreen(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                                        LoadCompletion<Ad> done) {
  LoadOutcome outcome = DecideLoad(format, adUnitId);
  double time;
  {
    std::lock_guard lock(m_mutex);
    time = NowLocked();
    m_loads.push_back({format, adUnitId, request, time});
  }
  nlohmann::ordered_json entry = {{"request", "load"}, {"format", AdFormatName(format)}, {"adUnitId", adUnitId}};
  entry.update(RequestJson(request));
  Record(std::move(entry));
  if (outcome.kind == LoadOutcome::Kind::NeverAnswers) {
    Record({{"outcome", "load"}, {"format", AdFormatName(format)}, {"adUnitId", adUnitId}, {"result", "neverAnswers"}});
    return;
  }
  std::weak_ptr<SimulatedAdNetwork> weak = weak_from_this();
  // The latency starts only after initialization: asked at 0, with 0.5 seconds to initialize and a
  // latency of 1, the load is answered at 1.5. The lambda is mutable so that done can be moved on
  // into the event.
  WhenInitialized([this, weak, format, adUnitId, outcome, done = std::move(done)]() mutable {
    Schedule(outcome.latencySeconds, [this, weak, format, adUnitId, outcome, done = std::move(done)] {
      ResponseInfo response = MakeResponse(outcome.latencySeconds);
      nlohmann::ordered_json result = {{"outcome", "load"},
                                       {"format", AdFormatName(format)},
                                       {"adUnitId", adUnitId},
                                       {"result", KindName(outcome.kind)}};
      if (outcome.kind != LoadOutcome::Kind::Fill) {
        // No adapter delivered an ad, so none is named as loaded; the list of adapters tried still
        // has its entry.
        response.LoadedAdapterResponseInfo.reset();
        LoadAdError error = ErrorOf(outcome, response);
        result["code"] = error.GetCode();
        result["message"] = error.GetMessage();
        Record(std::move(result));
        if (done) done(nullptr, error);
        return;
      }
      auto state = std::make_shared<FullScreenState>();
      {
        std::lock_guard lock(m_mutex);
        state->id = m_nextId++;
        // Expiry counts from the answer and not from the request, so a slow load does not shorten
        // the life of the ad.
        state->loadedAt = NowLocked();
      }
      state->format = format;
      state->adUnitId = adUnitId;
      state->response = response;
      auto ad = std::make_shared<Made>(weak, state);
      state->ad = ad;
      result["responseId"] = response.ResponseId;
      Record(std::move(result));
      // The callback gets the only lasting strong reference; if it does not keep the ad, the ad is
      // gone when this event ends.
      if (done) done(ad, std::nullopt);
    });
  });
}

void SimulatedAdNetwork::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                            LoadCompletion<InterstitialAd> done) {
  LoadFullScreen<InterstitialAd, SimInterstitialAd>(AdFormat::Interstitial, adUnitId, request, std::move(done));
}

void SimulatedAdNetwork::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                        LoadCompletion<RewardedAd> done) {
  LoadFullScreen<RewardedAd, SimRewardedAd>(AdFormat::Rewarded, adUnitId, request, std::move(done));
}

void SimulatedAdNetwork::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                                    LoadCompletion<RewardedInterstitialAd> done) {
  LoadFullScreen<RewardedInterstitialAd, SimRewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, request,
                                                                    std::move(done));
}

void SimulatedAdNetwork::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation, const AdRequest& request,
                                       LoadCompletion<AppOpenAd> done) {
  LoadFullScreen<AppOpenAd, SimAppOpenAd>(AdFormat::AppOpen, adUnitId, request, std::move(done));
}

// Tells whether this ad is still good, not whether the screen is free: it can be true while
// another ad is up, and Show then refuses.
bool SimulatedAdNetwork::CanShow(const FullScreenState& state) const {
  const double expiry = m_policy.ExpirySeconds();
  std::lock_guard lock(m_mutex);
  // With an expiry of 3600 seconds, an ad loaded at 100 can be shown at 3699 and no longer at
  // 3700. Show draws the line at the same point.
  return !m_stopping && !state.destroyed && !state.shown && NowLocked() - state.loadedAt < expiry;
}

// Checks the ad, asks the policy for a script, then plays it as events: one to open, one when the
// duration is over. A destroyed ad is ignored silently; a refusal is reported through the failed
// handler, from an event and never inside this call.
void SimulatedAdNetwork::Show(const std::shared_ptr<FullScreenState>& state, std::function<void(Reward)> onEarned) {
  if (state->destroyed) return;
  // The events capture this strong reference, so the ad stays alive for its handlers even if the
  // caller lets go of it during the show.
  std::shared_ptr<FullScreenAd> ad = state->ad.lock();
  if (!ad) return;
  const double expiry = m_policy.ExpirySeconds();
  std::optional<AdError> refusal;
  {
    // The checks go from used to expired to screen taken, and the first that applies is reported.
    // An ad refused as expired with nothing else showing is marked as shown, so a second try
    // reports it as already used.
    std::lock_guard lock(m_mutex);
    if (state->shown)
      refusal = AdError{ErrorCode::AdAlreadyUsed, kDomain, "The ad has already been shown.", nullptr};
    else if (NowLocked() - state->loadedAt >= expiry)
      refusal = AdError{ErrorCode::AdNotReady, kDomain, "The ad is not ready: it has expired.", nullptr};
    else if (m_showing)
      refusal = AdError{ErrorCode::InternalError, kDomain, "Another full-screen ad is already showing.", nullptr};
    // Refused because another ad is up, this one stays good for a later show.
    if (!m_showing || state->shown) state->shown = true;
  }
  Record({{"request", "show"}, {"format", AdFormatName(state->format)}, {"adUnitId", state->adUnitId}});
  if (refusal) {
    Schedule(0.0, [this, state, ad, error = *refusal] {
      if (state->destroyed) return;
      Record({{"outcome", "show"}, {"adUnitId", state->adUnitId}, {"failed", error.Message}});
      ad->OnAdFullScreenContentFailed.Raise(error);
    });
    return;
  }
  ShowScript script = m_policy.NextShow(state->format, state->adUnitId);
  // A failed presentation uses the ad up, since shown is already set, but never takes the screen:
  // m_showing stays free for another ad.
  if (script.presentFails) {
    Schedule(0.0, [this, state, ad, error = script.presentError] {
      if (state->destroyed) return;
      Record({{"outcome", "show"}, {"adUnitId", state->adUnitId}, {"failed", error.Message}});
      ad->OnAdFullScreenContentFailed.Raise(error);
    });
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    state->script = script;
    state->onEarned = std::move(onEarned);
    // The screen counts as taken from here, before the opening event has run, so that a second
    // show cannot get in between.
    m_showing = state;
  }
  Schedule(0.0, [this, state, ad] {
    ShowScript script;
    std::shared_ptr<AdNetworkDisplay> display;
    {
      std::lock_guard lock(m_mutex);
      // The ad may have been destroyed while this event waited; nothing has been paused or
      // displayed yet, so there is nothing to undo.
      if (state->destroyed || state->closed) return;
      state->open = true;
      state->openedAt = NowLocked();
      script = state->script;
      display = m_display;
    }
    if (script.pauseApp) PostToMain([] {
        if (engine::World* world = engine::World::Current()) world->SendApplicationPause(true);
      });
    if (display) {
      FullScreenShowing showing{state->id, state->format, state->adUnitId, script.durationSeconds,
                                IsRewarded(state->format)};
      // The posted action holds the display weakly, so one replaced before the main thread gets to
      // it is not kept alive by it.
      std::weak_ptr<AdNetworkDisplay> weakDisplay = display;
      PostToMain([weakDisplay, showing] {
        if (auto d = weakDisplay.lock()) d->FullScreenOpened(showing);
      });
    }
    Record({{"outcome", "show"}, {"adUnitId", state->adUnitId}, {"opened", true}});
    ad->OnAdFullScreenContentOpened.Raise();
    // Checked again before each handler, because the one before may have destroyed the ad.
    if (script.impression && !state->destroyed) ad->OnAdImpressionRecorded.Raise();
    if (script.paid && !state->destroyed) ad->OnAdPaid.Raise(*script.paid);
    if (script.click && !state->destroyed) ad->OnAdClicked.Raise();
    Schedule(script.durationSeconds, [this, state, ad] {
      bool closeNow;
      {
        std::lock_guard lock(m_mutex);
        if (state->destroyed || state->closed) return;
        // With waitForClose the ad stays up after its duration until CloseShowingAd is called or
        // the ad is destroyed.
        closeNow = !state->script.waitForClose;
      }
      // Comes before the close, so the reward normally precedes the closed handler. With
      // earnAfterClose this call gives nothing and CloseNow asks again.
      Earn(state, state->script, false);
      if (closeNow) CloseNow(state, false);
    });
  });
}

// The reward moment of a show that played to its end; with earnAfterClose it waits for the
// close.
void SimulatedAdNetwork::Earn(const std::shared_ptr<FullScreenState>& state, const ShowScript& script, bool closedEarly) {
  // A player who leaves early gets nothing, and formats without a reward stop here.
  if (!IsRewarded(state->format) || !script.earned || closedEarly) return;
  std::function<void(Reward)> onEarned;
  std::shared_ptr<AdNetworkDisplay> display;
  {
    std::lock_guard lock(m_mutex);
    if (state->destroyed || state->earnedGiven) return;
    if (script.earnAfterClose && !state->closed) return;
    // Claimed under the lock before the handler runs, so a further call cannot give the reward
    // twice.
    state->earnedGiven = true;
    onEarned = state->onEarned;
    display = m_display;
  }
  if (display) {
    std::weak_ptr<AdNetworkDisplay> weakDisplay = display;
    PostToMain([weakDisplay, id = state->id] {
      if (auto d = weakDisplay.lock()) d->FullScreenEarned(id);
    });
  }
  Record({{"outcome", "show"}, {"adUnitId", state->adUnitId}, {"earned", true}});
  if (onEarned) onEarned(Reward{"reward", 1.0});
}

// Ends an open show once, whether its time ran out or the player closed it; later calls return at
// the first check. It frees the screen, resumes the app, tells the display and only then raises
// the closed handler.
void SimulatedAdNetwork::CloseNow(const std::shared_ptr<FullScreenState>& state, bool byPlayer) {
  std::shared_ptr<FullScreenAd> ad = state->ad.lock();
  ShowScript script;
  bool playedThrough;
  std::shared_ptr<AdNetworkDisplay> display;
  {
    std::lock_guard lock(m_mutex);
    if (state->closed || !state->open) return;
    state->closed = true;
    if (m_showing == state) m_showing.reset();
    script = state->script;
    // Opened at 10 with a duration of 5, a close at 13 is early and one at 15 has played through.
    // It matters only with earnAfterClose; otherwise the reward came at the end of the duration,
    // which an early close never reaches.
    playedThrough = NowLocked() - state->openedAt >= script.durationSeconds;
    display = m_display;
  }
  if (script.pauseApp) PostToMain([] {
      if (engine::World* world = engine::World::Current()) world->SendApplicationPause(false);
    });
  if (display) {
    std::weak_ptr<AdNetworkDisplay> weakDisplay = display;
    PostToMain([weakDisplay, id = state->id] {
      if (auto d = weakDisplay.lock()) d->FullScreenClosed(id);
    });
  }
  Record({{"outcome", "show"}, {"adUnitId", state->adUnitId}, {"closed", byPlayer ? "by the player" : "by itself"}});
  // The app and the display have to be told even when the ad object is gone; only its handlers and
  // the reward are skipped.
  if (state->destroyed || !ad) return;
  ad->OnAdFullScreenContentClosed.Raise();
  if (script.earnAfterClose) Earn(state, script, !playedThrough);
}

// True from the moment a show is accepted, slightly before the ad opens.
bool SimulatedAdNetwork::ShowingFullScreenAd() const {
  std::lock_guard lock(m_mutex);
  return m_showing != nullptr;
}

// An id of 0 means whichever ad is showing; another id must match it, so a late request cannot
// close the next ad. True means the close was queued, not that it has happened.
bool SimulatedAdNetwork::CloseShowingAd(uint64_t id) {
  std::shared_ptr<FullScreenState> state;
  {
    std::lock_guard lock(m_mutex);
    if (!m_showing || (id != 0 && m_showing->id != id)) return false;
    state = m_showing;
  }
  std::shared_ptr<FullScreenAd> ad = state->ad.lock();
  Schedule(0.0, [this, state, ad] {
    bool open;
    {
      std::lock_guard lock(m_mutex);
      open = state->open;
    }
    // Asked to close before it had opened: close once it has.
    if (!open) {
      // Show marks the ad as showing before it queues the opening, so a close can slip in ahead of
      // it. Queued again with no delay, the close lands behind the opening.
      Schedule(0.0, [this, state] { CloseNow(state, true); });
      return;
    }
    CloseNow(state, true);
  });
  return true;
}

// Ends the ad without raising any handler. If it was on screen, this does the resuming and the
// display update that CloseNow would have done, since the timers still waiting now return early.
void SimulatedAdNetwork::DestroyFullScreen(const std::shared_ptr<FullScreenState>& state) {
  // The exchange lets only the first of several calls do the work.
  if (state->destroyed.exchange(true)) return;
  bool wasShowing = false;
  ShowScript script;
  std::shared_ptr<AdNetworkDisplay> display;
  {
    std::lock_guard lock(m_mutex);
    // The reward handler often holds the ad; dropping it ends that cycle.
    state->onEarned = nullptr;
    if (m_showing == state) {
      m_showing.reset();
      // An ad accepted but not yet opened has paused nothing and is unknown to the display, so it
      // only gives up its place.
      wasShowing = state->open && !state->closed;
      state->closed = true;
    }
    script = state->script;
    display = m_display;
  }
  Record({{"request", "destroy"}, {"format", AdFormatName(state->format)}, {"adUnitId", state->adUnitId}});
  if (!wasShowing) return;
  if (script.pauseApp) PostToMain([] {
      if (engine::World* world = engine::World::Current()) world->SendApplicationPause(false);
    });
  if (display) {
    std::weak_ptr<AdNetworkDisplay> weakDisplay = display;
    PostToMain([weakDisplay, id = state->id] {
      if (auto d = weakDisplay.lock()) d->FullScreenClosed(id);
    });
  }
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                                 BannerPosition position) {
  auto state = std::make_shared<BannerState>();
  state->adUnitId = adUnitId;
  state->size = size;
  state->position = position;
  // The view's weak pointer to the network is filled only if a shared_ptr owns the network;
  // otherwise its calls would do nothing.
  auto view = std::make_shared<SimBannerView>(weak_from_this(), state);
  state->view = view;
  {
    std::lock_guard lock(m_mutex);
    state->id = m_nextId++;
    // Kept as a strong reference, so the view stays alive when the caller drops its own; Destroy
    // ends its activity.
    m_banners.push_back(view);
  }
  Record({{"request", "createBannerView"},
          {"adUnitId", adUnitId},
          {"width", size.Width},
          {"height", size.Height},
          {"adaptive", size.adaptive},
          {"position", static_cast<int>(position)}});
  return view;
}

void SimulatedAdNetwork::LoadBanner(const std::shared_ptr<BannerState>& state, const AdRequest& request) {
  if (state->destroyed) return;
  LoadOutcome outcome = DecideLoad(AdFormat::Banner, state->adUnitId);
  uint64_t generation;
  {
    std::lock_guard lock(state->mutex);
    // Counted up for every request, so an older load still waiting for its answer is ignored. This
    // holds even if the new load fails or never answers: the banner then stops refreshing until a
    // later load fills.
    generation = ++state->generation;
    auto collapsible = request.Extras.find("collapsible");
    // Only the presence of the key counts, whatever its value.
    state->collapsible = collapsible != request.Extras.end();
  }
  {
    std::lock_guard lock(m_mutex);
    m_loads.push_back({AdFormat::Banner, state->adUnitId, request, NowLocked()});
  }
  nlohmann::ordered_json entry = {{"request", "load"}, {"format", "banner"}, {"adUnitId", state->adUnitId}};
  entry.update(RequestJson(request));
  Record(std::move(entry));
  if (outcome.kind == LoadOutcome::Kind::NeverAnswers) return;
  WhenInitialized([this, state, outcome, generation] {
    Schedule(outcome.latencySeconds, [this, state, outcome, generation] {
      std::shared_ptr<BannerView> view = state->view.lock();
      if (state->destroyed || !view) return;
      {
        std::lock_guard lock(state->mutex);
        if (state->generation != generation) return;
      }
      ResponseInfo response = MakeResponse(outcome.latencySeconds);
      // A failure leaves the earlier response and the loaded flag alone, so an ad that is already
      // up stays up.
      if (outcome.kind != LoadOutcome::Kind::Fill) {
        response.LoadedAdapterResponseInfo.reset();
        LoadAdError error = ErrorOf(outcome, response);
        Record({{"outcome", "load"},
                {"format", "banner"},
                {"adUnitId", state->adUnitId},
                {"result", KindName(outcome.kind)},
                {"code", error.GetCode()},
                {"message", error.GetMessage()}});
        view->OnBannerAdLoadFailed.Raise(error);
        return;
      }
      {
        std::lock_guard lock(state->mutex);
        state->response = response;
        state->loaded = true;
        state->impressionGiven = false;
      }
      Record({{"outcome", "load"}, {"format", "banner"}, {"adUnitId", state->adUnitId}, {"result", "fill"}});
      BannerLoaded(state, generation);
    });
  });
}

// Raises what one loaded (or refreshed) banner ad raises and plans the next refresh.
void SimulatedAdNetwork::BannerLoaded(const std::shared_ptr<BannerState>& state, uint64_t generation) {
  std::shared_ptr<BannerView> view = state->view.lock();
  if (state->destroyed || !view) return;
  NotifyBanner(state);
  // Raised before visibility is read, so a handler that hides or shows the banner here decides
  // whether the impression counts now.
  view->OnBannerAdLoaded.Raise();
  bool impression = false;
  {
    std::lock_guard lock(state->mutex);
    if (state->visible && !state->impressionGiven) impression = state->impressionGiven = true;
  }
  // Paid does not depend on visibility; a hidden banner reports it too, and only its impression
  // waits until it is shown.
  if (std::optional<AdValue> paid = m_policy.BannerPaid(); paid && !state->destroyed) view->OnAdPaid.Raise(*paid);
  if (impression && !state->destroyed) view->OnAdImpressionRecorded.Raise();
  // Planned even if a handler has just started a new load: the old generation makes this refresh
  // end itself when it comes due.
  ScheduleRefresh(state, generation);
}

// A hidden banner does not refresh; it looks again after the next interval.
void SimulatedAdNetwork::ScheduleRefresh(const std::shared_ptr<BannerState>& state, uint64_t generation) {
  const double refresh = m_policy.BannerRefreshSeconds();
  // Zero or a negative interval turns refreshing off. The policy is asked for each plan, so a
  // changed interval takes effect at the next one.
  if (refresh <= 0.0) return;
  Schedule(refresh, [this, state, generation] {
    bool visible;
    {
      std::lock_guard lock(state->mutex);
      if (state->generation != generation) return;
      visible = state->visible;
      // The refreshed ad earns an impression of its own. With an interval of 30, a banner hidden
      // at 30 and shown at 40 refreshes at 60.
      if (visible) state->impressionGiven = false;
    }
    if (state->destroyed) return;
    if (!visible) {
      ScheduleRefresh(state, generation);
      return;
    }
    Record({{"outcome", "refresh"}, {"format", "banner"}, {"adUnitId", state->adUnitId}});
    BannerLoaded(state, generation);
  });
}

void SimulatedAdNetwork::SetBannerVisible(const std::shared_ptr<BannerState>& state, bool visible) {
  if (state->destroyed) return;
  bool impression = false;
  {
    std::lock_guard lock(state->mutex);
    state->visible = visible;
    // Covers an ad that was filled while hidden: the first show gives the impression it still
    // owes, and hiding and showing it again gives no second one.
    if (visible && state->loaded && !state->impressionGiven) impression = state->impressionGiven = true;
  }
  Record({{"request", visible ? "showBanner" : "hideBanner"}, {"adUnitId", state->adUnitId}});
  NotifyBanner(state);
  if (impression) {
    // Sent through an event so that the handler runs on the worker like the others, and not inside
    // the caller's Show or Hide.
    Schedule(0.0, [state] {
      std::shared_ptr<BannerView> view = state->view.lock();
      if (view && !state->destroyed) view->OnAdImpressionRecorded.Raise();
    });
  }
}

void SimulatedAdNetwork::DestroyBanner(const std::shared_ptr<BannerState>& state) {
  if (state->destroyed.exchange(true)) return;
  {
    std::lock_guard lock(state->mutex);
    // Makes waiting refreshes end at their generation check; loads see the destroyed flag first.
    ++state->generation;
  }
  Record({{"request", "destroyBanner"}, {"adUnitId", state->adUnitId}});
  // Comes after the flag is set, so the display receives a snapshot marked as destroyed and can
  // take the banner away.
  NotifyBanner(state);
}

// Sends the display a complete copy of the banner's state after each change. The main thread then
// reads only the copy and needs no banner lock.
void SimulatedAdNetwork::NotifyBanner(const std::shared_ptr<BannerState>& state) {
  std::shared_ptr<AdNetworkDisplay> display;
  {
    std::lock_guard lock(m_mutex);
    display = m_display;
  }
  if (!display) return;
  BannerShowing showing;
  {
    std::lock_guard lock(state->mutex);
    showing = {state->id,     state->adUnitId, state->size,    state->position,
               state->collapsible, state->loaded, state->visible, state->destroyed};
  }
  std::weak_ptr<AdNetworkDisplay> weakDisplay = display;
  PostToMain([weakDisplay, showing] {
    if (auto d = weakDisplay.lock()) d->BannerChanged(showing);
  });
}

// Returns a copy, so the caller can walk through it while the worker and further loads go on. It
// includes loads that failed or were never answered.
std::vector<SimulatedAdNetwork::LoadRecord> SimulatedAdNetwork::loads() const {
  std::lock_guard lock(m_mutex);
  return m_loads;
}

// Destroyed views are in the list as well; check IsDestroyed before using one.
std::vector<std::shared_ptr<BannerView>> SimulatedAdNetwork::bannerViews() const {
  std::lock_guard lock(m_mutex);
  return m_banners;
}

}  // namespace mobile_ads
