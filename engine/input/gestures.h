#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class Camera;

// Measures over a set of fingers, in screen pixels unless named otherwise. Every measure of
// an empty set is neutral (a zero delta, a ratio of 1, no twist).
class Gestures {
 public:
  // Average position of the fingers now. With no fingers, the mouse pointer, so that a
  // wheel zoom (see PinchRatio) scales about the pointer.
  static Vector2 ScreenCenter(const std::vector<Finger>& fingers);
  static Vector2 LastScreenCenter(const std::vector<Finger>& fingers);
  static Vector2 StartScreenCenter(const std::vector<Finger>& fingers);

  // Average movement of the fingers since the previous frame. A finger landing or lifting
  // does not make the centre jump, as centre-now minus centre-last would.
  static Vector2 ScreenDelta(const std::vector<Finger>& fingers);

  // Spread of two or more fingers now over their spread at the previous frame (> 1 when they
  // move apart; 1 with fewer than two fingers or no previous spread). When the wheel turned
  // this frame over no UI, the ratio is also multiplied by (1 + wheelSensitivity) per notch,
  // positive notches zooming in.
  static float PinchRatio(const std::vector<Finger>& fingers, float wheelSensitivity = 0.1f);

  // Average turn of the fingers about their centre since the previous frame, in degrees,
  // counter-clockwise positive; 0 with fewer than two fingers.
  static float TwistDegrees(const std::vector<Finger>& fingers);

  // A screen point on the world plane z = planeZ, seen through the camera.
  static Vector3 ScreenToWorld(const Camera& camera, Vector2 screenPoint, float planeZ = 0.f);
  // The world movement of the fingers' centre since the previous frame on the plane z = planeZ.
  static Vector3 WorldDelta(const std::vector<Finger>& fingers, const Camera& camera, float planeZ = 0.f);

  // Share of the remaining movement to apply this frame: 1 for a negative dampening (follow
  // at once), else 1 - e^(-dampening * deltaSeconds).
  static float DampenFactor(float dampening, float deltaSeconds);
};

}  // namespace engine
