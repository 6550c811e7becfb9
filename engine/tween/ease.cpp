/*
 * Turns clamped normalized time into an eased fraction with one switch over the curve type. The
 * power curves share PowerIn and its mirrored forms, and the bounce and elastic cases build their
 * In and InOut variants by reflecting or halving a single Out-shaped helper. No call keeps state,
 * so the same arguments give the same result. The name table is indexed by the enum value and has
 * to stay in its order.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas of equal steepness; the later ones are centred inside their span and lifted so
// that neighbours meet at 1. At t = 1/d the first gives n / d^2 = 1, and the second gives n *
// (0.5/d)^2 + 0.75 = 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Decaying sine wave; `s` shifts the wave so that it leaves or meets 1 at the right phase.
float ElasticWave(float t, float amplitude, float period) {
  // asin accepts at most 1 here, so the amplitude must be 1 or more, which Evaluate ensures. At
  // amplitude 1 the shift is a quarter period, so the wave is -1 at t = 0 and OutElastic's formula
  // starts at -1 + 1 = 0.
  float s = period / (2.f * kPi) * std::asin(1.f / amplitude);
  return amplitude * std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period);
}

float PowerIn(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

float PowerOut(float t, int n) { return 1.f - PowerIn(1.f - t, n); }

float PowerInOut(float t, int n) {
  // Both halves give 0.5 at the midpoint. For n = 2, t = 0.25 gives 0.5^2 / 2 = 0.125 and t = 0.75
  // gives 1 - 0.125 = 0.875.
  if (t < 0.5f) return PowerIn(2.f * t, n) / 2.f;
  return 1.f - PowerIn(2.f - 2.f * t, n) / 2.f;
}

}  // namespace

float Ease::Evaluate(EaseType type, float t, const EaseParams& params) {
  if (!(t > 0.f)) t = 0.f;  // also catches NaN
  if (t > 1.f) t = 1.f;
  const float amplitude = params.amplitude < 1.f ? 1.f : params.amplitude;
  const float s = params.overshoot;
  switch (type) {
    case EaseType::Linear: return t;
    case EaseType::InSine: return 1.f - std::cos(t * kPi / 2.f);
    case EaseType::OutSine: return std::sin(t * kPi / 2.f);
    case EaseType::InOutSine: return -(std::cos(kPi * t) - 1.f) / 2.f;
    case EaseType::InQuad: return PowerIn(t, 2);
    case EaseType::OutQuad: return PowerOut(t, 2);
    case EaseType::InOutQuad: return PowerInOut(t, 2);
    case EaseType::InCubic: return PowerIn(t, 3);
    case EaseType::OutCubic: return PowerOut(t, 3);
    case EaseType::InOutCubic: return PowerInOut(t, 3);
    case EaseType::InQuart: return PowerIn(t, 4);
    case EaseType::OutQuart: return PowerOut(t, 4);
    case EaseType::InOutQuart: return PowerInOut(t, 4);
    case EaseType::InQuint: return PowerIn(t, 5);
    case EaseType::OutQuint: return PowerOut(t, 5);
    case EaseType::InOutQuint: return PowerInOut(t, 5);
    // The power alone would leave 2^-10 at t = 0, so the exact end is returned instead.
    case EaseType::InExpo: return t == 0.f ? 0.f : std::pow(2.f, 10.f * t - 10.f);
    case EaseType::OutExpo: return t == 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
    case EaseType::InOutExpo:
      if (t == 0.f || t == 1.f) return t;
      return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
    case EaseType::InCirc: return 1.f - std::sqrt(1.f - t * t);
    case EaseType::OutCirc: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case EaseType::InOutCirc:
      return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                      : (std::sqrt(1.f - (2.f - 2.f * t) * (2.f - 2.f * t)) + 1.f) / 2.f;
    case EaseType::InBack: return (s + 1.f) * t * t * t - s * t * t;
    case EaseType::OutBack: {
      float u = t - 1.f;
      return 1.f + (s + 1.f) * u * u * u + s * u * u;
    }
    case EaseType::InOutBack: {
      // Both halves use the same k, so they meet at 0.5: there u is 1 on one side and -1 on the
      // other.
      float k = s * 1.525f;
      if (t < 0.5f) {
        float u = 2.f * t;
        return u * u * ((k + 1.f) * u - k) / 2.f;
      }
      float u = 2.f * t - 2.f;
      return (u * u * ((k + 1.f) * u + k) + 2.f) / 2.f;
    }
    case EaseType::InElastic: {
      if (t == 0.f || t == 1.f) return t;
      float p = params.period > 0.f ? params.period : 0.3f;
      return -ElasticWave(1.f - t, amplitude, p);
    }
    case EaseType::OutElastic: {
      if (t == 0.f || t == 1.f) return t;
      float p = params.period > 0.f ? params.period : 0.3f;
      return ElasticWave(t, amplitude, p) + 1.f;
    }
    case EaseType::InOutElastic: {
      if (t == 0.f || t == 1.f) return t;
      float p = params.period > 0.f ? params.period : 0.45f;
      if (t < 0.5f) return -ElasticWave(1.f - 2.f * t, amplitude, p) / 2.f;
      return ElasticWave(2.f * t - 1.f, amplitude, p) / 2.f + 1.f;
    }
    case EaseType::InBounce: return 1.f - OutBounce(1.f - t);
    case EaseType::OutBounce: return OutBounce(t);
    case EaseType::InOutBounce:
      return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
  }
  // Reached only by a value outside the enum, which eases linearly.
  return t;
}

const char* Ease::Name(EaseType type) {
  static const char* const names[kEaseTypeCount] = {
      "Linear",
      "InSine", "OutSine", "InOutSine",
      "InQuad", "OutQuad", "InOutQuad",
      "InCubic", "OutCubic", "InOutCubic",
      "InQuart", "OutQuart", "InOutQuart",
      "InQuint", "OutQuint", "InOutQuint",
      "InExpo", "OutExpo", "InOutExpo",
      "InCirc", "OutCirc", "InOutCirc",
      "InBack", "OutBack", "InOutBack",
      "InElastic", "OutElastic", "InOutElastic",
      "InBounce", "OutBounce", "InOutBounce",
  };
  int i = static_cast<int>(type);
  return i >= 0 && i < kEaseTypeCount ? names[i] : "Unknown";
}

}  // namespace engine
