/*
 * Fades a canvas group by tweening its alpha between the two opacities. Both directions stop the
 * old tween first, so it cannot go on writing alpha after an immediate change.
 */
#include "app/simple_animation/simple_anim_fade.h"

#include "engine/core/game_object.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"

namespace Kestrova::SimpleAnimation {

// Called for its side effect: a missing group is added at creation, even when hideOnAwake is off.
void SimpleAnimFade::Init() { Group(); }

engine::CanvasGroup* SimpleAnimFade::Group() {
  if (!canvasGroup) {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
  }
  return canvasGroup.Get();
}

void SimpleAnimFade::Show(Callback onEndShow, bool immediately) {
  KillTween();
  engine::CanvasGroup* group = Group();
  if (immediately) {
    group->alpha = opacityEnd;
    if (onEndShow) onEndShow();
    return;
  }
  engine::Tween tween = engine::DOFade(group, opacityEnd, TweenDuration());
  // The fade starts from opacityStart whatever alpha is now: with the defaults, a show that
  // interrupts a hide at 0.5 starts again from 0.
  tween.SetStartValue(opacityStart);
  Run(tween, true, std::move(onEndShow));
}

void SimpleAnimFade::Hide(Callback onEndHide, bool immediately) {
  KillTween();
  engine::CanvasGroup* group = Group();
  if (immediately) {
    group->alpha = opacityStart;
    if (onEndHide) onEndHide();
    return;
  }
  engine::Tween tween = engine::DOFade(group, opacityStart, TweenDuration());
  tween.SetStartValue(opacityEnd);
  Run(tween, false, std::move(onEndHide));
}

}  // namespace Kestrova::SimpleAnimation
