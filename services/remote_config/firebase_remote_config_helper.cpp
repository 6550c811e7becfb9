/*
 * Takes remote config from Firebase's readiness to activated values and answers typed reads at any
 * point on the way. Awake waits for FirebaseManager, Init asks for the installation token,
 * ContinueInit adds the cache's handler and starts the fetch, and OnFetched activates what
 * arrived. FetchComplete then records the outcome and Raise tells the handlers. Client answers go
 * through the main thread queue before they touch shared state. Reads use the client after a
 * success, and before that or after a failure the cache, if enabled, and then the caller's
 * default.
 */
#include "services/remote_config/firebase_remote_config_helper.h"

#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "platform/installations_client.h"
#include "platform/remote_config_client.h"
#include "services/firebase/firebase_manager.h"
#include "services/remote_config/cache_remote_config.h"

using Kestrova::FirebaseManagerNS::CacheConfigValue;
using Kestrova::FirebaseManagerNS::CacheRemoteConfig;

namespace {

constexpr int64_t kCacheExpirySeconds = 12 * 60 * 60;

// Kept per world rather than in the component, so the static readers work without a helper and a
// replaced helper finds the earlier outcome.
struct State {
  std::vector<FirebaseRemoteConfigHelper::FetchHandler> onFetchComplete;
  // Unset while no answer has come, false after a failure, true once fetched values are active.
  std::optional<bool> initSuccess;
  engine::Ref<FirebaseRemoteConfigHelper> live;
  // Not cleared after a failure, so a failed fetch is not repeated in the same world.
  bool fetchStarted = false;
};

engine::WorldLocal<State> g_state;

// A value such as 3000000000 is logged and refused instead of wrapping to a negative number;
// GetInt then answers its default.
std::optional<int> Narrow(int64_t value, const std::string& key) {
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    engine::Debug::LogError("Remote config: " + key + " = " + std::to_string(value) + " does not fit a 32-bit integer");
    return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace

// May create an object as a side effect. The new component enters itself as the live one in Awake,
// not here.
FirebaseRemoteConfigHelper* FirebaseRemoteConfigHelper::instance() {
  if (FirebaseRemoteConfigHelper* live = g_state.Get().live.Get()) return live;
  engine::Debug::LogWarning("No FirebaseRemoteConfigHelper instance found, new instance will be created.");
  engine::GameObject* object = engine::GameObject::Create("FirebaseRemoteConfigHelper Temp");
  return object->AddComponent<FirebaseRemoteConfigHelper>();
}

void FirebaseRemoteConfigHelper::Awake() {
  State& state = g_state.Get();
  // A second copy retires before it changes the shared state or registers with FirebaseManager, so
  // the startup sequence is not run twice.
  if (state.live && state.live.Get() != this) {
    m_duplicate = true;
    SetEnabled(false);
    engine::Destroy(gameObject());
    return;
  }
  state.live = this;
  // Detached first, so that the object kept across scene loads is a root and does not go down with
  // a parent.
  if (transform()->parent() != nullptr) transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(gameObject());
  // The reference gives null once the helper is destroyed, so a late answer is dropped.
  engine::Ref<FirebaseRemoteConfigHelper> self = this;
  FirebaseManager::CheckWaitForReady([self](engine::Object* sender, bool ready) {
    if (FirebaseRemoteConfigHelper* helper = self.Get()) helper->OnFirebaseReady(sender, ready);
  });
}

void FirebaseRemoteConfigHelper::OnFirebaseReady(engine::Object*, bool isReady) {
  if (m_duplicate) return;
  if (isReady) {
    Init();
    return;
  }
  State& state = g_state.Get();
  // An outcome already recorded stands; a late "not ready" neither overwrites it nor calls the
  // handlers again.
  if (state.initSuccess.has_value()) return;
  state.initSuccess = false;
  // Callers that registered before the answer wait for a result too; they hear the failure.
  Raise(false);
}

void FirebaseRemoteConfigHelper::Init() {
  // Readiness may be reported more than once, but the token request and what follows it run once
  // per helper.
  if (m_started) return;
  m_started = true;
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  engine::Ref<FirebaseRemoteConfigHelper> self = this;
  InstallationsClient::Current().GetTokenAsync(false, [&queue, self](InstallationTokenResult result) {
    // The queue is captured beforehand, so the client's callback only posts. The helper is looked
    // up when the posted task runs, since it may be gone by then.
    queue.Post([self, result] {
      FirebaseRemoteConfigHelper* helper = self.Get();
      if (helper == nullptr) return;
      // A failed token request leaves the id as it was and does not stop the configuration from
      // being fetched.
      if (result.state == TaskResult::State::Completed) helper->firebaseInstanceId = result.token;
      helper->ContinueInit();
    });
  });
}

void FirebaseRemoteConfigHelper::ContinueInit() {
  if (!FirebaseManager::FirebaseReady()) return;
  engine::Debug::Log("Firebase ready: True");
  SetDefaultValues();
  // Added before the fetch starts, so its result reaches the cache. Handlers registered earlier
  // run first and may still find the old cached values.
  if (_cacheConfig == CacheSetting::Yes) g_state.Get().onFetchComplete.push_back(&CacheRemoteConfig::OnFetchRemoteConfig);
  FetchData();
}

void FirebaseRemoteConfigHelper::FetchData() {
  if (!FirebaseManager::FirebaseReady()) return;
  State& state = g_state.Get();
  if (state.fetchStarted) {
    engine::Debug::LogWarning("Remote config: the configuration is fetched once per run; this request is ignored");
    return;
  }
  state.fetchStarted = true;
  FetchDataAsync();
}

void FirebaseRemoteConfigHelper::FetchDataAsync() {
  engine::Debug::Log("Fetching data...");
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  // Zero makes a debug build fetch anew on each start, so changed values show at once. Other
  // builds accept fetched values up to 43200 seconds old.
  const int64_t expiry = engine::Debug::isDebugBuild() ? 0 : kCacheExpirySeconds;
  GetFirebaseInstance().FetchAsync(expiry, [&queue](TaskResult result) {
    queue.Post([result = std::move(result)] { OnFetched(result); });
  });
}

// Fetching only downloads the values; they become readable through activation. Success is
// therefore reported after the second step, and each path ends in one FetchComplete.
void FirebaseRemoteConfigHelper::OnFetched(const TaskResult& fetch) {
  if (!fetch.completed()) {
    ReportError(fetch);
    FetchComplete(false);
    return;
  }
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  GetFirebaseInstance().ActivateAsync([&queue](TaskResult result) {
    queue.Post([result = std::move(result)] {
      // A failed or cancelled activation left the old values in place: it is no success.
      if (!result.completed()) ReportError(result);
      FetchComplete(result.completed());
    });
  });
}

// The message falls back to a fixed text when the task brought none. A remote config error with
// code 1 becomes an analytics event only; other codes go to the crash log and are recorded as an
// exception. A failure without a remote config error is recorded as an exception alone.
void FirebaseRemoteConfigHelper::ReportError(const TaskResult& result) {
  std::string message;
  if (result.error && !result.error->message.empty())
    message = result.error->message;
  else
    message = result.state == TaskResult::State::Cancelled ? "A remote config task was cancelled." : "A remote config task failed.";
  engine::Debug::LogWarning(message);
  if (result.error && result.error->remoteConfigError) {
    const std::string line = "Firebase Error: code " + std::to_string(result.error->code) + ", " + result.error->message;
    engine::Debug::LogWarning(line);
    if (result.error->code == 1) {
      FirebaseManager::LogEvent("FirebaseRCH_Fetch_ErrorCode_1", "message", result.error->message);
    } else {
      FirebaseManager::LogCrashlytics(line);
      FirebaseManager::LogException(std::runtime_error(message), true);
    }
    return;
  }
  FirebaseManager::LogException(std::runtime_error(message), true);
}

void FirebaseRemoteConfigHelper::FetchComplete(bool success) {
  if (success)
    engine::Debug::Log("Fetch async done");
  else
    engine::Debug::Log("Fetch async failed. Either because Firebase fetch failed or an exception was thrown in callbacks");
  // Stored before the handlers run, so a handler that reads a value or registers another one
  // already sees the outcome.
  g_state.Get().initSuccess = success;
  Raise(success);
}

void FirebaseRemoteConfigHelper::Raise(bool success) {
  // A copy: a callback may register another one, which then answers at once by itself.
  const std::vector<FetchHandler> callbacks = g_state.Get().onFetchComplete;
  for (const FetchHandler& callback : callbacks) {
    // One handler's exception is logged and the rest still run; without this the cache's handler
    // could be skipped.
    try {
      callback(nullptr, success);
    } catch (const std::exception& e) {
      engine::Debug::LogException(e);
    }
  }
}

// Before the outcome is known the callback is queued; afterwards it runs inside this call. After a
// failure it gets false and an error is logged. An empty callback is dropped here, because calling
// it later would throw.
void FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig(FetchHandler callback) {
  if (!callback) return;
  State& state = g_state.Get();
  if (state.initSuccess.has_value()) {
    callback(nullptr, HasInitialized(true));
    return;
  }
  state.onFetchComplete.push_back(std::move(callback));
}

// "Not finished yet" and "failed" both answer false, so a read made too early logs the same error
// as one after a failure.
bool FirebaseRemoteConfigHelper::HasInitialized(bool logError) {
  const std::optional<bool>& initSuccess = g_state.Get().initSuccess;
  if (initSuccess.value_or(false)) return true;
  if (logError) engine::Debug::LogError("Firebase Remote has not initialized successfully.");
  return false;
}

// Goes through instance(), so a read before initialization can create the helper.
bool FirebaseRemoteConfigHelper::UseCache() { return instance()->_cacheConfig == CacheSetting::Yes; }

// After a success the client's answer is final, and the default serves only if it does not fit an
// int. Otherwise a cached "25" gives 25, while a missing key, "abc" or "3000000000" gives the
// default.
int FirebaseRemoteConfigHelper::GetInt(const std::string& key, int defaultValue) {
  if (HasInitialized(true)) return Narrow(GetFirebaseInstance().GetValue(key).AsLong(), key).value_or(defaultValue);
  if (UseCache())
    if (const CacheConfigValue* cached = CacheRemoteConfig::GetConfig(key))
      if (std::optional<int64_t> value = cached->LongValue()) return Narrow(*value, key).value_or(defaultValue);
  return defaultValue;
}

// After a success the client's number is returned whatever the default is. Both sources hold
// doubles, so digits beyond float precision are lost.
float FirebaseRemoteConfigHelper::GetFloat(const std::string& key, float defaultValue) {
  if (HasInitialized(true)) return static_cast<float>(GetFirebaseInstance().GetValue(key).AsDouble());
  if (UseCache())
    if (const CacheConfigValue* cached = CacheRemoteConfig::GetConfig(key))
      if (std::optional<double> value = cached->DoubleValue()) return static_cast<float>(*value);
  return defaultValue;
}

bool FirebaseRemoteConfigHelper::GetBool(const std::string& key, bool defaultValue) {
  if (HasInitialized(true)) return GetFirebaseInstance().GetValue(key).AsBool();
  if (UseCache())
    if (const CacheConfigValue* cached = CacheRemoteConfig::GetConfig(key))
      if (std::optional<bool> value = cached->BooleanValue()) return *value;
  return defaultValue;
}

// A cached empty text counts as a value and is returned instead of the default.
std::string FirebaseRemoteConfigHelper::GetString(const std::string& key, const std::string& defaultValue) {
  if (HasInitialized(true)) return GetFirebaseInstance().GetValue(key).AsString();
  if (UseCache())
    if (const CacheConfigValue* cached = CacheRemoteConfig::GetConfig(key)) return cached->StringValue();
  return defaultValue;
}

// When Firebase is not ready the callback runs before this call returns; otherwise it runs later
// from the main thread queue. A failed or cancelled request gives it no id.
void FirebaseRemoteConfigHelper::GetFirebaseInstallationIdAsync(std::function<void(std::optional<std::string>)> callback) {
  if (!FirebaseManager::FirebaseReady()) {
    if (callback) callback(std::nullopt);
    return;
  }
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  InstallationsClient::Current().GetTokenAsync(false, [&queue, callback = std::move(callback)](InstallationTokenResult result) {
    queue.Post([callback, result] {
      if (!callback) return;
      if (result.state == TaskResult::State::Completed)
        callback(result.token);
      else
        callback(std::nullopt);
    });
  });
}

const std::string& FirebaseRemoteConfigHelper::GetFirebaseInstallationId() {
  // Called only for the error it logs. The id is returned regardless and stays as it was until
  // Init's token request completes.
  HasInitialized(true);
  return firebaseInstanceId;
}

IRemoteConfigClient& FirebaseRemoteConfigHelper::GetFirebaseInstance() { return RemoteConfigClient::Current(); }

// Sends an empty set of defaults and does not wait for completion; ContinueInit goes straight on
// to the fetch.
void FirebaseRemoteConfigHelper::SetDefaultValues() { GetFirebaseInstance().SetDefaultsAsync({}); }
