#pragma once

#include <functional>

#include "engine/core/routine.h"

namespace engine {
class GameObject;
}
namespace Kestrova::SimpleAnimation {
class SimpleAnimObject;
}

// The end of every overlay's hide: play the hide animation, wait its length, deactivate.
class LoadingOverlayHide {
 public:
  // `then` runs just before the overlay is deactivated. The routine belongs to a component
  // of `overlay`, so it ends if the overlay is deactivated sooner.
  static engine::Routine Run(Kestrova::SimpleAnimation::SimpleAnimObject* anim, engine::GameObject* overlay,
                             std::function<void()> then = {});
  // Seconds the hide animation of `anim` lasts (0 without one).
  static float Length(Kestrova::SimpleAnimation::SimpleAnimObject* anim);
};
