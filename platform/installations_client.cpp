/*
 * Answers requests for an installation token in two ways: the local client makes a random token on
 * a worker thread, while the fake queues completions until a test releases them. The static
 * InstallationsClient calls reach the client held by the slot.
 */
#include "platform/installations_client.h"

#include <cstdio>
#include <mutex>
#include <random>
#include <utility>

#include "platform/service_slot.h"
#include "platform/service_worker.h"

namespace {

ServiceSlot<IInstallationsClient, LocalInstallationsClient, FakeInstallationsClient> g_slot;

}  // namespace

IInstallationsClient& InstallationsClient::Current() { return g_slot.Current(); }
void InstallationsClient::Install(std::unique_ptr<IInstallationsClient> client) { g_slot.Install(std::move(client)); }
FakeInstallationsClient* InstallationsClient::Fake() { return g_slot.CurrentFake(); }

struct LocalInstallationsClient::Shared {
  std::mutex mutex;
  std::string token;
};

LocalInstallationsClient::LocalInstallationsClient()
    : m_shared(std::make_shared<Shared>()), m_worker(std::make_unique<ServiceWorker>("installations")) {}

LocalInstallationsClient::~LocalInstallationsClient() { m_worker.reset(); }

void LocalInstallationsClient::GetTokenAsync(bool forceRefresh, Completion completion) {
  // The job captures the shared state and not this, so the token and its mutex live as long as any
  // job that uses them.
  std::shared_ptr<Shared> shared = m_shared;
  m_worker->Run(0.05, [shared, forceRefresh, completion = std::move(completion)] {
    InstallationTokenResult result;
    {
      std::lock_guard lock(shared->mutex);
      // Later requests get the same token until one forces a refresh.
      if (shared->token.empty() || forceRefresh) {
        // A token identifies nothing here; it only has to differ between runs.
        std::random_device device;
        char text[40];
        // "local-" and 16 hex digits take 23 bytes with the terminator, which fits the buffer.
        std::snprintf(text, sizeof text, "local-%08x%08x", device(), device());
        shared->token = text;
      }
      result.token = shared->token;
    }
    // Called after the lock is released, so a slow completion does not hold the mutex.
    completion(result);
  });
}

bool LocalInstallationsClient::WaitIdle(double timeoutSeconds) { return m_worker->WaitIdle(timeoutSeconds); }

void FakeInstallationsClient::GetTokenAsync(bool forceRefresh, Completion completion) {
  requests.push_back(forceRefresh);
  m_waiting.push_back(std::move(completion));
}

bool FakeInstallationsClient::CompleteToken(InstallationTokenResult result) {
  if (m_waiting.empty()) return false;
  // Taken out of the queue before it is called, so a completion that requests another token can
  // append to m_waiting without disturbing this one.
  Completion completion = std::move(m_waiting.front());
  m_waiting.erase(m_waiting.begin());
  completion(std::move(result));
  return true;
}
