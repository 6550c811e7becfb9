/*
 * Runs posted jobs on a fixed set of threads sharing one deque, a running count and a stop flag,
 * all under one mutex. Destruction finishes the queued jobs before joining.
 */
#include "tools/work_queue.h"

#include <algorithm>

namespace baker {

WorkQueue::WorkQueue(unsigned threads) {
  // hardware_concurrency may return 0; the clamp raises that to 1.
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (unsigned i = 0; i < threads; ++i) m_threads.emplace_back([this] { Work(); });
}

WorkQueue::~WorkQueue() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (auto& thread : m_threads) thread.join();
}

void WorkQueue::Post(std::function<void()> job) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void WorkQueue::Wait() {
  std::unique_lock lock(m_mutex);
  // An empty deque is not enough: a job already taken may still be running.
  m_idle.wait(lock, [this] { return m_jobs.empty() && m_running == 0; });
}

void WorkQueue::Work() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
    if (m_jobs.empty()) return;
    auto job = std::move(m_jobs.front());
    m_jobs.pop_front();
    ++m_running;
    // Unlocked so other workers can proceed and the job itself may call Post.
    lock.unlock();
    job();
    lock.lock();
    --m_running;
    if (m_jobs.empty() && m_running == 0) m_idle.notify_all();
  }
}

}  // namespace baker
