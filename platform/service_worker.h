#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A local stand-in's own thread, on which it answers where the real SDK answers from one of
// its threads. Tasks run one at a time in the order they fall due; the destructor drops the
// tasks that have not run and joins the thread, so a task never outlives its stand-in.
class ServiceWorker {
 public:
  explicit ServiceWorker(std::string name);
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  // Any thread. Runs `task` on the worker after `delaySeconds` of wall time (0 or less: as
  // soon as the worker is free).
  void Run(double delaySeconds, std::function<void()> task);

  // Any thread but the worker's. Waits until no task is queued or running; answers false
  // when `timeoutSeconds` passed first.
  bool WaitIdle(double timeoutSeconds);

  const std::string& name() const { return m_name; }

 private:
  struct Task {
    double due;        // seconds on the steady clock
    uint64_t order;    // ties run in the order they were given
    std::function<void()> work;
  };
  void Loop();

  std::string m_name;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::vector<Task> m_tasks;
  uint64_t m_nextOrder = 0;
  bool m_running = false;  // a task is being run
  bool m_stopping = false;
  std::thread m_thread;    // started with the first task
};
