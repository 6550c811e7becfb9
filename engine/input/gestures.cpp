/*
 * Turns a set of fingers into frame-to-frame measures: centre, movement, pinch, twist and the
 * matching movement on a world plane. The finger measures build on averages over the set, now and
 * at the previous frame. Nothing is stored between calls: the previous positions come with the
 * fingers, while the empty-set and wheel cases read Input.
 */
#include "engine/input/gestures.h"

#include <cmath>

#include "engine/render/camera.h"

namespace engine {

namespace {

template <class Pick>
Vector2 Average(const std::vector<Finger>& fingers, Pick pick) {
  Vector2 sum;
  for (const auto& f : fingers) sum += pick(f);
  return sum / static_cast<float>(fingers.size());
}

// Mean distance to the centre. Like Average it divides by the count, so callers must rule out an
// empty set.
float Spread(const std::vector<Finger>& fingers, Vector2 center, bool last) {
  float sum = 0.f;
  for (const auto& f : fingers) sum += Vector2::Distance(last ? f.lastScreenPosition : f.screenPosition, center);
  return sum / static_cast<float>(fingers.size());
}

}  // namespace

Vector2 Gestures::ScreenCenter(const std::vector<Finger>& fingers) {
  if (fingers.empty()) return Input::mousePosition();
  return Average(fingers, [](const Finger& f) { return f.screenPosition; });
}

Vector2 Gestures::LastScreenCenter(const std::vector<Finger>& fingers) {
  if (fingers.empty()) return Input::mousePosition();
  return Average(fingers, [](const Finger& f) { return f.lastScreenPosition; });
}

Vector2 Gestures::StartScreenCenter(const std::vector<Finger>& fingers) {
  if (fingers.empty()) return Input::mousePosition();
  return Average(fingers, [](const Finger& f) { return f.startScreenPosition; });
}

Vector2 Gestures::ScreenDelta(const std::vector<Finger>& fingers) {
  if (fingers.empty()) return {};
  return Average(fingers, [](const Finger& f) { return f.screenDelta(); });
}

float Gestures::PinchRatio(const std::vector<Finger>& fingers, float wheelSensitivity) {
  float ratio = 1.f;
  if (fingers.size() >= 2) {
    float now = Spread(fingers, ScreenCenter(fingers), false);
    float last = Spread(fingers, LastScreenCenter(fingers), true);
    // Two fingers 100 px apart have a spread of 50; at 150 px it is 75, a ratio of 1.5. A zero
    // spread on either side leaves 1, avoiding a division by zero.
    if (last > 0.f && now > 0.f) ratio = now / last;
  }
  float wheel = Input::scrollDelta();
  if (wheel != 0.f && wheelSensitivity != 0.f && !Input::IsOverGui(Input::mousePosition()))
    ratio *= std::pow(1.f + wheelSensitivity, wheel);
  return ratio;
}

float Gestures::TwistDegrees(const std::vector<Finger>& fingers) {
  if (fingers.size() < 2) return 0.f;
  Vector2 center = ScreenCenter(fingers);
  Vector2 lastCenter = LastScreenCenter(fingers);
  float sum = 0.f;
  int counted = 0;
  for (const auto& f : fingers) {
    Vector2 a = f.lastScreenPosition - lastCenter;
    Vector2 b = f.screenPosition - center;
    // A finger exactly on the centre has no direction, so it stays out of both the sum and the
    // count.
    if (a.magnitude() <= 0.f || b.magnitude() <= 0.f) continue;
    // Cross and dot product give the signed angle from a to b, within half a turn: a = (1, 0) and
    // b = (0, 1) give atan2(1, 0), or 90 degrees.
    float turn = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    sum += turn * Mathf::Rad2Deg;
    ++counted;
  }
  return counted > 0 ? sum / static_cast<float>(counted) : 0.f;
}

Vector3 Gestures::ScreenToWorld(const Camera& camera, Vector2 screenPoint, float planeZ) {
  // Depth is the z gap from camera to plane: a camera at z = -10 and a plane at 0 give 10.
  float distance = planeZ - camera.transform()->position().z;
  Vector3 world = camera.ScreenToWorldPoint({screenPoint.x, screenPoint.y, distance});
  world.z = planeZ;
  return world;
}

Vector3 Gestures::WorldDelta(const std::vector<Finger>& fingers, const Camera& camera, float planeZ) {
  if (fingers.empty()) return {};
  Vector2 last = LastScreenCenter(fingers);
  return ScreenToWorld(camera, last + ScreenDelta(fingers), planeZ) - ScreenToWorld(camera, last, planeZ);
}

float Gestures::DampenFactor(float dampening, float deltaSeconds) {
  if (dampening < 0.f) return 1.f;
  // The exponential keeps damping independent of frame rate: two steps of 0.01 s leave the same
  // remainder as one of 0.02 s. A dampening of 0 gives 0, so nothing moves.
  return 1.f - std::exp(-dampening * deltaSeconds);
}

}  // namespace engine
