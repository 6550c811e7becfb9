#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Behaviour;
class World;

// One started routine: the outermost coroutine frame (owned) and what its innermost
// suspended child waits for.
struct RoutineState {
  World* world = nullptr;
  uint64_t id = 0;
  bool owned = false;                 // false: a free task
  Ref<Behaviour> owner;
  Routine::Handle top;
  std::coroutine_handle<> leaf;       // the frame to resume
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  int64_t frame = 0;                  // frame count when it parked
  uint64_t endOfFramePhase = 0;       // end-of-frame phases completed when it parked
  std::function<bool()> predicate;
  std::shared_ptr<AsyncOperation> operation;
  bool finished = false;
  bool stopped = false;
  bool running = false;
};

// Steps routines in the frame's routine, task and end-of-frame phases.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : m_world(world) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // owner null: a free task.
  Coroutine Start(Routine routine, Behaviour* owner);
  void Stop(uint64_t id, const Behaviour* owner);
  void StopAllOwnedBy(const Behaviour* owner);

  void StepOwned();
  void StepTasks();
  void StepEndOfFrame();

  size_t OwnedCount() const;
  size_t TaskCount() const;

 private:
  void Step(std::vector<std::unique_ptr<RoutineState>>& list);
  bool IsDue(const RoutineState& state) const;
  void Resume(RoutineState& state);
  static void Compact(std::vector<std::unique_ptr<RoutineState>>& list);

  World& m_world;
  std::vector<std::unique_ptr<RoutineState>> m_owned;
  std::vector<std::unique_ptr<RoutineState>> m_tasks;
  uint64_t m_nextId = 1;
  uint64_t m_endOfFramePhase = 0;
  int m_stepping = 0;
};

}  // namespace engine
