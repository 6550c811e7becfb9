#pragma once

#include <utility>
#include <vector>

#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

namespace engine {

// Control of the current world's tweens by id or target. An id that names an object also
// matches tweens whose target is that object, so Kill(transform) ends the tweens on it.
// Only top-level tweens are found; parts of a sequence go with their sequence.
class DOTween {
 public:
  template <class Getter, class Setter, class End>
  static Tween To(Getter&& getter, Setter&& setter, const End& endValue, float duration) {
    return Tween::To(std::forward<Getter>(getter), std::forward<Setter>(setter), endValue, duration);
  }
  static engine::Sequence Sequence() { return engine::Sequence::Create(); }

  // Answers how many tweens were killed or completed.
  static int Kill(const TweenId& idOrTarget, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(const TweenId& idOrTarget);
  static int Pause(const TweenId& idOrTarget);
  static int Play(const TweenId& idOrTarget);
  // Alive (and, with alsoCheckIfPlaying, playing).
  static bool IsTweening(const TweenId& idOrTarget, bool alsoCheckIfPlaying = false);
  static std::vector<Tween> TweensById(const TweenId& id, bool playingOnly = false);
  static int TotalActiveTweens();
};

// Kills the tweens of an object (target or id), as DOTween::Kill(target) does.
int DOKill(const Object* target, bool complete = false);
int DOComplete(const Object* target);

}  // namespace engine
