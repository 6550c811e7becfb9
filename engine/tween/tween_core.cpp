/*
 * Moves a tween through its delay and loops and fires its callbacks on the way. Step() adds frame
 * time to the position, while GoToLocal() jumps to an absolute time in either direction. Both
 * start the tween on first need, update completedLoops, position and complete, and then call
 * ApplyAt(), so callbacks see the new state. A callback may kill the tween, so killed is tested
 * again before going on.
 */
#include "engine/tween/tween_core.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/debug.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// The tolerance lets a sum of frame times that lands a hair short of the end through rounding
// still count as the end.
bool Reached(float time, float end) { return time >= end - kTweenTimeTolerance; }

}  // namespace

bool TweenCore::TargetsAlive() const {
  // Generation 0 stands for "none set", which must not be taken for a destroyed object.
  if (target.generation != 0 && Object::Resolve(target) == nullptr) return false;
  if (link.generation != 0 && Object::Resolve(link) == nullptr) return false;
  return true;
}

float TweenCore::LoopTime(int loop, float position_) const {
  float t = duration > 0.f ? position_ / duration : 1.f;
  if (loopType == LoopType::Yoyo && (loop & 1) != 0) t = 1.f - t;
  return t;
}

// The delay counts once: delay 1, duration 2 and 3 nested loops span 7 seconds.
float TweenCore::Span() const { return delay + duration * static_cast<float>(NestedLoops()); }

void TweenCore::Fire(const TweenCallback& callback) {
  if (!callback) return;
  // A copy, so that a callback which replaces itself does not destroy what is running.
  TweenCallback run = callback;
  // Exceptions stop here so that the caller can finish its own work, such as the auto-kill after
  // OnComplete.
  try {
    run();
  } catch (const std::exception& e) {
    Debug::LogException(std::string("Tween callback: ") + e.what());
  } catch (...) {
    Debug::LogException("Tween callback: unknown exception");
  }
}

TweenCore::Callbacks& TweenCore::EditCallbacks() {
  if (!callbacks) callbacks = std::make_unique<Callbacks>();
  return *callbacks;
}

bool TweenCore::EnsureStarted() {
  if (started) return true;
  // Set before Startup() and OnStart, so a callback that restarts or completes this tween does not
  // start it a second time.
  started = true;
  Startup();
  Fire(&Callbacks::onStart);
  return !killed;
}

void TweenCore::Step(float dt) {
  if (killed) return;
  // Paused and completed tweens are checked too, so none outlives its target.
  if (!TargetsAlive()) {
    manager->Kill(*this, false);
    return;
  }
  if (!playing || complete) return;
  dt *= timeScale;
  // Written as a negation so that NaN becomes 0 along with negative values.
  if (!(dt > 0.f)) dt = 0.f;
  if (!delayDone) {
    delayElapsed += dt;
    if (delayElapsed < delay - kTweenTimeTolerance) return;
    // Time beyond the delay goes to the first loop: with delay 0.5, 0.48 elapsed and a step of
    // 0.1, 0.08 is left. The max covers a delay ended early by the tolerance.
    dt = std::max(0.f, delayElapsed - delay);
    delayDone = true;
  }
  if (!EnsureStarted()) return;
  Advance(dt);
}

void TweenCore::Advance(float dt) {
  int steps = 0;
  // Finishes all remaining loops at once and keeps the divisions by duration below away from zero;
  // infinite loops count as one here.
  if (duration <= 0.f) {
    int total = loops > 0 ? loops : 1;
    steps = total - completedLoops;
    completedLoops = total;
    position = 0.f;
    complete = true;
  } else {
    position += dt;
    while (Reached(position, duration)) {
      if (loops >= 0 && completedLoops + 1 >= loops) {
        completedLoops = loops;
        position = duration;
        complete = true;
        ++steps;
        break;
      }
      position = std::max(0.f, position - duration);
      ++completedLoops;
      ++steps;
      // A long frame over short loops: skip whole loops instead of walking them.
      int skip = static_cast<int>(position / duration) - 1;
      // With duration 0.5 and a step of 5.2, the first pass leaves 4.7, skip is 8 and position
      // becomes 0.7; one more pass gives 10 loops and 0.2. The cap leaves the last loop to the
      // completing branch above.
      if (loops >= 0) skip = std::min(skip, loops - 1 - completedLoops);
      if (skip > 0) {
        completedLoops += skip;
        steps += skip;
        position -= duration * static_cast<float>(skip);
      }
    }
  }
  // A completed tween has already counted its last loop, so 3 loops end at index 2; without the
  // -1, Yoyo would take the wrong direction.
  ApplyAt(complete ? completedLoops - 1 : completedLoops, position);
  Finish(steps);
}

