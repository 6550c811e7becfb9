#include "platform/analytics_client.h"

#include <variant>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "platform/service_config.h"
#include "platform/service_record.h"
#include "platform/service_slot.h"
#include "platform/service_worker.h"

namespace {

ServiceSlot<IAnalyticsClient, LocalAnalyticsClient, FakeAnalyticsClient> g_slot;

// Starts from an explicit object so that an empty list gives {} and not null. Insertion order is
// kept; a repeated name keeps its first position but takes the last value.
nlohmann::ordered_json ParametersJson(const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  // The visit stores whichever type the variant holds, so numbers stay JSON numbers: a level of 5
  // is written as 5, not "5".
  for (const AnalyticsParameter& parameter : parameters)
    std::visit([&](const auto& value) { object[parameter.name] = value; }, parameter.value);
  return object;
}

}  // namespace

IAnalyticsClient& AnalyticsClient::Current() { return g_slot.Current(); }

void AnalyticsClient::Install(std::unique_ptr<IAnalyticsClient> client) { g_slot.Install(std::move(client)); }

FakeAnalyticsClient* AnalyticsClient::Fake() { return g_slot.CurrentFake(); }

LocalAnalyticsClient::LocalAnalyticsClient()
    : m_analytics(std::make_unique<ServiceRecord>("analytics.jsonl")),
      m_crashes(std::make_unique<ServiceRecord>("crashlytics.jsonl")),
      m_worker(std::make_unique<ServiceWorker>("analytics")) {
  const ServiceConfig config = ServiceConfig::Read("analytics.json");
  if (config.bad()) {
    m_dependencyStatus = AnalyticsClient::kStatusUnavailable;
  } else {
    m_dependencyStatus = static_cast<int>(config.Integer("dependencyStatus", 0));
    m_checkSeconds = config.Seconds("checkSeconds", 0.3);
  }
}

// Defaulted here because the header only forward-declares ServiceRecord and ServiceWorker, and
// unique_ptr needs complete types to delete them.
LocalAnalyticsClient::~LocalAnalyticsClient() = default;

void LocalAnalyticsClient::CheckAndFixDependenciesAsync(std::function<void(int status)> done) {
  if (!done) return;
  // The task takes its own copy of the status and owns the callback, so it never reads this object
  // from the worker's thread.
  const int status = m_dependencyStatus;
  m_worker->Run(m_checkSeconds, [status, done = std::move(done)] { done(status); });
}

void LocalAnalyticsClient::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json entry;
  // Screen views get their own entry shape without an event name: screen_name "Home" gives
  // {"screenView": {"screen_name": "Home"}}, while other names give "event" plus "parameters".
  if (name == AnalyticsClient::kEventScreenView) {
    entry["screenView"] = ParametersJson(parameters);
  } else {
    entry["event"] = name;
    entry["parameters"] = ParametersJson(parameters);
  }
  m_analytics->Append(entry);
}

void LocalAnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
  m_analytics->Append({{"userProperty", name}, {"value", value}});
}

void LocalAnalyticsClient::CrashLog(const std::string& message) { m_crashes->Append({{"log", message}}); }

void LocalAnalyticsClient::CrashSetCustomKey(const std::string& key, const std::string& value) {
  m_crashes->Append({{"customKey", key}, {"value", value}});
}

void LocalAnalyticsClient::CrashRecordException(const std::string& type, const std::string& message) {
  m_crashes->Append({{"exception", type}, {"message", message}});
}

const std::filesystem::path& LocalAnalyticsClient::analyticsRecordPath() const { return m_analytics->path(); }

const std::filesystem::path& LocalAnalyticsClient::crashRecordPath() const { return m_crashes->path(); }

bool LocalAnalyticsClient::WaitIdle(double timeoutSeconds) { return m_worker->WaitIdle(timeoutSeconds); }

// The pointer refers into this event's parameters, so it lasts only as long as they do. With
// duplicate names the first one wins.
const AnalyticsParameter* FakeAnalyticsClient::Event::Parameter(const std::string& parameterName) const {
  for (const AnalyticsParameter& parameter : parameters)
    if (parameter.name == parameterName) return &parameter;
  return nullptr;
}

std::string FakeAnalyticsClient::Event::Text(const std::string& parameterName) const {
  const AnalyticsParameter* parameter = Parameter(parameterName);
  if (parameter == nullptr) return {};
  // get_if answers null for an integer or double, so a number comes back as empty text and is not
  // converted.
  const std::string* text = std::get_if<std::string>(&parameter->value);
  return text != nullptr ? *text : std::string();
}

void FakeAnalyticsClient::CheckAndFixDependenciesAsync(std::function<void(int status)> done) {
  // Counted even without a callback, so dependencyChecks can exceed the number of answers still
  // owed.
  ++dependencyChecks;
  if (done) m_pending.push_back(std::move(done));
}

void FakeAnalyticsClient::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  events.push_back(Event{name, parameters});
}

void FakeAnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
  userProperties[name] = value;
}

void FakeAnalyticsClient::CrashRecordException(const std::string& type, const std::string& message) {
  exceptions.push_back(Exception{type, message});
}

int FakeAnalyticsClient::AnswerDependencies(int status) {
  // The list is taken out before any callback runs: a callback that asks for another check adds to
  // the fresh m_pending, which waits for the next answer instead of disturbing this loop.
  std::vector<std::function<void(int)>> pending = std::move(m_pending);
  m_pending.clear();
  for (std::function<void(int)>& done : pending) done(status);
  return static_cast<int>(pending.size());
}

// Searches from the newest event backwards. The result points into events, so a later LogEvent may
// invalidate it.
const FakeAnalyticsClient::Event* FakeAnalyticsClient::Last(const std::string& name) const {
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

int FakeAnalyticsClient::Count(const std::string& name) const {
  int count = 0;
  for (const Event& event : events)
    if (event.name == name) ++count;
  return count;
}
