#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Scrolls a content rect inside a viewport by dragging and by the mouse wheel.
//
// The content is moved through its anchoredPosition (the viewport is normally its parent);
// the viewport defaults to this object's rect. Dragging takes the drag from anything inside
// (the event system then sends the pressed button its up and no click). Content smaller
// than the viewport counts as viewport-sized, placed by its pivot (a top-pivoted list sits
// at the top).
//
// Movement: Unrestricted lets the content go anywhere; Elastic lets it be dragged past the
// edges with growing resistance and springs it back (elasticity seconds, roughly) on
// release; Clamped keeps it inside. The wheel never takes it past an edge unless it is
// unrestricted. With inertia the content keeps the speed it was released with, losing all
// but decelerationRate of it each second, and stops below one unit a second. A press on
// the content stops it. Movement runs in LateUpdate on unscaled time, so lists keep
// scrolling while the game is paused.
//
// Normalized positions: 0 shows the content's left (bottom) edge, 1 its right (top) edge.
// onValueChanged fires with normalizedPosition in LateUpdate when the content moved or the
// content or viewport changed size.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 30.f;  // canvas units moved per wheel notch
  Event<Vector2> onValueChanged;

  RectTransform* content() const { return m_content.Get(); }
  void SetContent(RectTransform* content);
  RectTransform* viewport() const { return m_viewport.Get(); }
  void SetViewport(RectTransform* viewport) { m_viewport = viewport; }
  // The viewport, else this object's rect.
  RectTransform* viewRect() const;

  // Canvas units a second, in the content's parent space.
  Vector2 velocity() const { return m_velocity; }
  void SetVelocity(Vector2 velocity) { m_velocity = velocity; }
  void StopMovement() { m_velocity = {}; }
  bool isDragging() const { return m_dragging; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

  // The content's bounds and the viewport's, in the viewport's local space; the content's
  // grown to the viewport's size where it is smaller.
  Rect ViewBounds() const;
  Rect ContentBounds() const;

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  bool AxisEnabled(int axis) const { return axis == 0 ? horizontal : vertical; }
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  // The move (in the content's parent space) that brings the content, moved by `delta`,
  // back inside the viewport; zero for unrestricted movement.
  Vector2 CalculateOffset(Vector2 delta) const;
  Vector2 ContentPosition() const;
  void SetContentPosition(Vector2 position);
  // Vectors between the viewport's local space and the content's parent space (the same
  // when the viewport is the content's parent).
  Vector2 ViewToContentParent(Vector2 v) const;
  Vector2 ContentParentToView(Vector2 v) const;
  bool PointerInView(const PointerEventData& eventData, Vector2& local) const;
  void NotifyIfMoved();

  Ref<RectTransform> m_content;
  Ref<RectTransform> m_viewport;
  Vector2 m_velocity;
  bool m_dragging = false;
  Vector2 m_pointerStart;
  Vector2 m_contentStart;
  Vector2 m_previousPosition;
  Rect m_previousContentBounds;
  Rect m_previousViewBounds;
  bool m_hasPrevious = false;
};

}  // namespace engine
