#pragma once

#include <vector>

namespace engine {

// How a curve moves from a key to the next one.
enum class KeyInterpolation {
  Linear,   // straight line to the next key
  Stepped,  // holds this key's value until the next key's time
  Smooth,   // cubic Hermite through both keys with this key's out- and the next key's in-tangent
};

// A point of a curve. Tangents are slopes in value units per second.
struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
  KeyInterpolation interpolation = KeyInterpolation::Linear;  // of the segment that starts here
};

// A float over time, as keys sorted by time. Before the first key the first value holds,
// after the last key the last value holds; an empty curve answers 0.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float time0, float value0, float time1, float value1);
  static AnimationCurve Constant(float time0, float time1, float value);

  // Inserts in time order; a key at the time of an existing one replaces it.
  void AddKey(Keyframe key);
  // Sets both tangents of a key to the slope between its neighbours (flat at either end),
  // which gives smooth keys a curve without overshoot at the ends.
  void SetAutoTangents(int index);

  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return m_keys; }
  bool empty() const { return m_keys.empty(); }
  float firstTime() const { return m_keys.empty() ? 0.f : m_keys.front().time; }
  float lastTime() const { return m_keys.empty() ? 0.f : m_keys.back().time; }

 private:
  std::vector<Keyframe> m_keys;
};

}  // namespace engine
