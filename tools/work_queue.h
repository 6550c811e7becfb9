#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace baker {

// A few worker threads that run posted jobs in any order; Wait() returns once every job
// posted so far has finished. Jobs must not touch shared state without their own locking.
class WorkQueue {
 public:
  // `threads` 0 picks one per processor, at most 8.
  explicit WorkQueue(unsigned threads = 0);
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  void Post(std::function<void()> job);
  void Wait();

 private:
  void Work();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<std::function<void()>> m_jobs;
  int m_running = 0;
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

}  // namespace baker
