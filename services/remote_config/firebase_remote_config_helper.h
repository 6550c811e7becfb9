#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Object;
}

class IRemoteConfigClient;
struct TaskResult;

// The one door through which the game reads remote configuration. Once analytics is ready it
// fetches the server values once per process and activates them; getters answer the
// activated server value, else (with the cache on) the value cached by an earlier run, else
// the caller's default. One live copy per process, kept across scene loads.
class FirebaseRemoteConfigHelper : public engine::Behaviour {
 public:
  enum class CacheSetting { No = 0, Yes = 1 };
  // sender is always null.
  using FetchHandler = std::function<void(engine::Object* sender, bool success)>;

  CacheSetting _cacheConfig = CacheSetting::No;  // set before the object wakes
  std::string firebaseInstanceId;

  // The live copy; made as "FirebaseRemoteConfigHelper Temp", with a warning, when none.
  static FirebaseRemoteConfigHelper* instance();

  // Main thread. Never throw; a cached text that does not read as the asked type logs an
  // error and answers the default.
  static int GetInt(const std::string& key, int defaultValue);
  static float GetFloat(const std::string& key, float defaultValue);
  static bool GetBool(const std::string& key, bool defaultValue);
  static std::string GetString(const std::string& key, const std::string& defaultValue);

  // Calls back at once, inside the call, when the fetch result is known; otherwise with
  // every later result (the first one included), on the main thread.
  static void CheckAndHandleFetchConfig(FetchHandler callback);
  // True only after a fetch and activation that succeeded; false logs
  // "Firebase Remote has not initialized successfully." when logError is set.
  static bool HasInitialized(bool logError);
  static void FetchData();

  // The installation's auth token, or nothing, on the main thread.
  void GetFirebaseInstallationIdAsync(std::function<void(std::optional<std::string> token)> callback);
  const std::string& GetFirebaseInstallationId();
  static IRemoteConfigClient& GetFirebaseInstance();
  void SetDefaultValues();

  // The readiness answer of the analytics facade: true starts, false ends the wait with a
  // failed result.
  void OnFirebaseReady(engine::Object* sender, bool isReady);

 protected:
  void Awake() override;

 private:
  void Init();
  void ContinueInit();
  static void FetchDataAsync();
  static void OnFetched(const TaskResult& result);
  static void ReportError(const TaskResult& result);
  static void FetchComplete(bool success);
  static void Raise(bool success);
  static bool UseCache();

  bool m_duplicate = false;
  bool m_started = false;
};
