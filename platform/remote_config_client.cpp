#include "platform/remote_config_client.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "platform/service_config.h"
#include "platform/service_record.h"
#include "platform/service_slot.h"
#include "platform/service_worker.h"

namespace {

ServiceSlot<IRemoteConfigClient, LocalRemoteConfigClient, FakeRemoteConfigClient> g_slot;

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The settings file may give a value as a JSON number, flag, list or object; the server
// keeps every value as text.
std::string ValueText(const nlohmann::ordered_json& value) {
  // Strings are taken as they are, because dump would add quotes. Others become compact JSON: 5
  // gives "5", true gives "true", and a list gives "[1,2]". Invalid UTF-8 is replaced rather than
  // throwing.
  if (value.is_string()) return value.get<std::string>();
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

RemoteConfigValue Answer(const std::map<std::string, std::string>& active, const std::map<std::string, std::string>& defaults,
                         const std::string& key) {
  // An active value wins even when it is an empty text; the default counts only when the key is
  // absent from the active map.
  if (auto found = active.find(key); found != active.end()) return {found->second, RemoteConfigValue::Source::Remote};
  if (auto found = defaults.find(key); found != defaults.end()) return {found->second, RemoteConfigValue::Source::Default};
  return {};
}

std::map<std::string, RemoteConfigValue> Everything(const std::map<std::string, std::string>& active,
                                                    const std::map<std::string, std::string>& defaults) {
  std::map<std::string, RemoteConfigValue> all;
  // Defaults go in first so that the active values overwrite them. Swapping the loops would let
  // defaults win.
  for (const auto& [key, text] : defaults) all[key] = {text, RemoteConfigValue::Source::Default};
  for (const auto& [key, text] : active) all[key] = {text, RemoteConfigValue::Source::Remote};
  return all;
}

}  // namespace

// Case is ignored but spaces are not: "TRUE" and "On" are true, while " true", "2" and an empty
// text are false.
bool RemoteConfigValue::AsBool() const {
  const std::string lower = Lower(text);
  return lower == "1" || lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on";
}

// The whole text must be a number in range: "42" gives 42, but "42x", "4.5", "+5" and an
// overflowing number give 0. A caller cannot tell a bad text from a real 0.
int64_t RemoteConfigValue::AsLong() const {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty() ? value : 0;
}

// Same rule as AsLong, and independent of the locale: "1.5" gives 1.5 and "1e3" gives 1000, while
// "1,5" gives 0.
double RemoteConfigValue::AsDouble() const {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty() ? value : 0.0;
}

IRemoteConfigClient& RemoteConfigClient::Current() { return g_slot.Current(); }
void RemoteConfigClient::Install(std::unique_ptr<IRemoteConfigClient> client) { g_slot.Install(std::move(client)); }
FakeRemoteConfigClient* RemoteConfigClient::Fake() { return g_slot.CurrentFake(); }

struct LocalRemoteConfigClient::Shared {
  std::mutex mutex;
  bool badSettings = false;
  double fetchLatency = 0.3;
  double activateLatency = 0.05;
  bool fetchFails = false;
  int errorCode = 2;
  std::string errorMessage;
  int offlineErrorCode = 1;
  std::string offlineErrorMessage;
  std::map<std::string, std::string> server;
  std::map<std::string, std::string> defaults;
  std::optional<std::map<std::string, std::string>> fetched;  // waiting for activation
  std::map<std::string, std::string> active;
  engine::IRealClock* clock = nullptr;  // the world's; outlives the worker
  std::optional<double> lastFetch;      // seconds on `clock`
  std::unique_ptr<ServiceRecord> record;
};

LocalRemoteConfigClient::LocalRemoteConfigClient()
    : m_shared(std::make_shared<Shared>()), m_worker(std::make_unique<ServiceWorker>("remote_config")) {
  Shared& shared = *m_shared;
  shared.clock = &ServiceClock();
  shared.record = std::make_unique<ServiceRecord>("remote_config.jsonl");
  const ServiceConfig config = ServiceConfig::Read("remote_config.json");
  shared.badSettings = config.bad();
  shared.fetchLatency = config.Seconds("fetchLatencySeconds", shared.fetchLatency);
  shared.activateLatency = config.Seconds("activateLatencySeconds", shared.activateLatency);
  shared.fetchFails = config.Bool("fetchFails", false);
  shared.errorCode = static_cast<int>(config.Integer("errorCode", shared.errorCode));
  shared.errorMessage = config.Text("errorMessage", "The server answered with an internal error.");
  shared.offlineErrorCode = static_cast<int>(config.Integer("offlineErrorCode", shared.offlineErrorCode));
  shared.offlineErrorMessage = config.Text("offlineErrorMessage", "Fetch failed: the network is unreachable.");
  if (const nlohmann::ordered_json* values = config.Object("values"))
    for (const auto& [key, value] : values->items()) shared.server[key] = ValueText(value);
}

// Ends the worker explicitly while m_shared is still held, whatever the order of the members.
LocalRemoteConfigClient::~LocalRemoteConfigClient() { m_worker.reset(); }

// Replaces the whole set of defaults rather than merging. The change is made by a job, so a
// GetValue straight after this call may still see the old ones.
void LocalRemoteConfigClient::SetDefaultsAsync(const std::map<std::string, std::string>& defaults) {
  std::shared_ptr<Shared> shared = m_shared;
  m_worker->Run(0.0, [shared, defaults] {
    std::lock_guard lock(shared->mutex);
    shared->defaults = defaults;
  });
}

void LocalRemoteConfigClient::FetchAsync(int64_t cacheExpirySeconds, Completion completion) {
  const bool online = engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
  std::shared_ptr<Shared> shared = m_shared;
  m_worker->Run(shared->fetchLatency, [shared, online, cacheExpirySeconds, completion = std::move(completion)] {
    TaskResult result;
    std::string outcome;
    {
      std::lock_guard lock(shared->mutex);
      const double now = shared->clock->Now();
      const bool fresh = shared->lastFetch && cacheExpirySeconds > 0 &&
                         now - *shared->lastFetch < static_cast<double>(cacheExpirySeconds);
      if (!online || shared->badSettings) {
        result = TaskResult::Fault(shared->offlineErrorCode, shared->offlineErrorMessage);
        outcome = shared->badSettings ? "unreachable (bad settings)" : "unreachable (offline)";
      } else if (shared->fetchFails) {
        result = TaskResult::Fault(shared->errorCode, shared->errorMessage);
        outcome = "failed";
      } else if (fresh) {
        outcome = "served from the client's store";
      } else {
        shared->fetched = shared->server;
        shared->lastFetch = now;
        outcome = "fetched";
      }
    }
    nlohmann::ordered_json entry = {{"request", "fetch"}, {"cacheExpirySeconds", cacheExpirySeconds}, {"outcome", outcome}};
    if (result.error) {
      entry["code"] = result.error->code;
      entry["message"] = result.error->message;
    }
    shared->record->Append(entry);
    completion(result);
  });
}

void LocalRemoteConfigClient::ActivateAsync(Completion completion) {
  std::shared_ptr<Shared> shared = m_shared;
  m_worker->Run(shared->activateLatency, [shared, completion = std::move(completion)] {
    size_t count = 0;
    bool changed = false;
    {
      std::lock_guard lock(shared->mutex);
      if (shared->fetched) {
        // Compared before the move below empties the fetched set. A first activation of two new
        // values reports changed with a count of 2; another without a fetch between reports
        // unchanged, still 2.
        changed = shared->active != *shared->fetched;
        shared->active = std::move(*shared->fetched);
        // A moved-from optional still counts as filled, so without the reset the next activation
        // would overwrite the active values with leftovers.
        shared->fetched.reset();
      }
      count = shared->active.size();
    }
    shared->record->Append({{"request", "activate"}, {"changed", changed}, {"values", count}});
    // Activation succeeds even when nothing was waiting.
    completion(TaskResult::Success());
  });
}

RemoteConfigValue LocalRemoteConfigClient::GetValue(const std::string& key) const {
  std::lock_guard lock(m_shared->mutex);
  return Answer(m_shared->active, m_shared->defaults, key);
}

std::map<std::string, RemoteConfigValue> LocalRemoteConfigClient::AllValues() const {
  std::lock_guard lock(m_shared->mutex);
  return Everything(m_shared->active, m_shared->defaults);
}

bool LocalRemoteConfigClient::WaitIdle(double timeoutSeconds) { return m_worker->WaitIdle(timeoutSeconds); }

// Takes effect at once, with no worker between, so a test can read the defaults directly
// afterwards.
void FakeRemoteConfigClient::SetDefaultsAsync(const std::map<std::string, std::string>& given) {
  ++setDefaultsCount;
  defaults = given;
}

// Only records the request; the completion waits until the test calls CompleteFetch.
void FakeRemoteConfigClient::FetchAsync(int64_t cacheExpirySeconds, Completion completion) {
  ++fetchCount;
  cacheExpiries.push_back(cacheExpirySeconds);
  m_fetches.push_back(std::move(completion));
}

void FakeRemoteConfigClient::ActivateAsync(Completion completion) {
  ++activateCount;
  m_activations.push_back(std::move(completion));
}

RemoteConfigValue FakeRemoteConfigClient::GetValue(const std::string& key) const { return Answer(values, defaults, key); }

std::map<std::string, RemoteConfigValue> FakeRemoteConfigClient::AllValues() const { return Everything(values, defaults); }

// Answers the oldest waiting fetch, or returns false when there is none. The completion leaves the
// queue before it runs, so it may start another fetch, which then waits for its own call.
bool FakeRemoteConfigClient::CompleteFetch(TaskResult result) {
  if (m_fetches.empty()) return false;
  Completion completion = std::move(m_fetches.front());
  m_fetches.erase(m_fetches.begin());
  completion(std::move(result));
  return true;
}

// Runs the oldest waiting completion in the same way, and leaves `values` untouched.
bool FakeRemoteConfigClient::CompleteActivate(TaskResult result) {
  if (m_activations.empty()) return false;
  Completion completion = std::move(m_activations.front());
  m_activations.erase(m_activations.begin());
  completion(std::move(result));
  return true;
}
