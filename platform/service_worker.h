#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/clock.h"

// The real clock the stand-ins time their answers by: the current world's, else (no world)
// the system's steady clock. Main thread.
engine::IRealClock& ServiceClock();

// A local stand-in's own thread, on which it answers where the real SDK answers from one of
// its threads. Tasks run one at a time in the order they fall due on the current world's real
// clock (the system's steady clock when there is no world). On a stepped clock they run only
// while the clock moves, so a stepped run answers in the same frames every time. The
// destructor drops the tasks that have not run and joins the thread: it waits for a task that
// is running, never for one that is not due.
class ServiceWorker : private engine::ClockFollower {
 public:
  // Main thread: takes the current world's real clock, which must outlive the worker.
  explicit ServiceWorker(std::string name);
  ~ServiceWorker() override;
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  // Any thread. Runs `task` on the worker `delaySeconds` after the clock's now: 0 or less
  // (or not a number) as soon as the worker is free, more than kLongestDelaySeconds after that.
  void Run(double delaySeconds, std::function<void()> task);

  // Tests, any thread but the worker's. On a stepped clock: runs the tasks due by the clock's
  // now and waits for them. On a clock that runs by itself: waits until no task is queued or
  // running. False when `timeoutSeconds` of waiting passed first.
  bool WaitIdle(double timeoutSeconds);

  const std::string& name() const { return m_name; }

  // The longest a task or an event of the simulated ad network waits, whoever asks: a day.
  // The stand-ins' settings are bounded further (ServiceConfig::Seconds).
  static constexpr double kLongestDelaySeconds = 86400.0;

 private:
  struct Task {
    double due;        // seconds on the clock
    uint64_t order;    // ties run in the order they were given
    std::function<void()> work;
  };
  bool CatchUp(double now) override;
  void Loop();
  // Under m_mutex.
  std::vector<Task>::iterator NextLocked();
  bool AnyDueLocked(double limit) const;
  bool SettledLocked() const;

  std::string m_name;
  engine::IRealClock& m_clock;  // not owned
  bool m_stepped = false;       // the clock moves only when told; tasks run in CatchUp
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::vector<Task> m_tasks;
  uint64_t m_nextOrder = 0;
  double m_limit = 0.0;      // stepped: tasks due by this may run
  bool m_catchingUp = false;  // stepped: a CatchUp waits for the tasks due by m_limit
  uint64_t m_ran = 0;        // tasks run so far
  bool m_running = false;    // a task is being run
  bool m_stopping = false;
  std::thread m_thread;      // started with the first task
};
