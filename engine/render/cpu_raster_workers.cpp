#include "engine/render/cpu_raster_workers.h"

#include <algorithm>
#include <chrono>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

inline void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// How long a worker keeps looking for the next job before it sleeps: about the gap between
// two large shapes of one frame, and nothing next to the frames a screen is idle between.
constexpr auto kSpin = std::chrono::microseconds(4);

}  // namespace

CpuRasterWorkers::CpuRasterWorkers(int maxHelpers) : m_maxHelpers(std::clamp(maxHelpers, 0, 64)) {
  m_threads.reserve(static_cast<size_t>(m_maxHelpers));
}

CpuRasterWorkers::~CpuRasterWorkers() {
  m_stop.store(true);
  {
    std::lock_guard lock(m_mutex);
    m_ticket.store(static_cast<uint64_t>(++m_job) << 32);
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

int CpuRasterWorkers::SuggestedThreads() {
  // A few helpers are enough to hide the wait for texels; more only crowd a busy machine.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 7);
}

void CpuRasterWorkers::Dispatch(int parts, int helpers, PartFn fn, const void* context) {
  if (parts <= 0) return;
  helpers = std::min({helpers, m_maxHelpers, parts - 1});
  if (helpers <= 0) {
    for (int i = 0; i < parts; ++i) fn(context, i);
    return;
  }
  // Nobody holds a part of the last job any more, so nobody reads these now.
  m_fn.store(fn, std::memory_order_relaxed);
  m_context.store(context, std::memory_order_relaxed);
  m_done.store(0, std::memory_order_relaxed);
  m_seats.store(helpers, std::memory_order_relaxed);
  const uint32_t job = ++m_job;
  m_ticket.store(static_cast<uint64_t>(job) << 32 | static_cast<uint32_t>(parts));
  const int sleeping = m_sleeping.load();
  if (sleeping > 0) {
    // Taking the lock waits for a worker between its last look and its sleep.
    { std::lock_guard lock(m_mutex); }
    if (helpers >= sleeping) {
      m_wake.notify_all();
    } else {
      for (int i = 0; i < helpers; ++i) m_wake.notify_one();
    }
  }
  // The pool grows to what the work asks for; the new threads join this job at once.
  while (threadCount() < helpers) m_threads.emplace_back([this] { Work(); });
  while (TakePart(job)) {
  }
  // The rest is in the helpers' hands. On a busy machine one of them may have lost its core
  // in the middle of a part: spinning then only keeps a core from it, so after a few
  // microseconds this thread sleeps until the last part is done.
  const auto until = std::chrono::steady_clock::now() + kSpin;
  int done = m_done.load(std::memory_order_acquire);
  while (done < parts && std::chrono::steady_clock::now() < until) {
    Pause();
    done = m_done.load(std::memory_order_acquire);
  }
  while (done < parts) {
    m_done.wait(done, std::memory_order_acquire);
    done = m_done.load(std::memory_order_acquire);
  }
}

bool CpuRasterWorkers::TakePart(uint32_t job) {
  uint64_t ticket = m_ticket.load(std::memory_order_acquire);
  for (;;) {
    if (static_cast<uint32_t>(ticket >> 32) != job || static_cast<uint32_t>(ticket) == 0) return false;
    if (m_ticket.compare_exchange_weak(ticket, ticket - 1, std::memory_order_acq_rel, std::memory_order_acquire))
      break;
  }
  const int part = static_cast<int>(static_cast<uint32_t>(ticket) - 1);
  m_fn.load(std::memory_order_relaxed)(m_context.load(std::memory_order_relaxed), part);
  m_done.fetch_add(1, std::memory_order_acq_rel);
  m_done.notify_all();
  return true;
}

void CpuRasterWorkers::Work() {
  uint32_t seen = 0;
  const auto job = [this] { return static_cast<uint32_t>(m_ticket.load() >> 32); };
  for (;;) {
    if (job() == seen) {
      const auto until = std::chrono::steady_clock::now() + kSpin;
      while (job() == seen && std::chrono::steady_clock::now() < until) Pause();
    }
    if (job() == seen) {
      std::unique_lock lock(m_mutex);
      m_sleeping.fetch_add(1);
      m_wake.wait(lock, [&] { return job() != seen; });
      m_sleeping.fetch_sub(1);
    }
    if (m_stop.load()) return;
    seen = job();
    // A worker that finds no seat left leaves the job to those who took one.
    if (m_seats.fetch_sub(1) > 0) {
      while (TakePart(seen)) {
      }
    }
  }
}

}  // namespace engine
