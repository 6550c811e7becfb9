/*
 * Computes offsets for punches, shakes and jumps from normalized time, so a caller can evaluate
 * moments in any order. Shakes take randomness only in Make; Evaluate then interpolates the stored
 * points and gives the same answer each time. Times are clamped and counts raised to at least one.
 */
#include "engine/tween/oscillation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

namespace engine {

Vector3 Oscillation::Punch(Vector3 punch, float t, int vibrato, float elasticity) {
  t = Mathf::Clamp01(t);
  const float swings = static_cast<float>(std::max(1, vibrato));
  float wave = std::sin(2.f * Mathf::PI * swings * t);
  if (wave < 0.f) wave *= Mathf::Clamp01(elasticity);
  return punch * (wave * (1.f - t));
}

float Oscillation::Jump(float jumpPower, int numJumps, float t) {
  t = Mathf::Clamp01(t);
  const float jumps = static_cast<float>(std::max(1, numJumps));
  float u = t * jumps;
  // At t = 1 the fraction is 0, so the last arc lands; the peak is at u = 0.5, where 4 * 0.5 * 0.5
  // = 1.
  u -= std::floor(u);
  return jumpPower * 4.f * u * (1.f - u);
}

Vector3 ShakePath::Evaluate(float t) const {
  if (points.empty()) return {};
  t = Mathf::Clamp01(t);
  const size_t n = points.size();
  float segment = t * static_cast<float>(n + 1);
  // n points make n + 1 segments; at t = 1 the cap keeps k at n with fraction 1, giving zero.
  size_t k = std::min(static_cast<size_t>(segment), n);
  float fraction = segment - static_cast<float>(k);
  Vector3 from = k == 0 ? Vector3{} : points[k - 1];
  Vector3 to = k == n ? Vector3{} : points[k];
  return Vector3::Lerp(from, to, fraction);
}

ShakePath ShakePath::Make(Vector3 strength, int count, float randomness, bool fadeOut) {
  ShakePath path;
  count = std::max(1, count);
  randomness = std::clamp(randomness, 0.f, 180.f);
  path.points.reserve(static_cast<size_t>(count));
  float angle = 0.f;
  for (int i = 0; i < count; ++i) {
    float draw = Random::value();
    angle = i == 0 ? draw * 360.f : angle + 180.f + (draw * 2.f - 1.f) * randomness;
    // With four points the sizes are 1, 0.75, 0.5 and 0.25.
    float size = fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.f;
    float radians = angle * Mathf::Deg2Rad;
    float c = std::cos(radians);
    float s = std::sin(radians);
    path.points.push_back(Vector3{strength.x * c, strength.y * s, strength.z * c} * size);
  }
  return path;
}

}  // namespace engine
