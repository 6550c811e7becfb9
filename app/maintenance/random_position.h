#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

// Puts its object somewhere in a box around `center` when it first becomes active.
class RandomPosition : public engine::Behaviour {
 public:
  engine::Vector2 center;
  engine::Vector2 offSet;  // half the box's width and height

  void Awake() override;
};
