/*
 * Works out how to scroll a view so that a child comes into place, in two ways. CenterOnItem lets
 * Resolve fill in missing references, measures the item's and the viewport's centres in the scroll
 * view's local space, and turns their distance into a new normalized position. The free function
 * moves nothing: it returns a content position for the caller to apply.
 */
#include "app/ui_helpers/scroll_rect_ensure_visible.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace {

// The centre of `rect` in the local space of `space`.
engine::Vector2 CentreIn(const engine::RectTransform* rect, const engine::RectTransform* space) {
  // Uses the middle of the rect rather than the pivot, so items with different pivots are centred
  // alike.
  const engine::Rect local = rect->rect();
  const engine::Vector3 world = rect->TransformPoint({local.center().x, local.center().y, 0.f});
  const engine::Vector3 there = space->InverseTransformPoint(world);
  return {there.x, there.y};
}

}  // namespace

// Returns false, after logging, when a needed reference cannot be found. The scroll view and the
// mask are kept once found, while the content is read again on each call, so a replaced content is
// picked up.
bool ScrollRectEnsureVisible::Resolve() {
  if (!m_ScrollRect) {
    m_ScrollRect = GetComponent<engine::ScrollRect>();
    m_ScrollTransform = dynamic_cast<engine::RectTransform*>(transform());
  }
  engine::ScrollRect* scroll = m_ScrollRect.Get();
  if (scroll == nullptr || !m_ScrollTransform) {
    engine::Debug::LogError("ScrollRectEnsureVisible needs a scroll view on its object");
    return false;
  }
  m_Content = scroll->content();
  if (!maskTransform) {
    if (auto* mask = GetComponentInChildren<engine::Mask>(true))
      maskTransform = dynamic_cast<engine::RectTransform*>(mask->transform());
    else if (auto* rectMask = GetComponentInChildren<engine::RectMask2D>(true))
      maskTransform = dynamic_cast<engine::RectTransform*>(rectMask->transform());
  }
  if (!m_Content || !maskTransform) {
    engine::Debug::LogError("ScrollRectEnsureVisible needs a content and a viewport");
    return false;
  }
  return true;
}

void ScrollRectEnsureVisible::CenterOnItem(engine::RectTransform* target) {
  if (target == nullptr || !Resolve()) return;
  engine::ScrollRect* scroll = m_ScrollRect.Get();
  engine::RectTransform* space = m_ScrollTransform.Get();
  const engine::Vector2 itemCentre = CentreIn(target, space);
  const engine::Vector2 viewCentre = CentreIn(maskTransform.Get(), space);
  const engine::Vector2 difference = viewCentre - itemCentre;
  const engine::Rect contentRect = m_Content->rect();
  const engine::Rect scrollRect = space->rect();
  // How far the content can travel on each axis, measured against the scroll view's own rect and
  // not the mask's.
  const engine::Vector2 room{contentRect.width - scrollRect.width, contentRect.height - scrollRect.height};

  // Content no larger than the scroll view has nothing to scroll (and would divide by zero).
  constexpr float kNothingToScroll = 0.5f;
  // An unrestricted view may go past its ends; with the other movement types the result is held
  // between 0 and 1.
  const bool clamp = scroll->movementType != engine::ScrollRect::MovementType::Unrestricted;
  const auto moved = [clamp](float value, float distance, float travel) {
    // The normalized position covers the whole travel in one unit, so the distance is divided by
    // it. An item 200 right of the centre gives a distance of -200; with 800 of travel, a value of
    // 0.25 becomes 0.25 + 0.25 = 0.5.
    const float next = value - distance / travel;
    return clamp ? engine::Mathf::Clamp01(next) : next;
  };
  // Only the axes that scroll are written, so the others keep their content where it is.
  if (scroll->horizontal && room.x > kNothingToScroll)
    scroll->SetHorizontalNormalizedPosition(moved(scroll->horizontalNormalizedPosition(), difference.x, room.x));
  if (scroll->vertical && room.y > kNothingToScroll)
    scroll->SetVerticalNormalizedPosition(moved(scroll->verticalNormalizedPosition(), difference.y, room.y));
}

engine::Vector2 ScrollRectExtensions::GetSnapToPositionToBringChildIntoView(engine::ScrollRect* scrollView,
                                                                           engine::RectTransform* child) {
  if (scrollView == nullptr || child == nullptr) return {};
  // Pending layout changes are applied first, so that the positions read below are current.
  engine::Canvas::ForceUpdateCanvases();
  engine::RectTransform* viewport = scrollView->viewRect();
  const engine::Vector3 viewportLocal = viewport != nullptr ? viewport->localPosition() : engine::Vector3{};
  const engine::Vector3 childLocal = child->localPosition();
  engine::Vector2 result;
  // With the viewport at x = 0 and the child at x = 300, the content has to go to -300.
  if (scrollView->horizontal) result.x = -(viewportLocal.x + childLocal.x);
  if (scrollView->vertical) result.y = -(viewportLocal.y + childLocal.y);
  return result;
}
