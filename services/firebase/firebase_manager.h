#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "platform/analytics_parameter.h"

namespace engine {
class Object;
}

// The one door through which the game sends analytics events, screen views and user
// properties, and crash-report lines, keys and non-fatal exceptions. Nothing is sent, or
// queued, until the analytics client has reported its dependencies usable. One live copy per
// process, kept across scene loads; a later copy destroys itself.
class FirebaseManager : public engine::Behaviour {
 public:
  using Parameter = AnalyticsParameter;
  // sender is always null.
  using ReadyHandler = std::function<void(engine::Object* sender, bool ready)>;

  // Debug builds: echo every event to the console.
  bool logConsolePlayerDebug = false;

  // The live copy, made from the "FirebaseManager" template when there is none; null, with
  // a warning, when the template is missing.
  static FirebaseManager* instance();

  // The readiness; false while not yet known.
  static bool FirebaseReady();
  // Calls back at once, inside the call, when readiness is known; otherwise with the answer,
  // on the main thread. Main thread only.
  static void CheckWaitForReady(ReadyHandler callback);
  // Runs the dependency check again; every waiting callback hears the new answer.
  static void CheckGooglePlayService();

  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& paramName, const std::string& value);
  static void LogEvent(const std::string& name, const std::string& paramName, const char* value);
  static void LogEvent(const std::string& name, const std::string& paramName, int value);
  static void LogEvent(const std::string& name, const std::string& paramName, int64_t value);
  static void LogEvent(const std::string& name, const std::string& paramName, double value);
  static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
  static void LogScreenView(const std::string& screenName, const std::string& screenClass);
  static void SetUserProperties(const std::string& name, const std::string& property);
  static void LogCrashlytics(const std::string& message);
  static void SetCustomKey(const std::string& key, const std::string& value);
  // A non-fatal exception for the crash reporter; with logToConsole it also reaches the
  // engine log (and so the error log), ready or not.
  static void LogException(const std::exception& exception, bool logToConsole);
  // LogEvent("game_event_release", paramName, value).
  static void LogGameEvent(const std::string& paramName, const std::string& value);

 protected:
  void Awake() override;
};
