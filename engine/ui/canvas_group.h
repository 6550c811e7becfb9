#pragma once

#include "engine/core/component.h"

namespace engine {

class Transform;

// Settings for a whole subtree: alpha multiplies everything drawn below (this object
// included); interactable false disables the selectables below; blocksRaycasts false lets
// raycasts pass through the graphics below. Groups multiply down the hierarchy until one
// with ignoreParentGroups. A disabled group has no effect.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined settings of the groups on `t` and above it.
  static float AlphaAt(const Transform* t);
  static bool InteractableAt(const Transform* t);
  static bool BlocksRaycastsAt(const Transform* t);
};

}  // namespace engine
