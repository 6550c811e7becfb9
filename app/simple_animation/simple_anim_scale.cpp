/*
 * Tweens the local scale with the same factor on all three axes, stopping the previous tween
 * before each change.
 */
#include "app/simple_animation/simple_anim_scale.h"

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"

namespace Kestrova::SimpleAnimation {

namespace {
engine::Vector3 Uniform(float scale) { return {scale, scale, scale}; }
}  // namespace

void SimpleAnimScale::Show(Callback onEndShow, bool immediately) {
  KillTween();
  if (immediately) {
    transform()->SetLocalScale(Uniform(scaleEnd));
    if (onEndShow) onEndShow();
    return;
  }
  engine::Tween tween = engine::DOScale(transform(), scaleEnd, TweenDuration());
  // A show starts from scaleStart, even when it interrupts a hide halfway.
  tween.SetStartValue(Uniform(scaleStart));
  Run(tween, true, std::move(onEndShow));
}

void SimpleAnimScale::Hide(Callback onEndHide, bool immediately) {
  KillTween();
  if (immediately) {
    transform()->SetLocalScale(Uniform(scaleStart));
    if (onEndHide) onEndHide();
    return;
  }
  // No start value is set: a hide that interrupts a show at 0.6 shrinks from 0.6, still over the
  // full TweenDuration.
  Run(engine::DOScale(transform(), scaleStart, TweenDuration()), false, std::move(onEndHide));
}

}  // namespace Kestrova::SimpleAnimation
