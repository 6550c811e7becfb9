#pragma once

#include "engine/tween/tween.h"

namespace engine {

// A handle to a timeline of tweens, intervals and callbacks that plays, loops and eases as
// a whole (its ease defaults to Linear). Parts are added before the sequence starts; a part
// must be a fresh tween (not started, not in another sequence) and is driven by the sequence
// from then on: its own time scale, update mode and auto-kill no longer count, and infinite
// loops count as one loop.
class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  static Sequence Create();

  // After everything added so far.
  Sequence& Append(const TweenHandle& tween);
  // At the same time as the part added last.
  Sequence& Join(const TweenHandle& tween);
  // At `atTime` seconds from the sequence's start (its delay not counted).
  Sequence& Insert(float atTime, const TweenHandle& tween);
  // Before everything, moving the other parts later.
  Sequence& Prepend(const TweenHandle& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);
  // Fires when the sequence plays forwards through `atTime`.
  Sequence& InsertCallback(float atTime, TweenCallback callback);

 private:
  explicit Sequence(const TweenHandle& handle) : TweenSettings(handle) {}
  enum class Placement { Append, Join, Insert, Prepend };
  void Add(Placement placement, float atTime, const TweenHandle& tween);
};

}  // namespace engine
