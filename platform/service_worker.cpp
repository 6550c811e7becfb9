#include "platform/service_worker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "engine/core/debug.h"
#include "engine/core/world.h"

namespace {

double BoundedDelay(double seconds) {
  if (!(seconds > 0.0)) return 0.0;  // also NaN
  return std::min(seconds, ServiceWorker::kLongestDelaySeconds);
}

}  // namespace

engine::IRealClock& ServiceClock() {
  static engine::SystemRealClock withoutWorld;
  engine::World* world = engine::World::Current();
  return world != nullptr ? world->realClock() : withoutWorld;
}

ServiceWorker::ServiceWorker(std::string name) : m_name(std::move(name)), m_clock(ServiceClock()) {
  m_limit = m_clock.Now();
  m_stepped = m_clock.Follow(*this);
}

ServiceWorker::~ServiceWorker() {
  if (m_stepped) m_clock.Unfollow(*this);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_tasks.clear();
  }
  m_wake.notify_all();
  m_idle.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void ServiceWorker::Run(double delaySeconds, std::function<void()> task) {
  if (!task) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) return;
    m_tasks.push_back({m_clock.Now() + BoundedDelay(delaySeconds), m_nextOrder++, std::move(task)});
    if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
  }
  m_wake.notify_all();
}

bool ServiceWorker::WaitIdle(double timeoutSeconds) {
  if (m_stepped) {
    CatchUp(m_clock.Now());
    return true;
  }
  std::unique_lock<std::mutex> lock(m_mutex);
  const double timeout = std::clamp(std::isfinite(timeoutSeconds) ? timeoutSeconds : 0.0, 0.0, kLongestDelaySeconds);
  return m_idle.wait_for(lock, std::chrono::duration<double>(timeout), [this] { return m_tasks.empty() && !m_running; });
}

bool ServiceWorker::CatchUp(double now) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_limit = std::max(m_limit, now);
  if (m_stopping || !AnyDueLocked(m_limit)) return false;
  const uint64_t before = m_ran;
  m_catchingUp = true;
  m_wake.notify_all();
  m_idle.wait(lock, [this] { return SettledLocked(); });
  m_catchingUp = false;
  return m_ran != before;
}

std::vector<ServiceWorker::Task>::iterator ServiceWorker::NextLocked() {
  return std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
}

bool ServiceWorker::AnyDueLocked(double limit) const {
  return std::any_of(m_tasks.begin(), m_tasks.end(), [limit](const Task& task) { return task.due <= limit; });
}

bool ServiceWorker::SettledLocked() const { return m_stopping || (!m_running && !AnyDueLocked(m_limit)); }

void ServiceWorker::Loop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stopping) {
    auto next = NextLocked();
    // A stepped clock lets tasks run only while someone catches up with it, so that an
    // answer never slips in between two frames.
    const bool mayRun = !m_stepped || m_catchingUp;
    const double limit = m_stepped ? m_limit : m_clock.Now();
    if (mayRun && next != m_tasks.end() && next->due <= limit) {
      std::function<void()> work = std::move(next->work);
      m_tasks.erase(next);
      m_running = true;
      lock.unlock();
      try {
        work();
      } catch (const std::exception& error) {
        engine::Debug::LogError(m_name + ": a task failed: " + error.what());
      } catch (...) {
        engine::Debug::LogError(m_name + ": a task failed");
      }
      work = nullptr;  // what the task held goes before the worker says it is idle
      lock.lock();
      m_running = false;
      ++m_ran;
      continue;
    }
    m_idle.notify_all();
    if (m_stepped || next == m_tasks.end())
      m_wake.wait(lock);
    else
      engine::WaitForClock(m_clock, m_wake, lock, next->due);
  }
  m_idle.notify_all();
}
