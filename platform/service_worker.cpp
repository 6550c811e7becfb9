/*
 * Runs delayed tasks on one thread that sleeps until the earliest is due. Run adds to an unsorted
 * list and wakes the loop, which picks the next task afresh each time round. One mutex guards the
 * list and the flags, and it is released while a task runs, so tasks may call Run themselves.
 */
#include "platform/service_worker.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/core/debug.h"

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ServiceWorker::ServiceWorker(std::string name) : m_name(std::move(name)) {}

ServiceWorker::~ServiceWorker() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    // Only waiting tasks are dropped; one already running finishes, and the join waits for it.
    m_tasks.clear();
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void ServiceWorker::Run(double delaySeconds, std::function<void()> task) {
  if (!task) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) return;
    m_tasks.push_back({SteadySeconds() + std::max(0.0, delaySeconds), m_nextOrder++, std::move(task)});
    // The new thread blocks on the mutex in Loop until this block releases it.
    if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
  }
  m_wake.notify_all();
}

bool ServiceWorker::WaitIdle(double timeoutSeconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                         [this] { return m_tasks.empty() && !m_running; });
}

void ServiceWorker::Loop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stopping) {
    if (m_tasks.empty()) {
      m_idle.notify_all();
      m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
      continue;
    }
    // With due times 5.0, 4.5 and 4.5 and orders 0, 1 and 2, the task with order 1 is taken.
    auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    const double wait = next->due - SteadySeconds();
    if (wait > 0) {
      m_wake.wait_for(lock, std::chrono::duration<double>(wait));
      // An earlier task may have arrived during the wait, and a push may have invalidated `next`,
      // so the choice is made again.
      continue;
    }
    std::function<void()> work = std::move(next->work);
    m_tasks.erase(next);
    // Set before unlocking; otherwise WaitIdle could see the empty list and report idle while the
    // task still runs.
    m_running = true;
    lock.unlock();
    // An exception leaving the thread's function would end the whole program.
    try {
      work();
    } catch (const std::exception& error) {
      engine::Debug::LogError(m_name + ": a task failed: " + error.what());
    } catch (...) {
      engine::Debug::LogError(m_name + ": a task failed");
    }
    lock.lock();
    m_running = false;
  }
  m_idle.notify_all();
}
