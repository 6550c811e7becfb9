#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A few threads that help the CPU render backend fill large shapes: a job is split into
// parts (bands of rows) that the calling thread and the workers take in turn, and Run
// returns once every part is done. The parts must not touch the same memory; what they
// write is visible to the caller when Run returns. Workers wait spinning for a short while
// after a job, as shapes come in quick succession, then sleep.
class CpuRasterWorkers {
 public:
  explicit CpuRasterWorkers(int threads);
  ~CpuRasterWorkers();
  CpuRasterWorkers(const CpuRasterWorkers&) = delete;
  CpuRasterWorkers& operator=(const CpuRasterWorkers&) = delete;

  int threadCount() const { return static_cast<int>(m_threads.size()); }

  // Calls part(i) once for every i in 0..parts-1, on this thread and the workers.
  template <class Part>
  void Run(int parts, const Part& part) {
    Dispatch(parts, [](const void* context, int i) { (*static_cast<const Part*>(context))(i); }, &part);
  }

  // The helpers a backend should start on this machine: none on one core.
  static int SuggestedThreads();

 private:
  using PartFn = void (*)(const void*, int);
  void Dispatch(int parts, PartFn fn, const void* context);
  void Work();
  // Does parts of the job numbered `job` while any are left; false once there are none.
  bool TakePart(uint32_t job);

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  // The job number in the high half and the parts not yet taken in the low half: a part is
  // taken by counting it down, so that nobody takes a part of a job that has moved on.
  std::atomic<uint64_t> m_ticket{0};
  std::atomic<int> m_sleeping{0};
  std::atomic<bool> m_stop{false};
  // The job in hand, read only by whoever holds one of its parts.
  std::atomic<PartFn> m_fn{nullptr};
  std::atomic<const void*> m_context{nullptr};
  std::atomic<int> m_done{0};
  uint32_t m_job = 0;
};

}  // namespace engine
