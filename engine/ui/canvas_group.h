#pragma once

#include "engine/core/component.h"
#include "engine/render/color_target.h"

namespace engine {

class Transform;

// Settings for a whole subtree: alpha multiplies everything drawn below (this object
// included); interactable false disables the selectables below; blocksRaycasts false lets
// raycasts pass through the graphics below. Groups multiply down the hierarchy until one
// with ignoreParentGroups. A disabled group has no effect.
class CanvasGroup : public Behaviour, public IColorTarget {
 public:
  float alpha = 1.f;
  Kind colorTargetKind() const override { return Kind::GroupAlpha; }
  Color GetAnimatedColor() const override { return {1.f, 1.f, 1.f, alpha}; }
  void SetAnimatedColor(const Color& value) override { alpha = value.a; }
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined settings of the groups on `t` and above it.
  static float AlphaAt(const Transform* t);
  static bool InteractableAt(const Transform* t);
  static bool BlocksRaycastsAt(const Transform* t);
};

}  // namespace engine
