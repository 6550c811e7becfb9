/*
 * Turns drags, wheel notches and leftover speed into moves of a content rect, held against the
 * viewport's edges. Bounds are measured in the viewport's local space, and moves are converted to
 * the content's parent space before they are applied. CalculateOffset is the shared edge test:
 * OnDrag, OnScroll and LateUpdate pass it a planned move and get a correction back. OnBeginDrag
 * records the start points that OnDrag measures from. During a drag LateUpdate only samples the
 * speed; afterwards it lets the content glide or spring back, and it ends by comparing with the
 * previous frame to raise onValueChanged.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

float& AxisRef(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float MinOf(const Rect& r, int axis) { return axis == 0 ? r.xMin() : r.yMin(); }
float MaxOf(const Rect& r, int axis) { return axis == 0 ? r.xMax() : r.yMax(); }
float SizeOf(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

// Offsets this small are rounding noise of the corner transforms, not content out of place.
constexpr float kOffsetEpsilon = 0.001f;
// Below this speed (canvas units a second) a moving list stops.
constexpr float kStopSpeed = 1.f;
// An elastic pull back this close to the edge (canvas units) ends on it.
constexpr float kSettle = 0.01f;

// How far content dragged `overStretch` past an edge is drawn past it: the further, the
// less it follows, never more than the viewport's size.
float RubberDelta(float overStretch, float viewSize) {
  // Also keeps the division below away from a zero size.
  if (viewSize <= 0.f) return 0.f;
  // An overStretch of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
  const float shown = (1.f - 1.f / (std::fabs(overStretch) * 0.55f / viewSize + 1.f)) * viewSize;
  return overStretch < 0.f ? -shown : shown;
}

// A critically damped spring towards `target`, for the elastic pull back; `velocity` is
// carried from frame to frame.
float SpringTowards(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  // Approximates e to the power -x, so a long frame gives a small positive factor and the spring
  // does not blow up.
  const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  if ((target - current > 0.f) == (result > target)) {  // never overshoot the edge
    result = target;
    velocity = 0.f;
  }
  return result;
}

}  // namespace

void ScrollRect::SetContent(RectTransform* content) {
  m_content = content;
  // Without this, the jump from the old content's position to the new one's would count as
  // movement, and during a drag as speed.
  m_hasPrevious = false;
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* view = m_viewport.Get()) return view;
  return dynamic_cast<RectTransform*>(transform());
}

Rect ScrollRect::ViewBounds() const {
  const RectTransform* view = viewRect();
  return view != nullptr ? view->rect() : Rect{};
}

// Takes the smallest upright box around the four corners as seen from the viewport, so scaled or
// rotated content is measured by what it covers there.
Rect ScrollRect::ContentBounds() const {
  const RectTransform* content = m_content.Get();
  const RectTransform* view = viewRect();
  if (content == nullptr || view == nullptr) return Rect{};
  Vector3 corners[4];
  content->GetWorldCorners(corners);
  Vector2 lo, hi;
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = view->InverseTransformPoint(corners[i]);
    if (i == 0 || p.x < lo.x) lo.x = p.x;
    if (i == 0 || p.y < lo.y) lo.y = p.y;
    if (i == 0 || p.x > hi.x) hi.x = p.x;
    if (i == 0 || p.y > hi.y) hi.y = p.y;
  }
  const Rect viewBounds = view->rect();
  const Vector2 pivot = content->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    // For a view 300 high and content 100 high with pivot 1, the excess of 200 all goes below: the
    // top edge stays where it is and the bottom drops by 200.
    const float excess = SizeOf(viewBounds, axis) - (AxisOf(hi, axis) - AxisOf(lo, axis));
    if (excess > 0.f) {
      AxisRef(lo, axis) -= excess * AxisOf(pivot, axis);
      AxisRef(hi, axis) += excess * (1.f - AxisOf(pivot, axis));
    }
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 ScrollRect::ViewToContentParent(Vector2 v) const {
  const RectTransform* view = viewRect();
  const RectTransform* content = m_content.Get();
  if (view == nullptr || content == nullptr) return v;
  Vector3 world = view->TransformVector({v.x, v.y, 0.f});
  // Content without a parent is placed in world space, so the world vector is then already the
  // answer.
  if (const Transform* parent = content->parent()) world = parent->InverseTransformVector(world);
  return {world.x, world.y};
}

Vector2 ScrollRect::ContentParentToView(Vector2 v) const {
  const RectTransform* view = viewRect();
  const RectTransform* content = m_content.Get();
  if (view == nullptr || content == nullptr) return v;
  Vector3 world{v.x, v.y, 0.f};
  if (const Transform* parent = content->parent()) world = parent->TransformVector(world);
  const Vector3 local = view->InverseTransformVector(world);
  return {local.x, local.y};
}

Vector2 ScrollRect::ContentPosition() const {
  const RectTransform* content = m_content.Get();
  return content != nullptr ? content->anchoredPosition() : Vector2{};
}

// An axis that is switched off keeps its current value, so callers may pass a full position
// without checking the axes.
void ScrollRect::SetContentPosition(Vector2 position) {
  RectTransform* content = m_content.Get();
  if (content == nullptr) return;
  const Vector2 now = content->anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position != now) content->SetAnchoredPosition(position);
}

// For a view from 0 to 100 and content from 0 to 300, a delta of 20 opens a gap at the low edge
// and yields -20. ContentBounds() is never smaller than the view beyond rounding, so gaps at both
// edges do not occur together and testing one after the other is enough.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  if (movementType == MovementType::Unrestricted || m_content.Get() == nullptr) return {};
  const Rect view = ViewBounds();
  const Rect content = ContentBounds();
  const Vector2 d = ContentParentToView(delta);
  Vector2 offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (!AxisEnabled(axis)) continue;
    const float lo = MinOf(content, axis) + AxisOf(d, axis);
    const float hi = MaxOf(content, axis) + AxisOf(d, axis);
    float o = 0.f;
    if (lo > MinOf(view, axis))
      o = MinOf(view, axis) - lo;
    else if (hi < MaxOf(view, axis))
      o = MaxOf(view, axis) - hi;
    if (std::fabs(o) > kOffsetEpsilon) AxisRef(offset, axis) = o;
  }
  return ViewToContentParent(offset);
}

float ScrollRect::NormalizedPosition(int axis) const {
  if (m_content.Get() == nullptr) return 0.f;
  const Rect view = ViewBounds();
  const Rect content = ContentBounds();
  const float hidden = SizeOf(content, axis) - SizeOf(view, axis);
  // With nothing hidden there is no range to divide by, so the answer is one of the two ends.
  if (hidden <= kOffsetEpsilon) return MinOf(view, axis) > MinOf(content, axis) + kOffsetEpsilon ? 1.f : 0.f;
  // A view from 0 to 100 over content from -50 to 250 hides 200 and gives 50 / 200 = 0.25.
  return (MinOf(view, axis) - MinOf(content, axis)) / hidden;
}

// The second call measures the bounds again, after the first has moved the content.
void ScrollRect::SetNormalizedPosition(Vector2 position) {
  SetNormalizedPosition(position.x, 0);
  SetNormalizedPosition(position.y, 1);
}

// Reverses NormalizedPosition: 0.25 with 200 hidden wants the content's low edge 50 below the
// view's. The value is not clamped, and the content is moved directly instead of through
// SetContentPosition, so this also works on an axis that is switched off for scrolling.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* content = m_content.Get();
  if (content == nullptr) return;
  const Rect view = ViewBounds();
  const Rect bounds = ContentBounds();
  const float hidden = SizeOf(bounds, axis) - SizeOf(view, axis);
  const float wantedMin = MinOf(view, axis) - value * hidden;
  Vector2 move;
  AxisRef(move, axis) = wantedMin - MinOf(bounds, axis);
  if (std::fabs(AxisOf(move, axis)) <= kOffsetEpsilon) return;
  content->SetAnchoredPosition(content->anchoredPosition() + ViewToContentParent(move));
}

bool ScrollRect::PointerInView(const PointerEventData& eventData, Vector2& local) const {
  const RectTransform* view = viewRect();
  return view != nullptr && view->ScreenPointToLocalPoint(eventData.position, eventData.pressEventCamera(), local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  m_velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !isActiveAndEnabled() || m_content.Get() == nullptr) return;
  // Stores the pointer's start in the viewport's space; if the point cannot be converted, no drag
  // begins and OnDrag ignores what follows.
  if (!PointerInView(eventData, m_pointerStart)) return;
  m_contentStart = ContentPosition();
  m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!m_dragging || eventData.button != InputButton::Left || !isActiveAndEnabled()) return;
  Vector2 pointer;
  if (!PointerInView(eventData, pointer)) return;
  // Measured from the start of the drag instead of adding up steps, so the resistance applied past
  // an edge does not build up from event to event and the content meets the pointer again when it
  // comes back.
  Vector2 position = m_contentStart + ViewToContentParent(pointer - m_pointerStart);
  // The bounds are those of the content where it is now, so the test needs the move from there,
  // not from the drag's start.
  const Vector2 offset = CalculateOffset(position - ContentPosition());
  if (movementType == MovementType::Clamped) {
    position += offset;
  } else if (movementType == MovementType::Elastic) {
    const Rect view = ViewBounds();
    const Vector2 viewSize = ViewToContentParent({view.width, view.height});
    for (int axis = 0; axis < 2; ++axis) {
      const float o = AxisOf(offset, axis);
      // Replaces the full overshoot by the damped one. At 100 past the edge in a view of 200, o is
      // -100 and the position changes by -100 + 43, leaving about 43 showing.
      if (o != 0.f) AxisRef(position, axis) += o - RubberDelta(o, std::fabs(AxisOf(viewSize, axis)));
    }
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // The velocity is kept, and LateUpdate carries the content on with it.
  m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  // A wheel move during a drag would be lost anyway, because OnDrag sets the position from the
  // drag's start.
  if (!isActiveAndEnabled() || m_dragging || m_content.Get() == nullptr) return;
  Vector2 notches = eventData.scrollDelta;
  if (vertical && !horizontal) {
    // When only one axis scrolls, the stronger wheel direction drives it: notches of (3, 1) scroll
    // a vertical list by 3.
    if (std::fabs(notches.x) > std::fabs(notches.y)) notches.y = notches.x;
    notches.x = 0.f;
  } else if (horizontal && !vertical) {
    if (std::fabs(notches.y) > std::fabs(notches.x)) notches.x = notches.y;
    notches.y = 0.f;
  }
  // A notch away from the player shows earlier content: the top of a list, the left of a row.
  Vector2 position = ContentPosition() + ViewToContentParent(Vector2{notches.x, -notches.y} * scrollSensitivity);
  // Adding the correction stops the content exactly at the edge, for elastic movement as well.
  if (movementType != MovementType::Unrestricted) position += CalculateOffset(position - ContentPosition());
  SetContentPosition(position);
}

// Whatever moved while this was disabled becomes the new baseline and is not reported as a change.
void ScrollRect::OnEnable() { m_hasPrevious = false; }

void ScrollRect::OnDisable() {
  // A drag cut off by disabling must not go on after enabling, since its start points would be out
  // of date.
  m_dragging = false;
  m_velocity = {};
}

void ScrollRect::LateUpdate() {
  if (m_content.Get() == nullptr) return;
  const float dt = Time::unscaledDeltaTime();
  // A frame without elapsed time moves nothing and would divide by zero in the speed sample, but
  // changes made elsewhere are still reported below.
  if (dt > 0.f) {
    const Vector2 offset = CalculateOffset({});
    if (!m_dragging && (offset != Vector2{} || m_velocity != Vector2{})) {
      const Vector2 start = ContentPosition();
      Vector2 position = start;
      for (int axis = 0; axis < 2; ++axis) {
        // A reference into m_velocity, so the changes in the branches below carry over to the next
        // frame.
        float& speed = AxisRef(m_velocity, axis);
        if (!AxisEnabled(axis)) {
          speed = 0.f;
          continue;
        }
        const float o = AxisOf(offset, axis);
        if (movementType == MovementType::Elastic && o != 0.f) {
          float& p = AxisRef(position, axis);
          const float edge = p + o;
          // The spring takes over the current speed, so content flung past an edge slows down and
          // turns back smoothly.
          p = SpringTowards(p, edge, speed, elasticity, dt);
          // The spring only nears the edge; settle on it once the rest cannot be seen.
          if (std::fabs(edge - p) < kSettle) {
            p = edge;
            speed = 0.f;
          }
        } else if (inertia) {
          // Raising the rate to the power dt makes the loss independent of the frame rate: at
          // 0.135, a speed of 1000 is about 367 after half a second, however many frames that
          // took.
          speed *= std::pow(decelerationRate, dt);
          if (std::fabs(speed) < kStopSpeed) speed = 0.f;
          AxisRef(position, axis) += speed * dt;
        } else {
          speed = 0.f;
        }
      }
      if (movementType == MovementType::Clamped) {
        // The content itself has not moved yet, so the planned step is passed as the delta.
        const Vector2 correction = CalculateOffset(position - start);
        position += correction;
        // Content held at an edge has no speed left into it.
        for (int axis = 0; axis < 2; ++axis)
          if (AxisOf(correction, axis) != 0.f) AxisRef(m_velocity, axis) = 0.f;
      }
      SetContentPosition(position);
    }
    if (m_dragging && inertia && m_hasPrevious) {
      // Relies on m_previousPosition from the last frame, so it has to run before NotifyIfMoved
      // overwrites it.
      const Vector2 moved = (ContentPosition() - m_previousPosition) / dt;
      // Blends over several frames: at a dt of 0.02 the new sample weighs 0.2, and from 0.1 up it
      // replaces the old speed. Holding the pointer still feeds in zeros, so a release after a
      // pause hardly moves the content.
      m_velocity = Vector2::Lerp(m_velocity, moved, Mathf::Clamp01(dt * 10.f));
    }
  }
  NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
  const Vector2 position = ContentPosition();
  const Rect content = ContentBounds();
  const Rect view = ViewBounds();
  const bool changed = position != m_previousPosition || !(content == m_previousContentBounds) || !(view == m_previousViewBounds);
  // The first pass after a reset only records the baseline and raises no event.
  const bool first = !m_hasPrevious;
  m_previousPosition = position;
  m_previousContentBounds = content;
  m_previousViewBounds = view;
  m_hasPrevious = true;
  // Comes after the fields are stored, so if a listener moves the content, the next LateUpdate
  // sees it as a fresh change.
  if (changed && !first) onValueChanged.Invoke(normalizedPosition());
}

}  // namespace engine