void TweenCore::Finish(int stepsDone) {
  if (killed) return;
  Fire(&Callbacks::onUpdate);
  for (int i = 0; i < stepsDone && !killed; ++i) Fire(&Callbacks::onStepComplete);
  if (killed || !complete) return;
  Fire(&Callbacks::onComplete);
  // Tweens with a parent stay alive so that the parent can play them again.
  if (!killed && autoKill && parent == nullptr) manager->Kill(*this, true);
}

void TweenCore::Complete() {
  if (killed || complete || loops < 0) return;
  if (!TargetsAlive()) {
    manager->Kill(*this, false);
    return;
  }
  delayDone = true;
  if (!EnsureStarted()) return;
  // Read after EnsureStarted(), since starting can change the values: a speed-based tween gets its
  // real duration there.
  int total = loops > 0 ? loops : 1;
  int steps = total - completedLoops;
  completedLoops = total;
  position = duration;
  complete = true;
  ApplyAt(total - 1, duration);
  Finish(steps);
}

void TweenCore::Restart(bool includeDelay) {
  if (killed) return;
  if (!TargetsAlive()) {
    manager->Kill(*this, false);
    return;
  }
  position = 0.f;
  completedLoops = 0;
  complete = false;
  playing = true;
  if (includeDelay) {
    delayElapsed = 0.f;
    delayDone = false;
  }
  // started stays true, so OnStart does not fire again; a tween that never started has nothing to
  // put back.
  if (started) {
    Rewound();
    ApplyAt(0, 0.f);
  }
}

void TweenCore::GoToLocal(float time, bool forwards) {
  if (killed) return;
  time = std::clamp(time, 0.f, Span());
  // A repeated time fires no second OnUpdate; a tween not yet started goes on, as its stored time
  // says nothing about being applied.
  if (started && time == localTime) return;
  localTime = time;
  float inner = time - delay;
  if (inner < 0.f) {
    if (started) ApplyAt(0, 0.f);
    position = 0.f;
    completedLoops = 0;
    complete = false;
    return;
  }
  if (!started) {
    if (!forwards) return;  // never played: nothing to undo
    if (!EnsureStarted()) return;
  }
  const int n = NestedLoops();
  int loop = n - 1;
  float pos = duration;
  bool done = true;
  // With duration 2 and 3 loops, an inner time of 5 gives loop 2 at position 1, and 6 gives the
  // same loop at position 2, marked done.
  if (duration > 0.f && !Reached(inner, duration * static_cast<float>(n))) {
    loop = std::min(static_cast<int>(inner / duration), n - 1);
    pos = inner - duration * static_cast<float>(loop);
    done = false;
  }
  const int before = completedLoops;
  const bool wasComplete = complete;
  completedLoops = done ? n : loop;
  position = pos;
  complete = done;
  ApplyAt(loop, pos);
  if (killed) return;
  Fire(&Callbacks::onUpdate);
  if (!forwards) return;
  // Fires once for each loop end crossed since the last call. Going backwards fires OnUpdate
  // alone, and wasComplete keeps OnComplete from repeating.
  for (int k = before; k < completedLoops && !killed; ++k) Fire(&Callbacks::onStepComplete);
  if (!killed && done && !wasComplete) Fire(&Callbacks::onComplete);
}

}  // namespace engine
