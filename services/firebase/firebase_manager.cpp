/*
 * Gates analytics and crash-report calls behind the result of an asynchronous dependency check.
 * Awake records the live copy and starts the check; its answer stores the readiness, then the
 * main-thread queue calls the waiting handlers. The static senders share one per-world state, and
 * in debug builds the event senders also check names and can echo to the console. A call made
 * before readiness is good is dropped, not kept for later.
 */
#include "services/firebase/firebase_manager.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "platform/analytics_client.h"
#include "services/firebase/event_name_check.h"

namespace {

constexpr const char* kTemplateName = "FirebaseManager";
constexpr int kUnknown = -1;

// Written by the dependency check's answer on the client's thread, read on the main thread;
// shared with that answer so that one arriving after its world ended touches nothing freed.
struct Readiness {
  std::atomic<int> ready{kUnknown};  // kUnknown, 0 or 1
  std::atomic<bool> app{false};      // the default application handle was taken
};

struct ManagerState {
  engine::Ref<FirebaseManager> instance;
  std::shared_ptr<Readiness> readiness;
  bool hasReportedReadyError = false;
  bool isDebugBuild = false;
  std::vector<FirebaseManager::ReadyHandler> handleOnReady;
};

engine::WorldLocal<ManagerState> g_state;

// Null when no world is current, which the callers treat as not ready. Otherwise the readiness
// record is made on first use, so its pointer can be followed without a check.
ManagerState* State() {
  if (engine::World::Current() == nullptr) return nullptr;
  ManagerState& state = g_state.Get();
  if (!state.readiness) state.readiness = std::make_shared<Readiness>();
  return &state;
}

int ReadyValue() {
  ManagerState* state = State();
  return state != nullptr ? state->readiness->ready.load() : kUnknown;
}

bool DebugChecks() {
  ManagerState* state = State();
  return state != nullptr && state->isDebugBuild;
}

void RaiseOnReady() {
  ManagerState* state = State();
  if (state == nullptr || state->handleOnReady.empty()) return;
  // A callback may register another while the list is being walked.
  const std::vector<FirebaseManager::ReadyHandler> handlers = state->handleOnReady;
  // Read once, so the handlers of one round hear the same answer. The list is not emptied: a
  // handler that had to wait hears the result of later checks too.
  const bool ready = FirebaseManager::FirebaseReady();
  for (const FirebaseManager::ReadyHandler& handler : handlers)
    if (handler) handler(nullptr, ready);
}

std::string TypeName(const std::exception& exception) {
  // std::exception is polymorphic, so typeid gives the thrown object's own type, such as
  // std::invalid_argument, not the base class.
  const char* mangled = typeid(exception).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  // The demangler allocates its result with malloc, so it is released with free, after the name
  // has been copied; freeing null is harmless.
  std::free(demangled);
  return name;
}

// The send gate: the answer is the readiness; unknown readiness is reported once per world.
bool CheckInit() {
  ManagerState* state = State();
  if (state == nullptr) return false;
  if (state->readiness->ready.load() == kUnknown && !state->hasReportedReadyError) {
    state->hasReportedReadyError = true;
    engine::Debug::LogError("Firebase ready hasn't been set. Check if a firebase instance existed.");
  }
  return FirebaseManager::FirebaseReady();
}

// Problems are only reported: the event still goes on to the send gate. Each one reaches the
// console even before readiness, since LogException is asked to log there.
void CheckEventNameValid(const std::string& eventName, const std::string& paramName, const std::string& value) {
  if (!DebugChecks()) return;
  for (const std::string& problem : EventNameProblems(eventName, paramName, value))
    FirebaseManager::LogException(std::invalid_argument(problem), true);
}

void LogConsole(const std::string& name, const std::string& paramName, const std::string& value) {
  // The debug flag is set by a manager's Awake, so nothing is echoed in a world before its first
  // manager wakes. Past that point, instance() may make a new copy if the live one is gone.
  if (!DebugChecks()) return;
  FirebaseManager* manager = FirebaseManager::instance();
  if (manager == nullptr || !manager->logConsolePlayerDebug) return;
  engine::Debug::Log("<color=yellow>firebase log:</color> " + name + ", " + paramName + ", " + value);
}

// Shared by the number overloads. The empty text skips the value length check, and the string form
// serves the console only: 0.5 is echoed as 0.500000 while the client gets the number itself.
template <class Number>
void LogNumberEvent(const std::string& name, const std::string& paramName, Number value) {
  CheckEventNameValid(name, paramName, "");
  LogConsole(name, paramName, std::to_string(value));
  if (!CheckInit()) return;
  AnalyticsClient::Current().LogEvent(name, {AnalyticsParameter(paramName, value)});
}

}  // namespace

FirebaseManager* FirebaseManager::instance() {
  ManagerState* state = State();
  if (state == nullptr) return nullptr;
  if (FirebaseManager* live = state->instance.Get()) return live;
  engine::Resources& resources = engine::World::Get().resources();
  if (!resources.HasTemplate(kTemplateName)) {
    engine::Debug::LogWarning("FirebaseManager not found in Resources. Please import Firebase Manager's extra files.");
    return nullptr;
  }
  engine::Instantiate(engine::Resources::Load<engine::Template>(kTemplateName));
  // Awake records the copy in the state while the template is instantiated, so the result is read
  // back from there.
  return state->instance.Get();
}

