#pragma once

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;

// How a rotation tween reaches its end angle.
enum class RotateMode {
  Fast,           // the short way round (at most 180 degrees)
  FastBeyond360,  // straight from the start angle to the end angle, whole turns included
};

// Tween shortcuts on transforms. Each tween has the transform as its target, so it dies with
// it and DOKill(transform) ends it. A null transform logs an error and answers a dead handle.
// Durations are in seconds (units per second when speed-based).

// World position.
Tween DOMove(Transform* transform, Vector3 endValue, float duration);
Tween DOMoveX(Transform* transform, float endValue, float duration);
Tween DOMoveY(Transform* transform, float endValue, float duration);
// Local position.
Tween DOLocalMove(Transform* transform, Vector3 endValue, float duration);
Tween DOLocalMoveX(Transform* transform, float endValue, float duration);
Tween DOLocalMoveY(Transform* transform, float endValue, float duration);

// Local scale; the float form sets all three axes alike.
Tween DOScale(Transform* transform, float endValue, float duration);
Tween DOScale(Transform* transform, Vector3 endValue, float duration);

// The z angle in degrees, of the world rotation or the local one. The vector forms take z.
Tween DORotate(Transform* transform, float endZ, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotate(Transform* transform, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* transform, float endZ, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* transform, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);

// A push by `punch` from the start value that swings back `vibrato` times and settles where
// it began. elasticity 0..1: how far it swings past the start. Local position, local Euler
// angles (degrees) and local scale.
Tween DOPunchPosition(Transform* transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.f,
                      bool snapping = false);
Tween DOPunchRotation(Transform* transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween DOPunchScale(Transform* transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.f);

// Random shaking around the start value, back at the start at the end. vibrato: shakes per
// second; randomness 0..180: how far each shake turns away from straight back; fadeOut: the
// shakes die down. A float strength shakes x and y (z only, for rotation).
Tween DOShakePosition(Transform* transform, float duration, float strength = 1.f, int vibrato = 10,
                      float randomness = 90.f, bool snapping = false, bool fadeOut = true);
Tween DOShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90.f, bool snapping = false, bool fadeOut = true);
Tween DOShakeRotation(Transform* transform, float duration, float strength = 90.f, int vibrato = 10,
                      float randomness = 90.f, bool fadeOut = true);
Tween DOShakeRotation(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90.f, bool fadeOut = true);
Tween DOShakeScale(Transform* transform, float duration, float strength = 1.f, int vibrato = 10,
                   float randomness = 90.f, bool fadeOut = true);
Tween DOShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                   float randomness = 90.f, bool fadeOut = true);

// Moves the world position to endValue while jumping `numJumps` times, jumpPower high.
Tween DOJump(Transform* transform, Vector3 endValue, float jumpPower, int numJumps, float duration,
             bool snapping = false);

}  // namespace engine
