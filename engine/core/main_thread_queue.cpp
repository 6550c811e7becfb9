/*
 * Collects actions under a mutex and runs them in batches. Drain takes the whole pending list at
 * once and runs it unlocked, so an action may itself call Post without deadlock.
 */
#include "engine/core/main_thread_queue.h"

#include <exception>
#include <utility>

#include "engine/core/debug.h"

namespace engine {

void MainThreadQueue::Post(Action action) {
  if (!action) {
    Debug::LogWarning("MainThreadQueue: ignored an empty action");
    return;
  }
  std::lock_guard lock(m_mutex);
  m_pending.push_back(std::move(action));
}

int MainThreadQueue::Drain() {
  std::vector<Action> batch;
  {
    std::lock_guard lock(m_mutex);
    if (m_pending.empty()) return 0;
    batch.swap(m_pending);
    m_pending.swap(m_spare);
  }
  int ran = 0;
  for (Action& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    } catch (...) {
      Debug::LogException("MainThreadQueue: an action threw a non-standard exception");
    }
    ++ran;
  }
  // Captured state is destroyed here, on the main thread, outside the lock.
  batch.clear();
  std::lock_guard lock(m_mutex);
  // clear() kept the capacity, so the emptied vector can serve a later drain; the larger of the
  // two buffers is kept.
  if (m_spare.capacity() < batch.capacity()) m_spare.swap(batch);
  return ran;
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(m_mutex);
  return m_pending.size();
}

}  // namespace engine
