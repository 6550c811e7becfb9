/*
 * Holds completion callbacks until the work is done, then runs them in the order they were added.
 */
#include "engine/core/async_operation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (m_done) {
    callback(*this);
    return;
  }
  m_completed.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
  if (m_done) return;
  m_progress = 1.f;
  // Set before the callbacks run, so one that registers another has it called at once.
  m_done = true;
  auto callbacks = std::move(m_completed);
  m_completed.clear();
  for (auto& callback : callbacks) callback(*this);
}

}  // namespace engine
