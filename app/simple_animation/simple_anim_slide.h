#pragma once

#include "app/simple_animation/simple_anim_base.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

namespace Kestrova::SimpleAnimation {

// What the two slides move: the anchored position of the UI rectangle on their object, or,
// without one, the local position (with depth 0).
class SimpleAnimSlideCommon : public SimpleAnimBase {
 public:
  engine::Vector2 posStart;
  engine::Vector2 posEnd;
  engine::Ref<engine::RectTransform> rect;  // found when created

  engine::Vector2 PosStart() const { return posStart; }
  void SetPosStart(engine::Vector2 value) { posStart = value; }
  engine::Vector2 PosEnd() const { return posEnd; }
  void SetPosEnd(engine::Vector2 value) { posEnd = value; }

 protected:
  void Init() override;
  engine::Vector2 Position();
  void SetPosition(engine::Vector2 position);
  engine::Tween MoveTo(engine::Vector2 position, float duration);

 private:
  engine::RectTransform* Rect();
};

// Slides between two fixed points: shown at posEnd, hidden at posStart.
class SimpleAnimSlide : public SimpleAnimSlideCommon {
 public:
  using SimpleAnimBase::Hide;
  using SimpleAnimBase::Show;
  // Jumps to posStart, then moves to posEnd.
  void Show(Callback onEndShow, bool immediately) override;
  // Moves from wherever it is to posStart.
  void Hide(Callback onEndHide, bool immediately) override;
};

// Slides by offsets from where the object is (Relative), or to the offsets taken as points
// (LocalPosition). A show jumps by posStart and then travels by posEnd from there; a hide
// travels by posStart.
class SimpleAnimSlideRelative : public SimpleAnimSlideCommon {
 public:
  enum class MoveType { LocalPosition = 0, Relative = 1 };
  MoveType moveType = MoveType::Relative;

  using SimpleAnimBase::Hide;
  using SimpleAnimBase::Show;
  void Show(Callback onEndShow, bool immediately) override;
  void Hide(Callback onEndHide, bool immediately) override;

 private:
  engine::Vector2 Apply(engine::Vector2 current, engine::Vector2 offset) const;
};

}  // namespace Kestrova::SimpleAnimation
