#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ServiceRecord;
class ServiceWorker;

enum class AttributionEnvironment { Sandbox, Production };

enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

const char* AttributionEnvironmentName(AttributionEnvironment environment);
const char* AttributionLogLevelName(AttributionLogLevel level);

// What the install-attribution client is started with.
struct AttributionConfig {
  std::string appToken;
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  std::string urlStrategy;  // the server region the client talks to ("india"...)
};

// One ad impression's revenue. `amount` is in `currency` units (not micro-units).
struct AttributionAdRevenue {
  std::string source;  // "admob_sdk", "applovin_max_sdk"...
  double amount = 0.0;
  std::string currency;
  std::string network;
  std::string unit;
  std::string placement;
};

// The install-attribution client. Everything is called on the main thread; the tracking
// authorization answer arrives on the client's own thread.
class IAttributionClient {
 public:
  using CallbackParameters = std::vector<std::pair<std::string, std::string>>;

  virtual ~IAttributionClient() = default;
  // Once per process; later calls are ignored by the client.
  virtual void Start(const AttributionConfig& config) = 0;
  virtual void TrackEvent(const std::string& eventToken, const CallbackParameters& callbackParameters) = 0;
  virtual void TrackAdRevenue(const AttributionAdRevenue& revenue) = 0;
  // Asks the player to authorize tracking; `done` gets the status (0 not determined,
  // 1 restricted, 2 denied, 3 authorized) on the client's thread.
  virtual void RequestTrackingAuthorization(std::function<void(int status)> done) = 0;
  // Re-reads the authorization status without asking the player.
  virtual void CheckForNewAttStatus() = 0;
};

class FakeAttributionClient;

// The attribution client of the current world. Main thread only.
class AttributionClient {
 public:
  static IAttributionClient& Current();
  // Replaces the current world's client; null goes back to the default.
  static void Install(std::unique_ptr<IAttributionClient> client);
  // The current client when it is the test fake; null otherwise.
  static FakeAttributionClient* Fake();
};

// The desktop stand-in. Settings "attribution.json": "appToken" (the account's token, read
// by the game when its own is empty), "urlStrategy", "authorizationStatus" (what the
// authorization request answers, 3 by default) and "authorizationSeconds" (0.5). Its
// configuration, start, events and revenue go to "attribution.jsonl" under the data folder's
// "services". With a bad settings file the server counts as unreachable: every package is
// recorded as "queued" and the authorization answers 0 (not determined).
class LocalAttributionClient : public IAttributionClient {
 public:
  LocalAttributionClient();
  ~LocalAttributionClient() override;

  void Start(const AttributionConfig& config) override;
  void TrackEvent(const std::string& eventToken, const CallbackParameters& callbackParameters) override;
  void TrackAdRevenue(const AttributionAdRevenue& revenue) override;
  void RequestTrackingAuthorization(std::function<void(int status)> done) override;
  void CheckForNewAttStatus() override;

  bool started() const { return m_started; }
  bool reachable() const { return m_reachable; }
  const std::filesystem::path& recordPath() const;
  // For tests: waits until every authorization request has been answered.
  bool WaitIdle(double timeoutSeconds);

 private:
  bool m_reachable = true;
  bool m_started = false;
  int m_authorizationStatus = 3;
  double m_authorizationSeconds = 0.5;
  std::unique_ptr<ServiceRecord> m_record;
  // Last, so that it is joined before anything its tasks could reach goes away.
  std::unique_ptr<ServiceWorker> m_worker;
};

// Remembers everything for tests; authorization requests wait until the test answers them.
class FakeAttributionClient : public IAttributionClient {
 public:
  struct Event {
    std::string token;
    CallbackParameters callbackParameters;
  };

  void Start(const AttributionConfig& config) override;
  void TrackEvent(const std::string& eventToken, const CallbackParameters& callbackParameters) override {
    events.push_back(Event{eventToken, callbackParameters});
  }
  void TrackAdRevenue(const AttributionAdRevenue& revenue) override { revenues.push_back(revenue); }
  void RequestTrackingAuthorization(std::function<void(int status)> done) override;
  void CheckForNewAttStatus() override { ++statusChecks; }

  // Answers every authorization request asked so far, on the calling thread; answers how many.
  int AnswerAuthorization(int status);

  int startCount = 0;
  AttributionConfig config;  // of the latest Start
  std::vector<Event> events;
  std::vector<AttributionAdRevenue> revenues;
  int authorizationRequests = 0;
  int statusChecks = 0;

 private:
  std::vector<std::function<void(int)>> m_pending;
};
