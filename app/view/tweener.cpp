/*
 * Runs a timed animation and supplies the easing curves for it. Play notes the start time, each
 * Update turns the time since then into a progress up to 1 for ApplyProgress, and the last step
 * stops the run and calls OnEndAnimation. A curve maps a start s, an end e and a progress v to a
 * value. Callers get curves from a table by EaseType, wrapped so that v = 1 returns e itself.
 */
#include "app/view/tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace Zel::View {
namespace {

constexpr float kPi = 3.14159265358979f;

// Single precision throughout, as the curves were tuned.
float Pow2(float exponent) { return std::pow(2.f, exponent); }

// A power of v makes a slow start: from 0 to 10, v 0.5 gives 2.5. The Out form mirrors it with a
// slow end and gives 7.5.
float easeInQuad(float s, float e, float v) { return s + (e - s) * v * v; }
float easeOutQuad(float s, float e, float v) { return s - (e - s) * v * (v - 2.f); }
// w runs from 0 to 2: below 1 the In shape covers half the range, above it the Out shape covers
// the rest. From 0 to 10, v 0.25 gives 1.25 and v 0.75 gives 8.75.
float easeInOutQuad(float s, float e, float v) {
  float d = e - s, w = 2.f * v;
  if (w < 1.f) return s + d / 2.f * w * w;
  float u = w - 1.f;
  return s - d / 2.f * (u * (u - 2.f) - 1.f);
}
float easeInCubic(float s, float e, float v) { return s + (e - s) * v * v * v; }
// u climbs from -1 to 0, so its cube is negative and fades out: v 0.5 gives 1 - 0.125, or 0.875 of
// the range.
float easeOutCubic(float s, float e, float v) {
  float u = v - 1.f;
  return s + (e - s) * (u * u * u + 1.f);
}
float easeInOutCubic(float s, float e, float v) {
  float d = e - s, w = 2.f * v;
  if (w < 1.f) return s + d / 2.f * w * w * w;
  float u = w - 2.f;
  return s + d / 2.f * (u * u * u + 2.f);
}
float easeInQuart(float s, float e, float v) { return s + (e - s) * v * v * v * v; }
// An even power loses the sign of u, so the term is subtracted here where the cubic and quint
// curves add it.
float easeOutQuart(float s, float e, float v) {
  float u = v - 1.f;
  return s - (e - s) * (u * u * u * u - 1.f);
}
float easeInOutQuart(float s, float e, float v) {
  float d = e - s, w = 2.f * v;
  if (w < 1.f) return s + d / 2.f * w * w * w * w;
  float u = w - 2.f;
  return s - d / 2.f * (u * u * u * u - 2.f);
}
float easeInQuint(float s, float e, float v) { return s + (e - s) * v * v * v * v * v; }
float easeOutQuint(float s, float e, float v) {
  float u = v - 1.f;
  return s + (e - s) * (u * u * u * u * u + 1.f);
}
float easeInOutQuint(float s, float e, float v) {
  float d = e - s, w = 2.f * v;
  if (w < 1.f) return s + d / 2.f * w * w * w * w * w;
  float u = w - 2.f;
  return s + d / 2.f * (u * u * u * u * u + 2.f);
}
float easeInSine(float s, float e, float v) {
  float d = e - s;
  return s + d - d * std::cos(v * (kPi / 2.f));
}
float easeOutSine(float s, float e, float v) { return s + (e - s) * std::sin(v * (kPi / 2.f)); }
float easeInOutSine(float s, float e, float v) { return s - (e - s) / 2.f * (std::cos(kPi * v) - 1.f); }
// At v 0 this gives s plus 2^-10 of the range; at v 1 the exponent is 0 and the factor exactly 1.
float easeInExpo(float s, float e, float v) { return s + (e - s) * Pow2(10.f * (v - 1.f)); }
float easeOutExpo(float s, float e, float v) { return s + (e - s) * (1.f - Pow2(-10.f * v)); }
float easeInOutExpo(float s, float e, float v) {
  float d = e - s, w = 2.f * v;
  if (w < 1.f) return s + d / 2.f * Pow2(10.f * (w - 1.f));
  return s + d / 2.f * (2.f - Pow2(-10.f * (w - 1.f)));
}
// A v above 1 would put a negative number under the root and give NaN; UpdateProgress caps the
// progress at 1.
float easeInCirc(float s, float e, float v) { return s - (e - s) * (std::sqrt(1.f - v * v) - 1.f); }
float easeOutCirc(float s, float e, float v) {
  float u = v - 1.f;
  return s + (e - s) * std::sqrt(1.f - u * u);
}
float easeInOutCirc(float s, float e, float v) {
  float d = e - s, w = 2.f * v;
  if (w < 1.f) return s - d / 2.f * (std::sqrt(1.f - w * w) - 1.f);
  float u = w - 2.f;
  return s + d / 2.f * (std::sqrt(1.f - u * u) + 1.f);
}
// This curve and spring clamp v themselves; the others use it as given.
float linear(float s, float e, float v) { return s + (e - s) * std::clamp(v, 0.f, 1.f); }
float spring(float s, float e, float v) {
  float c = std::clamp(v, 0.f, 1.f);
  // The sine swings the value about its path and is damped by the power of 1 - c. At c 1 that term
  // is 0 and the last factor is 1, so the curve ends on e.
  float shaped = (std::sin(c * kPi * (0.2f + 2.5f * c * c * c)) * std::pow(1.f - c, 2.2f) + c) * (1.f + 1.2f * (1.f - c));
  return s + (e - s) * shaped;
}
// Four parabolas meet at the full range. 7.5625 is 2.75 squared, so the first gets there at v = 1
// / 2.75; the next three dip to 0.75, 0.9375 and 0.984375 of the range and return.
float easeOutBounce(float s, float e, float v) {
  float d = e - s;
  if (v < 1.f / 2.75f) return s + d * (7.5625f * v * v);
  if (v < 2.f / 2.75f) {
    float u = v - 1.5f / 2.75f;
    return s + d * (7.5625f * u * u + 0.75f);
  }
  if (static_cast<double>(v) < 2.5 / 2.75) {
    float u = v - 2.25f / 2.75f;
    return s + d * (7.5625f * u * u + 0.9375f);
  }
  float u = v - 2.625f / 2.75f;
  return s + d * (7.5625f * u * u + 0.984375f);
}
float easeInBounce(float s, float e, float v) {
  float d = e - s;
  // The Out bounce run backwards: at v 0 it yields all of d, which leaves s.
  return s + d - easeOutBounce(0.f, d, 1.f - v);
}
float easeInOutBounce(float s, float e, float v) {
  float d = e - s;
  if (v < 0.5f) return s + (d - easeOutBounce(0.f, d, 1.f - 2.f * v)) * 0.5f;
  return s + d * 0.5f + easeOutBounce(0.f, d, 2.f * v - 1.f) * 0.5f;
}
float easeInBack(float s, float e, float v) {
  const float k = 1.70158f;
  // The bracket is negative until v reaches k / (k + 1), about 0.63, so the value first backs away
  // from e by about a tenth of the range.
  return s + (e - s) * v * v * ((k + 1.f) * v - k);
}
float easeOutBack(float s, float e, float v) {
  const float k = 1.70158f;
  float u = v - 1.f;
  return s + (e - s) * (u * u * ((k + 1.f) * u + k) + 1.f);
}
float easeInOutBack(float s, float e, float v) {
  // Each half spans only half the range, so k is raised to keep the overshoot near a tenth of the
  // whole.
  const float k = 1.70158f * 1.525f;
  float d = e - s, w = 2.f * v;
  if (w < 1.f) return s + d / 2.f * (w * w * ((k + 1.f) * w - k));
  float u = w - 2.f;
  return s + d / 2.f * (u * u * ((k + 1.f) * u + k) + 2.f);
}
constexpr float kElasticPeriod = 0.3f;
// A quarter of the period, so the sine is -1 at u = 0 and easeInElastic lands on e.
constexpr float kElasticShift = 0.075f;
float easeInElastic(float s, float e, float v) {
  if (v == 0.f) return s;
  if (v == 1.f) return e;
  float u = v - 1.f;
  return s - (e - s) * Pow2(10.f * u) * std::sin((u - kElasticShift) * (2.f * kPi) / kElasticPeriod);
}
float easeOutElastic(float s, float e, float v) {
  if (v == 0.f) return s;
  if (v == 1.f) return e;
  float d = e - s;
  return s + d + d * Pow2(-10.f * v) * std::sin((v - kElasticShift) * (2.f * kPi) / kElasticPeriod);
}
float easeInOutElastic(float s, float e, float v) {
  if (v == 0.f) return s;
  float w = 2.f * v;
  if (w == 2.f) return e;
  float d = e - s, u = w - 1.f;
  if (w < 1.f) return s - d / 2.f * Pow2(10.f * u) * std::sin((u - kElasticShift) * (2.f * kPi) / kElasticPeriod);
  return s + d + d / 2.f * Pow2(-10.f * u) * std::sin((u - kElasticShift) * (2.f * kPi) / kElasticPeriod);
}

// Several curves miss their end by a hair at 1 (easeInOutExpo by 2^-11 of the range); a
// slide must end exactly in place and a fade exactly opaque.
template <Tweener::EasingFunction F>
float EndExact(float s, float e, float v) {
  // Exact equality is enough, as UpdateProgress ends by dividing the duration by itself.
  return v == 1.f ? e : F(s, e, v);
}

// Indexed by the value of EaseType, so the order must follow the enum; the assert below checks
// only the count.
constexpr Tweener::EasingFunction kFunctions[] = {
    EndExact<easeInQuad>,    EndExact<easeOutQuad>,    EndExact<easeInOutQuad>,
    EndExact<easeInCubic>,   EndExact<easeOutCubic>,   EndExact<easeInOutCubic>,
    EndExact<easeInQuart>,   EndExact<easeOutQuart>,   EndExact<easeInOutQuart>,
    EndExact<easeInQuint>,   EndExact<easeOutQuint>,   EndExact<easeInOutQuint>,
    EndExact<easeInSine>,    EndExact<easeOutSine>,    EndExact<easeInOutSine>,
    EndExact<easeInExpo>,    EndExact<easeOutExpo>,    EndExact<easeInOutExpo>,
    EndExact<easeInCirc>,    EndExact<easeOutCirc>,    EndExact<easeInOutCirc>,
    EndExact<linear>,        EndExact<spring>,
    EndExact<easeInBounce>,  EndExact<easeOutBounce>,  EndExact<easeInOutBounce>,
    EndExact<easeInBack>,    EndExact<easeOutBack>,    EndExact<easeInOutBack>,
    EndExact<easeInElastic>, EndExact<easeOutElastic>, EndExact<easeInOutElastic>,
};
static_assert(std::size(kFunctions) == static_cast<size_t>(Tweener::EaseType::easeInOutElastic) + 1);

}  // namespace

