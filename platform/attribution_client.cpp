#include "platform/attribution_client.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "platform/service_config.h"
#include "platform/service_record.h"
#include "platform/service_slot.h"
#include "platform/service_worker.h"

namespace {

ServiceSlot<IAttributionClient, LocalAttributionClient, FakeAttributionClient> g_slot;

constexpr int kStatusNotDetermined = 0;
constexpr int kStatusAuthorized = 3;

}  // namespace

// Every value other than Production reads as "sandbox".
const char* AttributionEnvironmentName(AttributionEnvironment environment) {
  return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

const char* AttributionLogLevelName(AttributionLogLevel level) {
  switch (level) {
    case AttributionLogLevel::Verbose: return "Verbose";
    case AttributionLogLevel::Debug: return "Debug";
    case AttributionLogLevel::Info: return "Info";
    case AttributionLogLevel::Warn: return "Warn";
    case AttributionLogLevel::Error: return "Error";
    case AttributionLogLevel::Assert: return "Assert";
    case AttributionLogLevel::Suppress: return "Suppress";
  }
  // Reached only for a value outside the named levels, such as one cast from an integer.
  return "Info";
}

IAttributionClient& AttributionClient::Current() { return g_slot.Current(); }

void AttributionClient::Install(std::unique_ptr<IAttributionClient> client) { g_slot.Install(std::move(client)); }

FakeAttributionClient* AttributionClient::Fake() { return g_slot.CurrentFake(); }

LocalAttributionClient::LocalAttributionClient()
    : m_record(std::make_unique<ServiceRecord>("attribution.jsonl")),
      m_worker(std::make_unique<ServiceWorker>("attribution")) {
  const ServiceConfig config = ServiceConfig::Read("attribution.json");
  if (config.bad()) {
    m_reachable = false;
    m_authorizationStatus = kStatusNotDetermined;
    return;
  }
  const int64_t status = config.Integer("authorizationStatus", kStatusAuthorized);
  if (status >= kStatusNotDetermined && status <= kStatusAuthorized) {
    m_authorizationStatus = static_cast<int>(status);
  } else {
    engine::Debug::LogWarning("Services: " + config.path().string() + ": \"authorizationStatus\" is " +
                              std::to_string(status) + ", not 0, 1, 2 or 3; 3 (authorized) is used");
  }
  m_authorizationSeconds = config.Seconds("authorizationSeconds", 0.5);
  for (const auto& [member, value] : config.json().items()) {
    if (member == "_comment" || member == "appToken" || member == "urlStrategy" || member == "authorizationStatus" ||
        member == "authorizationSeconds")
      continue;
    engine::Debug::LogWarning("Services: " + config.path().string() + ": \"" + member +
                              "\" is not one of its settings; ignored");
  }
}

LocalAttributionClient::~LocalAttributionClient() = default;

void LocalAttributionClient::Start(const AttributionConfig& config) {
  // Only the first Start counts: a later one warns and writes nothing, even if its configuration
  // differs.
  if (m_started) {
    engine::Debug::LogWarning("Attribution: the client is already started");
    return;
  }
  // Set before the token check, so a start with an empty token logs an error but is still recorded
  // and still uses up the one allowed start.
  m_started = true;
  if (config.appToken.empty()) engine::Debug::LogError("Attribution: started without an app token");
  nlohmann::ordered_json entry;
  entry["start"] = {{"appToken", config.appToken},
                    {"environment", AttributionEnvironmentName(config.environment)},
                    {"logLevel", AttributionLogLevelName(config.logLevel)},
                    {"urlStrategy", config.urlStrategy}};
  // The key appears only when unreachable; its absence means the entry was not queued.
  if (!m_reachable) entry["queued"] = true;
  m_record->Append(entry);
}

// Events are accepted in any state. One tracked before Start on an unreachable client carries both
// "beforeStart" and "queued", each set to true.
void LocalAttributionClient::TrackEvent(const std::string& eventToken, const CallbackParameters& callbackParameters) {
  // An explicit object keeps "callbackParameters" as {} when there are none. If a name repeats,
  // the later value replaces the earlier.
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  for (const auto& [name, value] : callbackParameters) parameters[name] = value;
  nlohmann::ordered_json entry{{"event", eventToken}, {"callbackParameters", parameters}};
  if (!m_started) entry["beforeStart"] = true;
  if (!m_reachable) entry["queued"] = true;
  m_record->Append(entry);
}

// Uses the same two state marks as TrackEvent, so revenue and events can be filtered alike.
void LocalAttributionClient::TrackAdRevenue(const AttributionAdRevenue& revenue) {
  nlohmann::ordered_json entry{{"adRevenue", revenue.source},
                               {"amount", revenue.amount},
                               {"currency", revenue.currency},
                               {"network", revenue.network},
                               {"unit", revenue.unit},
                               {"placement", revenue.placement}};
  if (!m_started) entry["beforeStart"] = true;
  if (!m_reachable) entry["queued"] = true;
  m_record->Append(entry);
}

// The request is recorded at once, even with no callback to answer. The status follows on the
// worker after the configured delay, and the task holds copies so that it need not touch this
// object.
void LocalAttributionClient::RequestTrackingAuthorization(std::function<void(int status)> done) {
  m_record->Append({{"trackingAuthorization", "requested"}});
  if (!done) return;
  const int status = m_authorizationStatus;
  m_worker->Run(m_authorizationSeconds, [status, done = std::move(done)] { done(status); });
}

// Records the configured status immediately, without the worker or its delay, and whether or not
// authorization was requested before.
void LocalAttributionClient::CheckForNewAttStatus() {
  m_record->Append({{"trackingAuthorization", "checked"}, {"status", m_authorizationStatus}});
}

const std::filesystem::path& LocalAttributionClient::recordPath() const { return m_record->path(); }

bool LocalAttributionClient::WaitIdle(double timeoutSeconds) { return m_worker->WaitIdle(timeoutSeconds); }

// Unlike the local client, accepts repeated starts: startCount grows each time and config keeps
// the latest, which lets a test detect a double start.
void FakeAttributionClient::Start(const AttributionConfig& started) {
  ++startCount;
  config = started;
}

void FakeAttributionClient::RequestTrackingAuthorization(std::function<void(int status)> done) {
  // Requests without a callback are counted too, but leave nothing pending to answer.
  ++authorizationRequests;
  if (done) m_pending.push_back(std::move(done));
}

int FakeAttributionClient::AnswerAuthorization(int status) {
  // Moving the list out first lets a callback request authorization again without changing the
  // vector being walked; that new request waits for the next call. With two pending and one asking
  // again, this returns 2 and leaves 1 pending.
  std::vector<std::function<void(int)>> pending = std::move(m_pending);
  m_pending.clear();
  for (std::function<void(int)>& done : pending) done(status);
  return static_cast<int>(pending.size());
}
