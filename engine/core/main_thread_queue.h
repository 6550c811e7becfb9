#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Hands work from other threads to the main thread; the frame loop drains it once a frame.
class MainThreadQueue {
 public:
  using Action = std::function<void()>;

  MainThreadQueue() = default;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // Any thread. An empty action is ignored with a warning.
  void Post(Action action);

  // Main thread only. Runs, in posting order, every action posted before the drain began;
  // actions posted meanwhile (by the actions themselves too) wait for the next drain.
  // An action that throws is logged as an exception and the rest still run.
  // Returns how many actions ran.
  int Drain();

  // Any thread; a snapshot that may be stale by the time it is read.
  size_t Pending() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<Action> m_pending;
  // A drained batch's storage, handed back to m_pending so that steady posting stops allocating.
  std::vector<Action> m_spare;
};

}  // namespace engine