Tweener::EasingFunction Tweener::GetEasingFunction(int type) {
  // A number outside the table falls back to linear.
  if (type < 0 || type >= static_cast<int>(std::size(kFunctions))) return EndExact<linear>;
  return kFunctions[type];
}

Tweener::EasingFunction Tweener::GetEasingFunction(EaseType type) { return GetEasingFunction(static_cast<int>(type)); }

void Tweener::Play() {
  // Calling this during a run restarts it from 0, with no end callback for the run cut short.
  m_IsPlaying = true;
  m_StartTime = engine::Time::realtimeSinceStartup();
}

void Tweener::Stop(bool callback) {
  // Cleared before the callback, so that OnEndAnimation can call Play and the new run goes on.
  m_IsPlaying = false;
  if (callback) OnEndAnimation();
}

void Tweener::Update() { UpdateProgress(); }

void Tweener::UpdateProgress() {
  if (!m_IsPlaying) return;
  // Written as a negation so that NaN is caught along with zero and negative durations. The end
  // state is applied at once, and the division below is never reached.
  if (!(m_AnimationDuration > 0.f)) {
    ApplyProgress(1.f);
    Stop(true);
    return;
  }
  float elapsed = engine::Time::realtimeSinceStartup() - m_StartTime;
  // Capped so that the last step is exactly 1: a duration of 0.5 with 0.52 elapsed gives 0.5 /
  // 0.5, and the run then stops.
  float t = std::min(elapsed, m_AnimationDuration);
  ApplyProgress(t / m_AnimationDuration);
  if (t >= m_AnimationDuration) Stop(true);
}

}  // namespace Zel::View
