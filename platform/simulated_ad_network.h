#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "platform/mobile_ads.h"

namespace engine {
class MainThreadQueue;
}

namespace mobile_ads {

// How one load of one ad ends.
struct LoadOutcome {
  enum class Kind { Fill, NoFill, NetworkError, InternalError, InvalidRequest, Error, NeverAnswers };
  Kind kind = Kind::Fill;
  double latencySeconds = 0.0;
  // Kind::Error answers these as given (any code; empty or very long texts too).
  int code = 0;
  std::string domain;
  std::string message;

  static LoadOutcome Filled(double latency = 0.0) { return Of(Kind::Fill, latency); }
  static LoadOutcome NoFill(double latency = 0.0) { return Of(Kind::NoFill, latency); }
  static LoadOutcome NetworkError(double latency = 0.0) { return Of(Kind::NetworkError, latency); }
  static LoadOutcome InternalError(double latency = 0.0) { return Of(Kind::InternalError, latency); }
  static LoadOutcome InvalidRequest(double latency = 0.0) { return Of(Kind::InvalidRequest, latency); }
  static LoadOutcome Error(int code, std::string domain, std::string message, double latency = 0.0) {
    LoadOutcome outcome = Of(Kind::Error, latency);
    outcome.code = code;
    outcome.domain = std::move(domain);
    outcome.message = std::move(message);
    return outcome;
  }
  static LoadOutcome NeverAnswers() { return Of(Kind::NeverAnswers, 0.0); }
  static LoadOutcome Of(Kind kind, double latency) {
    LoadOutcome outcome;
    outcome.kind = kind;
    outcome.latencySeconds = latency;
    return outcome;
  }
};

// How one show of a full-screen ad plays out, in order: open, impression, paid, click; at
// durationSeconds the reward is earned (rewarded formats) and the ad closes by itself unless
// waitForClose. An ad closed before durationSeconds has passed earns nothing.
struct ShowScript {
  bool presentFails = false;
  AdError presentError{ErrorCode::InternalError, "com.google.android.gms.ads", "The ad failed to present.", nullptr};
  bool impression = true;
  std::optional<AdValue> paid = AdValue{PrecisionType::Precise, 12000, "USD"};
  bool click = false;
  bool earned = true;
  bool earnAfterClose = false;  // the earned callback comes right after the close event
  double durationSeconds = 5.0;
  bool waitForClose = false;    // stays up until closed (CloseShowingAd, the panel's button)
  // The app pauses while the ad is up: World::SendApplicationPause(true) is posted to the
  // main-thread queue on open, false on close.
  bool pauseApp = false;
};

// What decides the network's answers: the fake's scripts or the local stand-in's settings.
// NextLoad and NextShow run where the request is made (usually the main thread); the rest
// on any thread, so implementations read only what does not change meanwhile.
class AdNetworkPolicy {
 public:
  virtual ~AdNetworkPolicy() = default;
  virtual LoadOutcome NextLoad(AdFormat format, const std::string& adUnitId) = 0;
  virtual ShowScript NextShow(AdFormat format, const std::string& adUnitId) = 0;
  virtual double ExpirySeconds() const = 0;
  virtual double BannerRefreshSeconds() const = 0;
  virtual std::optional<AdValue> BannerPaid() const = 0;
  virtual double InitializationSeconds() const = 0;
  virtual double InspectorSeconds() const { return 0.5; }
};

// What a full-screen ad on screen looks like to the panels.
struct FullScreenShowing {
  uint64_t id = 0;
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  double durationSeconds = 0.0;
  bool rewarded = false;
};

struct BannerShowing {
  uint64_t id = 0;
  std::string adUnitId;
  AdSize size;
  BannerPosition position = BannerPosition::Bottom;
  bool collapsible = false;
  bool loaded = false;
  bool visible = false;
  bool destroyed = false;
};

// Shows where the ads are. Every call comes on the main thread, through the queue the
// network captured when it was made.
class AdNetworkDisplay {
 public:
  virtual ~AdNetworkDisplay() = default;
  virtual void FullScreenOpened(const FullScreenShowing& ad) = 0;
  virtual void FullScreenEarned(uint64_t id) = 0;
  virtual void FullScreenClosed(uint64_t id) = 0;
  virtual void BannerChanged(const BannerShowing& banner) = 0;
};

// The simulated ad network both SDK stand-ins run: ad objects, the answers the policy
// decides, and one thread on which every event and completion runs, in the order they fall
// due. With a manual clock time moves only through AdvanceTo (the fake). Otherwise it is the
// world's real clock (the local stand-in): a stepped clock moves the network as it moves, and
// runs every event due by then before the step returns, like AdvanceTo; a clock that runs by
// itself is waited on. Events not yet run when the network ends are dropped; an ad or view
// that outlives its network raises nothing more. No event waits longer than
// ServiceWorker::kLongestDelaySeconds.
class SimulatedAdNetwork : public std::enable_shared_from_this<SimulatedAdNetwork>, private engine::ClockFollower {
 public:
  // Main thread: captures the current world's main-thread queue and real clock (none
  // without a world: the system's steady clock).
  SimulatedAdNetwork(AdNetworkPolicy& policy, bool manualClock);
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  // Joins the thread and drops the events that have not run. The policy is not used after.
  void Shutdown();

