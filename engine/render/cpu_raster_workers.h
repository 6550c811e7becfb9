#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A few threads that help the CPU render backend fill large shapes: a job is split into
// parts (bands of rows) that the calling thread and some workers take in turn, and Run
// returns once every part is done. The parts must not touch the same memory; what they
// write is visible to the caller when Run returns.
// Threads start only when a job first asks for that many helpers, so a backend that draws
// small shapes never has any. After a job a worker looks for the next one for a few
// microseconds (shapes come in quick succession within a frame), then sleeps until woken:
// an idle pool costs no CPU.
class CpuRasterWorkers {
 public:
  explicit CpuRasterWorkers(int maxHelpers);
  ~CpuRasterWorkers();
  CpuRasterWorkers(const CpuRasterWorkers&) = delete;
  CpuRasterWorkers& operator=(const CpuRasterWorkers&) = delete;

  // Threads started so far, and the most that may be.
  int threadCount() const { return static_cast<int>(m_threads.size()); }
  int maxHelpers() const { return m_maxHelpers; }
  // Workers blocked waiting for a job (not spinning).
  int sleepingCount() const { return m_sleeping.load(); }

  // Calls part(i) once for every i in 0..parts-1, on this thread and at most `helpers`
  // workers (fewer when the pool is smaller).
  template <class Part>
  void Run(int parts, int helpers, const Part& part) {
    Dispatch(parts, helpers, [](const void* context, int i) { (*static_cast<const Part*>(context))(i); }, &part);
  }

  // The most helpers a backend should have on this machine: none on one core.
  static int SuggestedThreads();

 private:
  using PartFn = void (*)(const void*, int);
  void Dispatch(int parts, int helpers, PartFn fn, const void* context);
  void Work();
  // Does parts of the job numbered `job` while any are left; false once there are none.
  bool TakePart(uint32_t job);

  int m_maxHelpers;
  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  // The job number in the high half and the parts not yet taken in the low half: a part is
  // taken by counting it down, so that nobody takes a part of a job that has moved on.
  std::atomic<uint64_t> m_ticket{0};
  // Workers that may still join the job in hand; the rest leave it to the others.
  std::atomic<int> m_seats{0};
  std::atomic<int> m_sleeping{0};
  std::atomic<bool> m_stop{false};
  // The job in hand, read only by whoever holds one of its parts.
  std::atomic<PartFn> m_fn{nullptr};
  std::atomic<const void*> m_context{nullptr};
  std::atomic<int> m_done{0};
  uint32_t m_job = 0;
};

}  // namespace engine
