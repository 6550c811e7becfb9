/*
 * Moves an object between positions for both slide types. The common base picks the anchored or
 * the local position in Position, SetPosition and MoveTo, so Show and Hide work with plain 2D
 * points. The fixed slide uses its points directly, while the relative one first passes them
 * through Apply.
 */
#include "app/simple_animation/simple_anim_slide.h"

#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rect_transform.h"

namespace Kestrova::SimpleAnimation {

void SimpleAnimSlideCommon::Init() { Rect(); }

engine::RectTransform* SimpleAnimSlideCommon::Rect() {
  // The cast gives null for a plain transform; rect then stays empty and the callers fall back to
  // the local position.
  if (!rect) rect = dynamic_cast<engine::RectTransform*>(transform());
  return rect.Get();
}

engine::Vector2 SimpleAnimSlideCommon::Position() {
  if (engine::RectTransform* r = Rect()) return r->anchoredPosition();
  engine::Vector3 local = transform()->localPosition();
  return {local.x, local.y};
}

void SimpleAnimSlideCommon::SetPosition(engine::Vector2 position) {
  if (engine::RectTransform* r = Rect()) {
    r->SetAnchoredPosition(position);
  } else {
    transform()->SetLocalPosition({position.x, position.y, 0.f});
  }
}

engine::Tween SimpleAnimSlideCommon::MoveTo(engine::Vector2 position, float duration) {
  if (engine::RectTransform* r = Rect()) return engine::DOAnchorPos(r, position, duration);
  return engine::DOLocalMove(transform(), engine::Vector3{position.x, position.y, 0.f}, duration);
}

void SimpleAnimSlide::Show(Callback onEndShow, bool immediately) {
  KillTween();
  if (immediately) {
    SetPosition(posEnd);
    if (onEndShow) onEndShow();
    return;
  }
  // Placed before the tween is made, so during timeDelay the object already waits at posStart.
  SetPosition(posStart);
  Run(MoveTo(posEnd, TweenDuration()), true, std::move(onEndShow));
}

void SimpleAnimSlide::Hide(Callback onEndHide, bool immediately) {
  KillTween();
  if (immediately) {
    SetPosition(posStart);
    if (onEndHide) onEndHide();
    return;
  }
  Run(MoveTo(posStart, TweenDuration()), false, std::move(onEndHide));
}

engine::Vector2 SimpleAnimSlideRelative::Apply(engine::Vector2 current, engine::Vector2 offset) const {
  // From (10, 5), an offset of (0, -100) gives (10, -95) here, and (0, -100) with LocalPosition.
  if (moveType == MoveType::Relative) return {current.x + offset.x, current.y + offset.y};
  return offset;
}

void SimpleAnimSlideRelative::Show(Callback onEndShow, bool immediately) {
  KillTween();
  if (immediately) {
    SetPosition(Apply(Position(), posEnd));
    if (onEndShow) onEndShow();
    return;
  }
  // `from` is the base for the target as well. In Relative mode with posStart (0, -100) and posEnd
  // (0, 100), an object at (0, 0) jumps to (0, -100) and travels back to (0, 0).
  engine::Vector2 from = Apply(Position(), posStart);
  SetPosition(from);
  Run(MoveTo(Apply(from, posEnd), TweenDuration()), true, std::move(onEndShow));
}

void SimpleAnimSlideRelative::Hide(Callback onEndHide, bool immediately) {
  KillTween();
  // Read after KillTween, so in Relative mode the offset counts from where an interrupted slide
  // stopped.
  engine::Vector2 to = Apply(Position(), posStart);
  if (immediately) {
    SetPosition(to);
    if (onEndHide) onEndHide();
    return;
  }
  Run(MoveTo(to, TweenDuration()), false, std::move(onEndHide));
}

}  // namespace Kestrova::SimpleAnimation
