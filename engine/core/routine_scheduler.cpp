/*
 * Runs coroutines a piece at a time across frames. Start keeps the outermost frame in a
 * RoutineState and runs it to its first wait; each wait calls Park, which records the innermost
 * frame and what it waits for, and the step methods resume that frame once the wait is over.
 * Awaited children share their parent's state and hand control straight back when they end. Ending
 * or stopping only sets a flag; Compact frees flagged frames later, skipping one that is still
 * executing.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/world.h"

namespace engine {

// --- Routine ---

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle handle) noexcept {
  promise_type& promise = handle.promise();
  RoutineState* root = promise.root;
  // A child's end resumes its parent directly, within the same resume call. Under a stopped root
  // the noop handle is returned instead, which gives control back to the scheduler.
  if (promise.continuation && root != nullptr && !root->stopped) return promise.continuation;
  if (!promise.continuation && root != nullptr) root->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(std::string("Routine: ") + e.what());
  } catch (...) {
    Debug::LogException("Routine: unknown exception");
  }
  // The whole chain ends; a parent never resumes into a failed child.
  if (root != nullptr) root->stopped = true;
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (m_handle) m_handle.destroy();
    m_handle = other.m_handle;
    other.m_handle = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = m_handle.promise();
  // Every depth shares the started routine's state, so a child's Park updates the same record.
  child.root = parent.promise().root;
  child.continuation = parent;
  if (child.root) child.root->leaf = m_handle;
  return m_handle;  // the child runs at once
}

namespace detail {
void Park(Routine::Handle leaf, WaitKind kind, double seconds, std::function<bool()> predicate,
          std::shared_ptr<AsyncOperation> operation) {
  RoutineState* root = leaf.promise().root;
  if (root == nullptr) {
    Debug::LogError("A routine waited without being started by StartCoroutine or StartTask");
    return;
  }
  World& world = *root->world;
  root->leaf = leaf;
  root->kind = kind;
  // IsDue compares this with the current frame count, so a zero-second wait parked in frame 100
  // still waits for frame 101.
  root->frame = world.time().frameCount;
  root->predicate = std::move(predicate);
  root->operation = std::move(operation);
  switch (kind) {
    case WaitKind::ScaledSeconds: root->until = world.time().time + seconds; break;
    case WaitKind::RealSeconds: root->until = world.RealTimeSinceStartup() + seconds; break;
    default: root->until = 0.0; break;
  }
}
}  // namespace detail

Coroutine StartTask(Routine routine) { return World::Get().routines().Start(std::move(routine), nullptr); }

// Passing no owner limits the search to free tasks, so the handle of an owned routine stops
// nothing here.
void StopTask(const Coroutine& task) {
  if (World* world = World::Current()) world->routines().Stop(task.id(), nullptr);
}

// --- RoutineScheduler ---

RoutineScheduler::~RoutineScheduler() {
  auto destroyAll = [](std::vector<std::unique_ptr<RoutineState>>& list) {
    for (auto& state : list)
      if (state && state->top) state->top.destroy();
    list.clear();
  };
  destroyAll(m_owned);
  destroyAll(m_tasks);
}

Coroutine RoutineScheduler::Start(Routine routine, Behaviour* owner) {
  Routine::Handle top = routine.Release();
  if (!top) return {};
  auto state = std::make_unique<RoutineState>();
  state->world = &m_world;
  state->id = m_nextId++;
  state->owned = owner != nullptr;
  state->owner = owner;
  state->top = top;
  state->leaf = top;
  // Must be set before Resume, since the first Park reads it. The body has not begun yet, because
  // initial_suspend always suspends.
  top.promise().root = state.get();
  RoutineState* raw = state.get();
  if (owner) {
    owner->m_routineCount += 1;
    m_owned.push_back(std::move(state));
  } else {
    m_tasks.push_back(std::move(state));
  }
  Resume(*raw);
  // Taken before Compact, which may free raw if the routine already ended in its first run; the
  // handle is non-empty even then.
  Coroutine handle(raw->id);
  if (m_stepping == 0) {
    Compact(m_owned);
    Compact(m_tasks);
  }
  return handle;
}

// Only flags the routine: one that stops itself runs on to its next suspension, and its frame goes
// at a later Compact.
void RoutineScheduler::Stop(uint64_t id, const Behaviour* owner) {
  auto& list = owner ? m_owned : m_tasks;
  for (auto& state : list)
    if (state && state->id == id && (!owner || state->owner.Get() == owner)) state->stopped = true;
}

void RoutineScheduler::StopAllOwnedBy(const Behaviour* owner) {
  for (auto& state : m_owned)
    if (state && !state->stopped && state->owner.Get() == owner) state->stopped = true;
}

bool RoutineScheduler::IsDue(const RoutineState& state) const {
  const TimeState& time = m_world.time();
  switch (state.kind) {
    case WaitKind::NextFrame: return time.frameCount > state.frame;
    case WaitKind::ScaledSeconds: return time.frameCount > state.frame && time.time >= state.until;
    case WaitKind::RealSeconds: return time.frameCount > state.frame && m_world.RealTimeSinceStartup() >= state.until;
    case WaitKind::Until: return time.frameCount > state.frame && state.predicate && state.predicate();
    // No frame check here: an operation that finishes in the parking frame may resume the routine
    // in that same frame.
    case WaitKind::Operation: return !state.operation || state.operation->isDone();
    case WaitKind::EndOfFrame:
    case WaitKind::None: return false;
  }
  return false;
}

void RoutineScheduler::Resume(RoutineState& state) {
  // Cleared before resuming, because the body may call Park and a later clear would wipe the new
  // wait.
  state.kind = WaitKind::None;
  state.predicate = nullptr;
  state.operation.reset();
  state.running = true;
  state.leaf.resume();
  state.running = false;
}

void RoutineScheduler::Step(std::vector<std::unique_ptr<RoutineState>>& list) {
  ++m_stepping;
  const size_t count = list.size();  // routines started now step from the next frame
  // Uses indexes because a resumed routine may start others, and push_back can move the list's
  // storage. The raised m_stepping keeps Start from compacting meanwhile.
  for (size_t i = 0; i < count; ++i) {
    RoutineState* state = list[i].get();
    if (state == nullptr || state->finished || state->stopped) continue;
    if (state->owned && !state->owner) {
      state->stopped = true;
      continue;
    }
    if (IsDue(*state)) Resume(*state);
  }
  --m_stepping;
  if (m_stepping == 0) {
    Compact(m_owned);
    Compact(m_tasks);
  }
}

void RoutineScheduler::StepOwned() { Step(m_owned); }
void RoutineScheduler::StepTasks() { Step(m_tasks); }

void RoutineScheduler::StepEndOfFrame() {
  const uint64_t phase = ++m_endOfFramePhase;
  ++m_stepping;
  for (auto* list : {&m_owned, &m_tasks}) {
    const size_t count = list->size();
    for (size_t i = 0; i < count; ++i) {
      RoutineState* state = (*list)[i].get();
      if (state == nullptr || state->finished || state->stopped || state->kind != WaitKind::EndOfFrame) continue;
      if (state->endOfFramePhase >= phase) continue;
      if (state->owned && !state->owner) {
        state->stopped = true;
        continue;
      }
      Resume(*state);
      if (state->kind == WaitKind::EndOfFrame) state->endOfFramePhase = phase;  // parked again: next frame
    }
  }
  --m_stepping;
  Compact(m_owned);
  Compact(m_tasks);
}

void RoutineScheduler::Compact(std::vector<std::unique_ptr<RoutineState>>& list) {
  bool any = false;
  for (auto& state : list) {
    // A running entry is kept: when a routine in its first run starts another, the inner Start
    // compacts while the outer frame is still on the call stack.
    if (!state || state->running || !(state->finished || state->stopped)) continue;
    if (Behaviour* owner = state->owner.Get()) owner->m_routineCount -= 1;
    // The child of a plain `co_await Other()` lives in its parent's frame, so destroying the top
    // frees the chain below it.
    if (state->top) state->top.destroy();
    state.reset();
    any = true;
  }
  if (any) std::erase_if(list, [](const auto& s) { return s == nullptr; });
}

// Leaves out flagged routines that Compact has not freed yet.
size_t RoutineScheduler::OwnedCount() const {
  return static_cast<size_t>(std::count_if(m_owned.begin(), m_owned.end(), [](const auto& s) { return s && !s->finished && !s->stopped; }));
}

size_t RoutineScheduler::TaskCount() const {
  return static_cast<size_t>(std::count_if(m_tasks.begin(), m_tasks.end(), [](const auto& s) { return s && !s->finished && !s->stopped; }));
}

}  // namespace engine
