#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

class SequenceCore;
class TweenManager;

enum class TweenValueKind { None, Float, Int, Vector2, Vector3, Color };

// Frame steps of 1/60 s do not add up to exact times in floating point; a time this close
// to an end or a start counts as having reached it, rather than waiting a whole extra frame.
inline constexpr float kTweenTimeTolerance = 1e-5f;

// The state of one tween, owned by its manager. Handles reach it only through the manager.
//
// Time model: after the delay, a tween plays `loops` loops of `duration` seconds; within a
// loop the position runs 0..duration and the value is a pure function of (loop, position)
// given by ApplyAt. Stepping only moves (loop, position) and fires callbacks.
class TweenCore {
 public:
  TweenCore() = default;
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // Reads start values once, when the tween first starts. Called only with live targets.
  virtual void Startup() {}
  // Sets the value for a position within a loop. Called only with live targets.
  virtual void ApplyAt(int loop, float position) = 0;
  virtual bool TargetsAlive() const;
  virtual TweenValueKind valueKind() const { return TweenValueKind::None; }
  virtual bool SetStartValue(TweenValueKind kind, const void* value) {
    (void)kind;
    (void)value;
    return false;
  }
  virtual SequenceCore* AsSequence() { return nullptr; }
  // Forgets where the parts of a sequence were, before a restart puts it at its start.
  virtual void Rewound() {}

  // One frame for a top-level tween: dt is already scaled by the world's time scale (or not,
  // for unscaled tweens); the tween's own time scale is applied here.
  void Step(float dt);
  void Complete();
  void Restart(bool includeDelay);
  // Positions a tween inside a sequence at `time` seconds of its own span (delay included).
  // Callbacks other than OnUpdate fire only when moving forwards.
  void GoToLocal(float time, bool forwards);
  // Seconds the tween takes inside a sequence: delay plus all loops.
  float Span() const;

  // Normalized time of a loop position, mirrored on the backward loops of a yoyo.
  float LoopTime(int loop, float position) const;
  float Eased(float t) const { return Ease::Evaluate(ease, t, easeParams); }

  struct Callbacks {
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
  };
  // Runs a callback, logging what it throws. The tween may be killed by it: check `killed`.
  void Fire(const TweenCallback& callback);
  void Fire(TweenCallback Callbacks::*which) {
    if (callbacks && callbacks.get()->*which) Fire(callbacks.get()->*which);
  }
  Callbacks& EditCallbacks();

  // State and the settings read every step come first, so that a step touches few cache
  // lines; 10,000 running tweens are stepped every frame.
  bool playing = true;
  bool started = false;
  bool complete = false;
  bool killed = false;
  bool delayDone = false;
  bool unscaled = false;
  bool autoKill = true;
  bool relative = false;
  bool speedBased = false;
  LoopType loopType = LoopType::Restart;
  EaseType ease = kDefaultEase;
  int loops = 1;  // -1: for ever
  int completedLoops = 0;
  float position = 0.f;
  float duration = 0.f;  // of one loop; a speed while speed-based and not started
  float delay = 0.f;
  float delayElapsed = 0.f;
  float timeScale = 1.f;
  ObjectId target;  // a null id: none
  ObjectId link;
  EaseParams easeParams;
  float localTime = 0.f;  // inside a sequence: where GoToLocal last put it

  SequenceCore* parent = nullptr;   // not owning; set while inside a sequence
  TweenManager* manager = nullptr;  // not owning
  TweenKey key;
  TweenId id;
  // Made when the first callback is set: most tweens have none.
  std::unique_ptr<Callbacks> callbacks;

 protected:
  // Loops as a sequence plays them: at least one, never for ever.
  int NestedLoops() const { return loops < 1 ? 1 : loops; }

 private:
  void Advance(float dt);
  bool EnsureStarted();
  void Finish(int stepsDone);
};

}  // namespace engine
