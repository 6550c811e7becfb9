#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

// Places its object, when it starts, at a point of the screen given as fractions of its
// width and height (z: the depth in front of the main camera); the object keeps its own z.
class PositionRelativeToScreen : public engine::Behaviour {
 public:
  engine::Vector3 relativePosRatio{0.5f, 0.5f, 0.f};

  void Start() override;
};
