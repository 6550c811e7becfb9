#pragma once

#include "engine/core/component.h"

namespace Zel::View {

// A small tween on real time since start-up, so that screen animations keep their speed
// whatever the game's time scale is. Subclasses apply the progress and react to the end.
class Tweener : public engine::Behaviour {
 public:
  enum class EaseType {
    easeInQuad, easeOutQuad, easeInOutQuad,
    easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart,
    easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine,
    easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc,
    linear, spring,
    easeInBounce, easeOutBounce, easeInOutBounce,
    easeInBack, easeOutBack, easeInOutBack,
    easeInElastic, easeOutElastic, easeInOutElastic,
  };
  // (start, end, value 0..1) -> eased value; every one answers exactly `end` at 1.
  using EasingFunction = float (*)(float start, float end, float value);

  // The function of a type; anything outside the enumeration gives linear.
  static EasingFunction GetEasingFunction(EaseType type);
  static EasingFunction GetEasingFunction(int type);

  bool isPlaying() const { return m_IsPlaying; }
  float animationDuration() const { return m_AnimationDuration; }
  void SetAnimationDuration(float seconds) { m_AnimationDuration = seconds; }

  virtual void ApplyProgress(float /*progress*/) {}
  virtual void OnEndAnimation() {}
  void Play();
  void Stop(bool callback);

  void Update() override;
  // One tween frame: applies the progress of the time played so far; at the end applies 1
  // and reports the end in the same frame. A length of 0 ends at once.
  void UpdateProgress();

 protected:
  bool m_IsPlaying = false;
  float m_AnimationDuration = 0.f;
  float m_StartTime = 0.f;
};

}  // namespace Zel::View