void FirebaseManager::Awake() {
  ManagerState* state = State();
  if (state == nullptr) return;
  state->isDebugBuild = engine::Debug::isDebugBuild();
  // A second copy stops here, before it can replace the live one or start another dependency
  // check.
  if (FirebaseManager* live = state->instance.Get(); live != nullptr && live != this) {
    SetEnabled(false);
    engine::Destroy(gameObject());
    return;
  }
  state->instance = this;
  // It leaves its parent before being marked to survive scene loads, so that it does not depend on
  // an object of the scene.
  if (transform()->parent() != nullptr) transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(gameObject());
  CheckGooglePlayService();
}

bool FirebaseManager::FirebaseReady() { return ReadyValue() == 1; }

// A known negative answer also calls back at once, with false. An empty callback, or a call with
// no current world, is ignored.
void FirebaseManager::CheckWaitForReady(ReadyHandler callback) {
  if (!callback) return;
  ManagerState* state = State();
  if (state == nullptr) return;
  if (state->readiness->ready.load() != kUnknown) {
    callback(nullptr, FirebaseReady());
    return;
  }
  state->handleOnReady.push_back(std::move(callback));
}

void FirebaseManager::CheckGooglePlayService() {
  ManagerState* state = State();
  if (state == nullptr) return;
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  std::shared_ptr<Readiness> readiness = state->readiness;
  // The callback holds its own share of the readiness record. Until a repeated check answers, the
  // earlier readiness stays in force, because nothing resets it to kUnknown.
  AnalyticsClient::Current().CheckAndFixDependenciesAsync([readiness, &queue](int status) {
    readiness->app.store(status == 0);
    // Stored before the task is posted, so RaiseOnReady reads the new answer: status 0 gives 1,
    // any other status gives 0.
    readiness->ready.store(status == 0 ? 1 : 0);
    // The error is written on the main thread: log listeners are not all thread-safe.
    queue.Post([status] {
      if (status != 0) engine::Debug::LogError("Could not resolve all Firebase dependencies: " + std::to_string(status));
      RaiseOnReady();
    });
  });
}

void FirebaseManager::LogEvent(const std::string& name) {
  CheckEventNameValid(name, "", "");
  // The echo comes before the gate, so debug builds show events that are then dropped as not
  // ready.
  LogConsole(name, "", "");
  if (!CheckInit()) {
    engine::Debug::Log("Firebase not ready");
    return;
  }
  AnalyticsClient::Current().LogEvent(name, {});
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& paramName, const std::string& value) {
  CheckEventNameValid(name, paramName, value);
  LogConsole(name, paramName, value);
  if (!CheckInit()) {
    engine::Debug::Log("Firebase not ready");
    return;
  }
  AnalyticsClient::Current().LogEvent(name, {AnalyticsParameter(paramName, value)});
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& paramName, const char* value) {
  // Null becomes empty text, since building a std::string from a null pointer is undefined.
  LogEvent(name, paramName, std::string(value != nullptr ? value : ""));
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& paramName, int value) {
  // Widened to 64 bits so that both integer overloads send the same parameter type.
  LogNumberEvent(name, paramName, int64_t{value});
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& paramName, int64_t value) {
  LogNumberEvent(name, paramName, value);
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& paramName, double value) {
  LogNumberEvent(name, paramName, value);
}

void FirebaseManager::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  // Only the event's name is checked; the parameters are passed on as given and not echoed.
  CheckEventNameValid(name, "", "");
  if (!CheckInit()) {
    engine::Debug::Log("Firebase not ready");
    return;
  }
  AnalyticsClient::Current().LogEvent(name, parameters);
}

void FirebaseManager::LogScreenView(const std::string& screenName, const std::string& screenClass) {
  if (!CheckInit()) {
    engine::Debug::Log("Firebase not ready");
    return;
  }
  AnalyticsClient::Current().LogEvent(AnalyticsClient::kEventScreenView,
                                      {AnalyticsParameter(AnalyticsClient::kParameterScreenName, screenName),
                                       AnalyticsParameter(AnalyticsClient::kParameterScreenClass, screenClass)});
  // Here the echo follows the send, so a screen view dropped by the gate is not echoed; the screen
  // class is left out of it.
  LogConsole(AnalyticsClient::kEventScreenView, AnalyticsClient::kParameterScreenName, screenName);
}

void FirebaseManager::SetUserProperties(const std::string& name, const std::string& property) {
  // When not ready the property is dropped without a "not ready" line; CheckInit reports unknown
  // readiness once per world. The crash-report calls below behave the same way.
  if (CheckInit()) AnalyticsClient::Current().SetUserProperty(name, property);
}

void FirebaseManager::LogCrashlytics(const std::string& message) {
  if (CheckInit()) AnalyticsClient::Current().CrashLog(message);
}

void FirebaseManager::SetCustomKey(const std::string& key, const std::string& value) {
  if (CheckInit()) AnalyticsClient::Current().CrashSetCustomKey(key, value);
}

void FirebaseManager::LogException(const std::exception& exception, bool logToConsole) {
  // The gate covers the crash reporter only; the console line below does not depend on it.
  if (CheckInit()) AnalyticsClient::Current().CrashRecordException(TypeName(exception), exception.what());
  if (logToConsole) engine::Debug::LogException(exception);
}

void FirebaseManager::LogGameEvent(const std::string& paramName, const std::string& value) {
  // Goes through the text overload, so the parameter name and value get the debug checks and the
  // echo.
  LogEvent("game_event_release", paramName, value);
}
