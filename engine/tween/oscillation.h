#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

// Offsets that punches, shakes and jumps add to a start value, as functions of normalized
// time t in 0..1. Each is zero at t = 0 and t = 1.
class Oscillation {
 public:
  // A push towards `punch` that swings back and forth `vibrato` times (at least once) while
  // fading out. elasticity 0..1: how far the swings pass the start on the far side.
  static Vector3 Punch(Vector3 punch, float t, int vibrato, float elasticity);
  // The height of `numJumps` arcs (at least one), each jumpPower high.
  static float Jump(float jumpPower, int numJumps, float t);
};

// A shake: offsets drawn once and visited in turn at equal spacing, from zero and back to
// zero at the end.
struct ShakePath {
  std::vector<Vector3> points;

  Vector3 Evaluate(float t) const;

  // Draws `count` offsets (at least one) from engine::Random, one value each. Each offset
  // points at an angle a, turning by 180 degrees plus or minus up to `randomness` degrees
  // (0..180) from the last, and is (x cos a, y sin a, z cos a) of the strength; with fadeOut
  // the offsets shrink evenly towards the end.
  static ShakePath Make(Vector3 strength, int count, float randomness, bool fadeOut);
};

}  // namespace engine