  // A manual clock (any thread but the network's): moves it to `time` and returns once every
  // event due by then has run. Does nothing on the world's clock, which moves by itself.
  void AdvanceTo(double time);
  double Now() const;
  std::thread::id threadId() const { return m_thread.get_id(); }

  // Any thread. Runs `work` on the network thread `delaySeconds` after Now().
  void Schedule(double delaySeconds, std::function<void()> work);

  // Requests and outcomes, as JSON objects, from any thread.
  void SetRecorder(std::function<void(nlohmann::ordered_json)> recorder);
  // Main thread.
  void SetDisplay(std::shared_ptr<AdNetworkDisplay> display);
  void SetOnline(bool online);
  bool online() const;

  void Initialize(std::function<void(InitializationStatus)> done);
  bool initialized() const;
  void SetRequestConfiguration(const RequestConfiguration& configuration);
  RequestConfiguration GetRequestConfiguration() const;
  void OpenAdInspector(std::function<void(std::optional<AdInspectorError>)> closed);
  int adInspectorOpens() const;

  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, BannerPosition position);
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, LoadCompletion<InterstitialAd> done);
  void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCompletion<RewardedAd> done);
  void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  LoadCompletion<RewardedInterstitialAd> done);
  void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCompletion<AppOpenAd> done);

  struct LoadRecord {
    AdFormat format;
    std::string adUnitId;
    AdRequest request;
    double time;
  };
  std::vector<LoadRecord> loads() const;
  std::vector<std::shared_ptr<BannerView>> bannerViews() const;
  bool ShowingFullScreenAd() const;
  // Closes the full-screen ad on screen, or the one with `id` (0: whichever is showing), at
  // the next turn of the network. False when none is showing.
  bool CloseShowingAd(uint64_t id = 0);

  // For the ad objects.
  struct FullScreenState;
  struct BannerState;
  bool CanShow(const FullScreenState& state) const;
  void Show(const std::shared_ptr<FullScreenState>& state, std::function<void(Reward)> onEarned);
  void DestroyFullScreen(const std::shared_ptr<FullScreenState>& state);
  void LoadBanner(const std::shared_ptr<BannerState>& state, const AdRequest& request);
  void SetBannerVisible(const std::shared_ptr<BannerState>& state, bool visible);
  void DestroyBanner(const std::shared_ptr<BannerState>& state);
  void PostToMain(std::function<void()> action);

 private:
  struct Event {
    double due;
    uint64_t order;
    std::function<void()> work;
  };
  bool CatchUp(double now) override;
  // Runs every event due by `time` and waits for them; answers whether any ran.
  bool RunDueBy(double time);
  void Loop();
  double NowLocked() const;
  bool AnyDueLocked(double limit) const;
  void Record(nlohmann::ordered_json entry);
  // Runs `start` once the SDK is initialised (starting it when nobody has yet).
  void WhenInitialized(std::function<void()> start);
  void StartInitializing();
  LoadOutcome DecideLoad(AdFormat format, const std::string& adUnitId);
  template <class Ad, class Made>
  void LoadFullScreen(AdFormat format, const std::string& adUnitId, const AdRequest& request, LoadCompletion<Ad> done);
  ResponseInfo MakeResponse(double latencySeconds);
  void Earn(const std::shared_ptr<FullScreenState>& state, const ShowScript& script, bool closedEarly);
  void CloseNow(const std::shared_ptr<FullScreenState>& state, bool byPlayer);
  void NotifyBanner(const std::shared_ptr<BannerState>& state);
  void BannerLoaded(const std::shared_ptr<BannerState>& state, uint64_t generation);
  void ScheduleRefresh(const std::shared_ptr<BannerState>& state, uint64_t generation);

  AdNetworkPolicy& m_policy;  // not owned; outlives the network's use of it (see Shutdown)
  bool m_manual;                               // time moves only through RunDueBy
  engine::IRealClock* m_clock = nullptr;       // not owned; null with a manual clock
  bool m_following = false;                    // m_clock is stepped and calls CatchUp
  engine::MainThreadQueue* m_queue = nullptr;  // not owned; the world ends the network first

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::vector<Event> m_events;
  uint64_t m_nextOrder = 0;
  double m_now = 0.0;
  double m_limit = 0.0;
  bool m_running = false;
  bool m_advancing = false;  // manual clock: a RunDueBy is waiting for the due events
  bool m_stopping = false;
  uint64_t m_ran = 0;        // events run so far

  enum class InitState { None, Starting, Done } m_init = InitState::None;
  std::vector<std::function<void()>> m_afterInit;
  std::vector<std::function<void(InitializationStatus)>> m_initDone;
  bool m_online = true;
  RequestConfiguration m_configuration;
  int m_inspectorOpens = 0;
  std::vector<LoadRecord> m_loads;
  std::vector<std::shared_ptr<BannerView>> m_banners;
  std::shared_ptr<FullScreenState> m_showing;
  uint64_t m_nextId = 1;
  std::function<void(nlohmann::ordered_json)> m_recorder;
  std::shared_ptr<AdNetworkDisplay> m_display;

  std::thread m_thread;
};

}  // namespace mobile_ads
