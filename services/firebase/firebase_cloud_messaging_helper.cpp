/*
 * Waits for the analytics readiness, then registers the push client's token and message callbacks.
 * Awake leads to OnReady, at once or when the answer comes, and OnReady leads to Subscribe; the
 * per-world state is shared by the helpers.
 */
#include "services/firebase/firebase_cloud_messaging_helper.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "platform/push_messaging.h"
#include "services/firebase/firebase_manager.h"

namespace {

struct HelperState {
  bool initSuccess = false;
  bool subscribed = false;
};

engine::WorldLocal<HelperState> g_state;

void Subscribe() {
  HelperState& state = g_state.Get();
  if (state.subscribed) return;
  // OnReady can run again for another helper or a repeated check, so this flag keeps the callbacks
  // from being registered twice.
  state.subscribed = true;
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  IPushMessaging& client = PushMessaging::Current();
  client.OnTokenReceived([](const std::string&) {});
  client.OnMessageReceived([&queue](const std::string& from) {
    // The sender is copied into the task, which writes the log line when the main-thread queue
    // runs it.
    queue.Post([from] { engine::Debug::Log("Received a new message from: " + from); });
  });
}

void OnReady(engine::Object*, bool ready) {
  g_state.Get().initSuccess = ready;
  if (ready) Subscribe();
}

}  // namespace

bool FirebaseCloudMessagingHelper::initSuccess() { return engine::World::Current() != nullptr && g_state.Get().initSuccess; }

void FirebaseCloudMessagingHelper::Awake() {
  if (FirebaseManager::FirebaseReady()) {
    OnReady(nullptr, true);
    return;
  }
  FirebaseManager::CheckWaitForReady(OnReady);
}
