#include "platform/social_sdk.h"

#include <atomic>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "platform/service_config.h"
#include "platform/service_record.h"
#include "platform/service_slot.h"
#include "platform/service_worker.h"

namespace {

ServiceSlot<ISocialSdk, LocalSocialSdk, FakeSocialSdk> g_slot;

}  // namespace

// Shared with the completions in flight, which may outlive a replaced stand-in.
struct LocalSocialSdk::State {
  // Atomic because the worker sets it while the main thread may be reading it through
  // IsInitialized.
  std::atomic<bool> initialized{false};
};

ISocialSdk& SocialSdk::Current() { return g_slot.Current(); }

void SocialSdk::Install(std::unique_ptr<ISocialSdk> sdk) { g_slot.Install(std::move(sdk)); }

FakeSocialSdk* SocialSdk::Fake() { return g_slot.CurrentFake(); }

LocalSocialSdk::LocalSocialSdk()
    : m_state(std::make_shared<State>()),
      m_record(std::make_shared<ServiceRecord>("social.jsonl")),
      m_worker(std::make_unique<ServiceWorker>("social")) {
  const ServiceConfig config = ServiceConfig::Read("social.json");
  if (config.bad()) {
    m_broken = true;
    return;
  }
  m_initSeconds = config.Seconds("initSeconds", m_initSeconds);
}

LocalSocialSdk::~LocalSocialSdk() = default;

void LocalSocialSdk::Init(std::function<void()> onInitComplete) {
  m_record->Append({{"init", true}});
  if (m_broken) {
    engine::Debug::LogWarning("SocialSdk: the settings are unreadable, the SDK does not start");
    return;
  }
  engine::MainThreadQueue* queue = &engine::World::Get().mainThreadQueue();
  std::shared_ptr<State> state = m_state;
  std::shared_ptr<ServiceRecord> record = m_record;
  m_worker->Run(m_initSeconds, [queue, state, record, done = std::move(onInitComplete)]() mutable {
    // Set before the post, so a completion that calls ActivateApp straight away is not ignored.
    state->initialized = true;
    record->Append({{"initialized", true}});
    if (done) queue->Post(std::move(done));
  });
}

bool LocalSocialSdk::IsInitialized() const { return m_state->initialized; }

void LocalSocialSdk::ActivateApp() {
  if (!IsInitialized()) {
    engine::Debug::LogWarning("SocialSdk: ActivateApp before the SDK is initialised is ignored");
    return;
  }
  m_record->Append({{"activateApp", true}});
}

bool LocalSocialSdk::WaitIdle(double timeoutSeconds) { return m_worker->WaitIdle(timeoutSeconds); }

void FakeSocialSdk::Init(std::function<void()> onInitComplete) {
  ++initCount;
  if (m_initialized) {
    if (onInitComplete) onInitComplete();
    return;
  }
  // An empty completion is queued too, because CompleteInit refuses to initialise while the list
  // is empty.
  m_pending.push_back(std::move(onInitComplete));
}

void FakeSocialSdk::ActivateApp() {
  if (m_initialized) ++activateCount;
}

bool FakeSocialSdk::CompleteInit() {
  if (m_pending.empty()) return false;
  m_initialized = true;
  // Moved out before the calls, so a completion that calls Init again cannot disturb the loop;
  // m_initialized is already true, and its callback runs at once.
  std::vector<std::function<void()>> pending = std::move(m_pending);
  m_pending.clear();
  for (auto& done : pending)
    if (done) done();
  return true;
}
