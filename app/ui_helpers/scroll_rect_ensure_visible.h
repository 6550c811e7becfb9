#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

// Scrolls its scroll view so that a child item sits in the middle of the viewport.
class ScrollRectEnsureVisible : public engine::Behaviour {
 public:
  // The viewport; when not set, the first Mask among the children, else the first RectMask2D.
  engine::Ref<engine::RectTransform> maskTransform;

  // On an axis where the content is no larger than the scroll view there is nothing to
  // scroll, and the axis is left as it is.
  void CenterOnItem(engine::RectTransform* target);

 private:
  bool Resolve();

  engine::Ref<engine::ScrollRect> m_ScrollRect;
  engine::Ref<engine::RectTransform> m_ScrollTransform;
  engine::Ref<engine::RectTransform> m_Content;
};

namespace ScrollRectExtensions {
// The content position that brings `child` to the viewport's origin: on each axis the
// scroll view allows, -(viewport local position + child local position), else 0.
engine::Vector2 GetSnapToPositionToBringChildIntoView(engine::ScrollRect* scrollView, engine::RectTransform* child);
}  // namespace ScrollRectExtensions
