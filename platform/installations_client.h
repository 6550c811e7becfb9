#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/remote_config_client.h"

class ServiceWorker;

// The answer to a request for this installation's auth token.
struct InstallationTokenResult {
  TaskResult::State state = TaskResult::State::Completed;
  std::string token;
};

// The cloud installations service. Answers arrive on the client's own thread (the local
// stand-in's worker, a test's thread for the fake).
class IInstallationsClient {
 public:
  using Completion = std::function<void(InstallationTokenResult)>;

  virtual ~IInstallationsClient() = default;
  virtual void GetTokenAsync(bool forceRefresh, Completion completion) = 0;
};

class FakeInstallationsClient;

// The current world's installations client. Main thread.
class InstallationsClient {
 public:
  static IInstallationsClient& Current();
  static void Install(std::unique_ptr<IInstallationsClient> client);
  static FakeInstallationsClient* Fake();
};

// The desktop's stand-in: one token per run, made on first request (a forced refresh makes a
// new one), answered on a worker thread.
class LocalInstallationsClient : public IInstallationsClient {
 public:
  LocalInstallationsClient();
  ~LocalInstallationsClient() override;

  void GetTokenAsync(bool forceRefresh, Completion completion) override;
  bool WaitIdle(double timeoutSeconds);

 private:
  struct Shared;
  std::shared_ptr<Shared> m_shared;
  std::unique_ptr<ServiceWorker> m_worker;
};

// Answers the oldest waiting request when a test says so, on the test's thread.
class FakeInstallationsClient : public IInstallationsClient {
 public:
  void GetTokenAsync(bool forceRefresh, Completion completion) override;
  // False when no request waits.
  bool CompleteToken(InstallationTokenResult result);
  int pending() const { return static_cast<int>(m_waiting.size()); }

  std::vector<bool> requests;  // forceRefresh of each request

 private:
  std::vector<Completion> m_waiting;
};
