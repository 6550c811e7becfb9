/*
 * Decides when a show/hide animation starts by itself and holds its one running tween. A subclass
 * calls KillTween first, then builds a tween and hands it to Run, which does not stop an older
 * one.
 */
#include "app/simple_animation/simple_anim_base.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Kestrova::SimpleAnimation {

namespace {
constexpr float kShortestTween = 0.1f;
}

float SimpleAnimBase::TweenDuration() const { return timeDuration > 0.f ? timeDuration : kShortestTween; }

void SimpleAnimBase::Awake() {
  Init();
  // Hidden at once, so the property is at its hidden value before OnEnable or Start begins a show.
  if (hideOnAwake) Hide(true);
}

void SimpleAnimBase::OnEnable() {
  if (triggerAnim == TimeTriggerAnim::WhenEnabled) Show(false);
}

void SimpleAnimBase::Start() {
  if (triggerAnim == TimeTriggerAnim::WhenFirstActive) Show(false);
}

void SimpleAnimBase::KillTween() {
  if (m_tween.IsActive()) m_tween.Kill(false);
  m_tween = {};
}

void SimpleAnimBase::Run(engine::Tween tween, bool show, Callback onEnd) {
  if (!tween.IsActive()) return;
  tween.SetLink(gameObject());
  if (show) {
    tween.SetEase(showEase).SetDelay(std::max(timeDelay, 0.f));
  } else {
    tween.SetEase(hideEase);
  }
  if (onEnd) tween.OnComplete(std::move(onEnd));
  m_tween = tween;
}

}  // namespace Kestrova::SimpleAnimation
