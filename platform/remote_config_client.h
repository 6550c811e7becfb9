#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ServiceRecord;
class ServiceWorker;

// How an asynchronous request of a cloud client ended.
struct TaskResult {
  enum class State { Completed, Faulted, Cancelled };
  struct Error {
    bool remoteConfigError = false;  // the remote-configuration client's own error type
    int code = 0;
    std::string message;
  };

  State state = State::Completed;
  std::optional<Error> error;

  bool completed() const { return state == State::Completed; }
  static TaskResult Success() { return {}; }
  static TaskResult Fault(int code, std::string message) {
    return {State::Faulted, Error{true, code, std::move(message)}};
  }
  static TaskResult Cancel() { return {State::Cancelled, std::nullopt}; }
};

// One value of the remote configuration, converted the way the client converts it: a text
// that does not read as the asked type answers false, 0 or 0.0.
struct RemoteConfigValue {
  enum class Source {
    Remote,   // activated from the server
    Default,  // an in-app default given with SetDefaultsAsync
    Static,   // neither: the client's static value
  };

  std::string text;
  Source source = Source::Static;

  // True for "1", "true", "t", "yes", "y", "on"; false for everything else (case ignored).
  bool AsBool() const;
  // The whole text as a decimal integer; 0 when it is not one.
  int64_t AsLong() const;
  // The whole text as a number in the invariant form ("1.5"); 0.0 when it is not one.
  double AsDouble() const;
  const std::string& AsString() const { return text; }
};

// The remote-configuration client. Completions arrive on the client's own thread (the local
// stand-in's worker, a test's thread for the fake); callers hand their work to the main thread.
// GetValue and AllValues may be called from any thread and see the last activated values.
class IRemoteConfigClient {
 public:
  using Completion = std::function<void(TaskResult)>;

  virtual ~IRemoteConfigClient() = default;
  virtual void SetDefaultsAsync(const std::map<std::string, std::string>& defaults) = 0;
  // Fetches the server's values; a fetch younger than `cacheExpirySeconds` is not repeated.
  virtual void FetchAsync(int64_t cacheExpirySeconds, Completion completion) = 0;
  // Makes the fetched values the ones GetValue answers.
  virtual void ActivateAsync(Completion completion) = 0;
  virtual RemoteConfigValue GetValue(const std::string& key) const = 0;
  // Every key with a remote or default value, in key order.
  virtual std::map<std::string, RemoteConfigValue> AllValues() const = 0;
};

class FakeRemoteConfigClient;

// The current world's remote-configuration client. Main thread.
class RemoteConfigClient {
 public:
  static IRemoteConfigClient& Current();
  // Replaces the current world's client; null goes back to the default.
  static void Install(std::unique_ptr<IRemoteConfigClient> client);
  // The current client when it is the test fake; null otherwise.
  static FakeRemoteConfigClient* Fake();
};

// The desktop's stand-in for the cloud service: the server values and its behaviour come from
// "remote_config.json" in the services folder; fetches and activations are answered on a
// worker thread and written to "remote_config.jsonl". Without network (the application's
// reachability when the fetch is asked) or with a bad settings file every fetch fails as
// unreachable.
class LocalRemoteConfigClient : public IRemoteConfigClient {
 public:
  LocalRemoteConfigClient();  // main thread
  ~LocalRemoteConfigClient() override;

  void SetDefaultsAsync(const std::map<std::string, std::string>& defaults) override;
  void FetchAsync(int64_t cacheExpirySeconds, Completion completion) override;
  void ActivateAsync(Completion completion) override;
  RemoteConfigValue GetValue(const std::string& key) const override;
  std::map<std::string, RemoteConfigValue> AllValues() const override;

  // Tests: waits until the worker has answered everything asked so far.
  bool WaitIdle(double timeoutSeconds);

 private:
  struct Shared;
  std::shared_ptr<Shared> m_shared;
  std::unique_ptr<ServiceWorker> m_worker;  // declared last: joined first
};

// A client whose answers a test gives one by one. Completions run on the test's thread,
// inside CompleteFetch / CompleteActivate, oldest request first.
class FakeRemoteConfigClient : public IRemoteConfigClient {
 public:
  void SetDefaultsAsync(const std::map<std::string, std::string>& defaults) override;
  void FetchAsync(int64_t cacheExpirySeconds, Completion completion) override;
  void ActivateAsync(Completion completion) override;
  RemoteConfigValue GetValue(const std::string& key) const override;
  std::map<std::string, RemoteConfigValue> AllValues() const override;

  // Answers the oldest waiting request; false when none waits.
  bool CompleteFetch(TaskResult result);
  bool CompleteActivate(TaskResult result);
  int pendingFetches() const { return static_cast<int>(m_fetches.size()); }
  int pendingActivations() const { return static_cast<int>(m_activations.size()); }

  // The activated server values, as text.
  std::map<std::string, std::string> values;
  std::map<std::string, std::string> defaults;
  int fetchCount = 0;
  int activateCount = 0;
  int setDefaultsCount = 0;
  std::vector<int64_t> cacheExpiries;  // of each fetch, in order

 private:
  std::vector<Completion> m_fetches;
  std::vector<Completion> m_activations;
};
