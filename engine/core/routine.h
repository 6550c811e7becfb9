#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/async_operation.h"

namespace engine {

struct RoutineState;

// A routine: a C++20 coroutine stepped by the frame loop. Write one as a function returning
// Routine that uses co_await with the waits below; start it with Behaviour::StartCoroutine
// or StartTask. Inside a routine, `co_await Other()` runs another routine as a child: it
// starts at once, and the parent resumes in the same frame the child ends.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle handle) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineState* root = nullptr;            // the started routine this frame belongs to
    std::coroutine_handle<> continuation;    // the parent awaiting this child, if any
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it as a child.
  bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = m_handle;
    m_handle = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle handle) : m_handle(handle) {}
  Handle m_handle;
};

// A handle to a started routine, for stopping it. Empty when the start was refused.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(uint64_t id) : m_id(id) {}
  uint64_t id() const { return m_id; }
  explicit operator bool() const { return m_id != 0; }
  bool operator==(const Coroutine&) const = default;

 private:
  uint64_t m_id = 0;
};

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until, Operation };

namespace detail {
// Parks the suspended routine on a wait; the scheduler resumes it when the wait is over.
void Park(Routine::Handle leaf, WaitKind kind, double seconds = 0.0, std::function<bool()> predicate = {},
          std::shared_ptr<AsyncOperation> operation = {});
}  // namespace detail

// Resumes in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Park(h, WaitKind::NextFrame); }
  void await_resume() const noexcept {}
};

// Waits scaled game time (frozen while the time scale is 0); never resumes in the frame it
// began. The same object may be awaited again and again.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Park(h, WaitKind::ScaledSeconds, seconds); }
  void await_resume() const noexcept {}
};

// Waits real time, whatever the time scale; never resumes in the frame it began.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Park(h, WaitKind::RealSeconds, seconds); }
  void await_resume() const noexcept {}
};

// A real-time delay in milliseconds, for free tasks.
inline WaitForSecondsRealtime Delay(int milliseconds) { return WaitForSecondsRealtime(milliseconds / 1000.f); }

// Resumes after this frame has been drawn (or the next frame's, when awaited at that point).
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Park(h, WaitKind::EndOfFrame); }
  void await_resume() const noexcept {}
};

// Checks the predicate once a frame, from the next frame on.
// Hazard: g++ 12 destroys a lambda temporary inside a co_await expression twice when the
// routine is destroyed while it waits, so a lambda whose captures own something (a
// shared_ptr, a string) must not be written inside the co_await. Name the wait first:
//   WaitUntil answered([state] { return state->done; });
//   co_await answered;
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Park(h, WaitKind::Until, 0.0, predicate); }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    auto p = predicate;
    detail::Park(h, WaitKind::Until, 0.0, [p] { return !p(); });
  }
  void await_resume() const noexcept {}
};

// Waits for an asynchronous operation (scene or resource load) to finish.
template <class T>
  requires std::derived_from<T, AsyncOperation>
struct OperationAwaiter {
  std::shared_ptr<T> operation;
  bool await_ready() const noexcept { return !operation || operation->isDone(); }
  void await_suspend(Routine::Handle h) const { detail::Park(h, WaitKind::Operation, 0.0, {}, operation); }
  void await_resume() const noexcept {}
};

template <class T>
  requires std::derived_from<T, AsyncOperation>
OperationAwaiter<T> operator co_await(const std::shared_ptr<T>& operation) {
  return {operation};
}

// Starts a free task: a routine owned by no object, which survives scene changes. It runs at
// once up to its first wait and then steps in the frame's task phase.
Coroutine StartTask(Routine routine);
void StopTask(const Coroutine& task);

}  // namespace engine
