/*
 * Stores keyframes sorted by time and computes the value between them. Evaluate finds the two keys
 * around a time and blends them in the way the earlier key asks for, holding the end values
 * outside the range. The binary searches here rely on the sorting, which the constructor
 * establishes and AddKey preserves.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
  std::stable_sort(m_keys.begin(), m_keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float time0, float value0, float time1, float value1) {
  return AnimationCurve({Keyframe{time0, value0}, Keyframe{time1, value1}});
}

AnimationCurve AnimationCurve::Constant(float time0, float time1, float value) {
  return AnimationCurve({Keyframe{time0, value, 0.f, 0.f, KeyInterpolation::Stepped}, Keyframe{time1, value}});
}

void AnimationCurve::AddKey(Keyframe key) {
  // The lower bound is the first key not before the new time, so it is either a key at exactly
  // that time, which is replaced, or the place to insert.
  auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (at != m_keys.end() && at->time == key.time)
    *at = key;
  else
    m_keys.insert(at, key);
}

void AnimationCurve::SetAutoTangents(int index) {
  if (index < 0 || index >= static_cast<int>(m_keys.size())) return;
  Keyframe& key = m_keys[static_cast<size_t>(index)];
  // The slope runs between the two neighbours: (0, 0) and (2, 4) give 2 per second. The first and
  // last key lack a neighbour and stay flat.
  float slope = 0.f;
  if (index > 0 && index + 1 < static_cast<int>(m_keys.size())) {
    const Keyframe& before = m_keys[static_cast<size_t>(index - 1)];
    const Keyframe& after = m_keys[static_cast<size_t>(index + 1)];
    float span = after.time - before.time;
    if (span > 0.f) slope = (after.value - before.value) / span;
  }
  key.inTangent = slope;
  key.outTangent = slope;
}

float AnimationCurve::Evaluate(float time) const {
  if (m_keys.empty()) return 0.f;
  if (time <= m_keys.front().time) return m_keys.front().value;
  if (time >= m_keys.back().time) return m_keys.back().value;
  // The checks above leave a time strictly between the first and last key, so this finds a key
  // with another before it.
  auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float span = b.time - a.time;
  if (span <= 0.f) return b.value;
  float s = (time - a.time) / span;
  switch (a.interpolation) {
    case KeyInterpolation::Stepped:
      return a.value;
    case KeyInterpolation::Linear:
      return a.value + (b.value - a.value) * s;
    case KeyInterpolation::Smooth: {
      float s2 = s * s;
      float s3 = s2 * s;
      // Cubic Hermite weights. Tangents are slopes per second, so they are scaled by the span.
      // From (0, 0) to (2, 4) with flat tangents, time 1 gives 0.5 * 4 = 2; an outTangent of 1
      // adds 0.125 * 2 = 0.25.
      float h00 = 2.f * s3 - 3.f * s2 + 1.f;
      float h10 = s3 - 2.f * s2 + s;
      float h01 = -2.f * s3 + 3.f * s2;
      float h11 = s3 - s2;
      return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
    }
  }
  return a.value;
}

}  // namespace engine
