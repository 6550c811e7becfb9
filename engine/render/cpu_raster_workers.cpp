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

// How long a worker keeps looking for the next job before it sleeps.
constexpr auto kSpin = std::chrono::microseconds(1000);

}  // namespace

CpuRasterWorkers::CpuRasterWorkers(int threads) {
  m_threads.reserve(static_cast<size_t>(std::max(0, threads)));
  for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { Work(); });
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

void CpuRasterWorkers::Dispatch(int parts, PartFn fn, const void* context) {
  if (parts <= 0) return;
  if (m_threads.empty() || parts == 1) {
    for (int i = 0; i < parts; ++i) fn(context, i);
    return;
  }
  // Nobody holds a part of the last job any more, so nobody reads these now.
  m_fn.store(fn, std::memory_order_relaxed);
  m_context.store(context, std::memory_order_relaxed);
  m_done.store(0, std::memory_order_relaxed);
  const uint32_t job = ++m_job;
  m_ticket.store(static_cast<uint64_t>(job) << 32 | static_cast<uint32_t>(parts));
  if (m_sleeping.load() > 0) {
    // Taking the lock waits for a worker between its last look and its sleep.
    { std::lock_guard lock(m_mutex); }
    m_wake.notify_all();
  }
  while (TakePart(job)) {
  }
  while (m_done.load(std::memory_order_acquire) < parts) Pause();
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
  return true;
}

void CpuRasterWorkers::Work() {
  uint32_t seen = 0;
  const auto job = [this] { return static_cast<uint32_t>(m_ticket.load() >> 32); };
  for (;;) {
    if (job() == seen) {
      const auto until = std::chrono::steady_clock::now() + kSpin;
      int spins = 0;
      while (job() == seen) {
        Pause();
        if (++spins % 64 == 0 && std::chrono::steady_clock::now() > until) break;
      }
    }
    if (job() == seen) {
      std::unique_lock lock(m_mutex);
      m_sleeping.fetch_add(1);
      m_wake.wait(lock, [&] { return job() != seen; });
      m_sleeping.fetch_sub(1);
    }
    if (m_stop.load()) return;
    seen = job();
    while (TakePart(seen)) {
    }
  }
}

}  // namespace engine
