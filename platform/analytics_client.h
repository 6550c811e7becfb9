#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics_parameter.h"

class ServiceRecord;
class ServiceWorker;

// The cloud analytics client with its crash reporter.
class IAnalyticsClient {
 public:
  virtual ~IAnalyticsClient() = default;

  // Checks (and where it can, fixes) what the client needs on the device. `done` is called
  // once with the status, on the client's own thread; 0 means every dependency is available.
  virtual void CheckAndFixDependenciesAsync(std::function<void(int status)> done) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void CrashLog(const std::string& message) = 0;
  virtual void CrashSetCustomKey(const std::string& key, const std::string& value) = 0;
  // A non-fatal exception: its type name and message.
  virtual void CrashRecordException(const std::string& type, const std::string& message) = 0;
};

class FakeAnalyticsClient;

// The analytics client of the current world. Main thread only.
class AnalyticsClient {
 public:
  // The client's predefined screen-view event and its two parameters.
  static constexpr const char* kEventScreenView = "screen_view";
  static constexpr const char* kParameterScreenName = "screen_name";
  static constexpr const char* kParameterScreenClass = "screen_class";
  // What an unusable client answers to the dependency check.
  static constexpr int kStatusUnavailable = 2;

  static IAnalyticsClient& Current();
  // Replaces the current world's client; null goes back to the default.
  static void Install(std::unique_ptr<IAnalyticsClient> client);
  // The current client when it is the test fake; null otherwise.
  static FakeAnalyticsClient* Fake();
};

// The desktop stand-in. Settings "analytics.json": "dependencyStatus" (the status the check
// answers, 0 by default) and "checkSeconds" (how long the check takes, 0.3 by default); a bad
// file answers kStatusUnavailable, as an unusable client does. Events, screen views and user
// properties go to "analytics.jsonl", crash-report lines, keys and exceptions to
// "crashlytics.jsonl", both under the data folder's "services". Made on the main thread.
class LocalAnalyticsClient : public IAnalyticsClient {
 public:
  LocalAnalyticsClient();
  ~LocalAnalyticsClient() override;

  void CheckAndFixDependenciesAsync(std::function<void(int status)> done) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void CrashLog(const std::string& message) override;
  void CrashSetCustomKey(const std::string& key, const std::string& value) override;
  void CrashRecordException(const std::string& type, const std::string& message) override;

  int dependencyStatus() const { return m_dependencyStatus; }
  double checkSeconds() const { return m_checkSeconds; }
  const std::filesystem::path& analyticsRecordPath() const;
  const std::filesystem::path& crashRecordPath() const;
  // For tests: waits until the worker has answered every check asked so far.
  bool WaitIdle(double timeoutSeconds);

 private:
  int m_dependencyStatus = 0;
  double m_checkSeconds = 0.3;
  std::unique_ptr<ServiceRecord> m_analytics;
  std::unique_ptr<ServiceRecord> m_crashes;
  // Last, so that it is joined before anything its tasks could reach goes away.
  std::unique_ptr<ServiceWorker> m_worker;
};

// Remembers everything for tests; the dependency check waits until the test answers it.
class FakeAnalyticsClient : public IAnalyticsClient {
 public:
  struct Event {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    // The named parameter; null when the event has none of that name.
    const AnalyticsParameter* Parameter(const std::string& parameterName) const;
    // The named parameter's text value; empty when absent or not text.
    std::string Text(const std::string& parameterName) const;
  };
  struct Exception {
    std::string type;
    std::string message;
  };

  void CheckAndFixDependenciesAsync(std::function<void(int status)> done) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void CrashLog(const std::string& message) override { crashLogs.push_back(message); }
  void CrashSetCustomKey(const std::string& key, const std::string& value) override { customKeys[key] = value; }
  void CrashRecordException(const std::string& type, const std::string& message) override;

  // Answers every check asked so far with `status`, on the calling thread; answers how many.
  int AnswerDependencies(int status);
  int pendingChecks() const { return static_cast<int>(m_pending.size()); }

  bool Logged(const std::string& name) const { return Last(name) != nullptr; }
  // The latest event of that name; null when none.
  const Event* Last(const std::string& name) const;
  int Count(const std::string& name) const;

  int dependencyChecks = 0;
  std::vector<Event> events;
  std::map<std::string, std::string> userProperties;
  std::vector<std::string> crashLogs;
  std::map<std::string, std::string> customKeys;
  std::vector<Exception> exceptions;

 private:
  std::vector<std::function<void(int)>> m_pending;
};
