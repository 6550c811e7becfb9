/*
 * Forwards an action to the current World's queue, or logs a warning and drops it when there is no
 * World.
 */
#include "engine/core/main_thread.h"

#include "engine/core/debug.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"

namespace engine {

void MainThread::Post(std::function<void()> action) {
  World* world = World::Current();
  if (world == nullptr) {
    Debug::LogWarning("MainThread::Post with no running world; the action is dropped");
    return;
  }
  world->mainThreadQueue().Post(std::move(action));
}

}  // namespace engine
