#pragma once

namespace engine {

// Easing curves, each a pure function of normalized time.
enum class EaseType {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseTypeCount = static_cast<int>(EaseType::InOutBounce) + 1;

// What a tween uses when it is given no ease.
inline constexpr EaseType kDefaultEase = EaseType::OutQuad;

struct EaseParams {
  float overshoot = 1.70158f;  // Back: how far the curve passes its ends
  float amplitude = 1.f;       // Elastic: peak size; values below 1 count as 1
  float period = 0.f;          // Elastic: wave length in normalized time; 0 means 0.3 (In, Out) or 0.45 (InOut)
};

class Ease {
 public:
  // t is clamped to 0..1. Every curve answers 0 at 0 and 1 at 1; Back and Elastic leave
  // 0..1 on the way.
  static float Evaluate(EaseType type, float t, const EaseParams& params = {});
  static const char* Name(EaseType type);
};

}  // namespace engine
