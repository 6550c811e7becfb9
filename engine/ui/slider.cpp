/*
 * Maps a pointer position to a value and the value back to anchors. A press or drag goes through
 * UpdateDrag to a fraction of the track, SetNormalizedValue turns that into a value, and Set
 * clamps, stores, redraws and notifies in that order. A listener therefore sees the new value with
 * the visuals already moved.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

float& AxisRef(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

float Slider::ClampValue(float value) const {
  // Rounding follows the clamp, and std::round takes halves away from zero: 2.4 becomes 2 and 2.5
  // becomes 3.
  float v = Mathf::Clamp(value, m_minValue, m_maxValue);
  if (m_wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float value, bool notify) {
  const float v = ClampValue(value);
  if (v == m_value) return;
  m_value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(m_value);
}

float Slider::normalizedValue() const {
  // An empty range has no fraction; returning 0 avoids dividing by zero.
  if (Mathf::Approximately(m_minValue, m_maxValue)) return 0.f;
  return Mathf::Clamp01((m_value - m_minValue) / (m_maxValue - m_minValue));
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(Mathf::LerpUnclamped(m_minValue, m_maxValue, Mathf::Clamp01(normalized)));
}

void Slider::SetMinValue(float minValue) {
  if (minValue == m_minValue) return;
  m_minValue = minValue;
  Set(m_value, true);
  // Set returns early when the value itself stays put, but its fraction has still moved: 5 in
  // 0..10 is 0.5, and with the minimum raised to 4 it is about 0.17.
  UpdateVisuals();
}

void Slider::SetMaxValue(float maxValue) {
  if (maxValue == m_maxValue) return;
  m_maxValue = maxValue;
  Set(m_value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
  if (wholeNumbers == m_wholeNumbers) return;
  m_wholeNumbers = wholeNumbers;
  Set(m_value, true);
  UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
  m_direction = direction;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* fill) {
  m_fillRect = fill;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
  m_handleRect = handle;
  UpdateVisuals();
}

int Slider::axis() const {
  return (m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft) ? 0 : 1;
}

bool Slider::reversed() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int a = axis();
  if (RectTransform* fill = m_fillRect.Get()) {
    Image* image = fill->gameObject()->GetComponent<Image>();
    if (image != nullptr && image->type == Image::Type::Filled) {
      image->fillAmount = n;
    } else {
      // The fill spans its parent fully across the axis and partly along it. At 0.3, LeftToRight
      // gives anchors 0 to 0.3 and RightToLeft gives 0.7 to 1.
      Vector2 anchorMin{0.f, 0.f}, anchorMax{1.f, 1.f};
      if (reversed())
        AxisRef(anchorMin, a) = 1.f - n;
      else
        AxisRef(anchorMax, a) = n;
      fill->SetAnchors(anchorMin, anchorMax);
    }
  }
  if (RectTransform* handle = m_handleRect.Get()) {
    Vector2 anchorMin = handle->anchorMin(), anchorMax = handle->anchorMax();
    // Both anchors meet at the value's point; the handle keeps its own anchors on the other axis.
    AxisRef(anchorMin, a) = AxisRef(anchorMax, a) = reversed() ? 1.f - n : n;
    handle->SetAnchors(anchorMin, anchorMax);
  }
}

void Slider::OnSelectableEnable() { UpdateVisuals(); }

bool Slider::MayDrag(const PointerEventData& eventData) const {
  return isActiveAndEnabled() && IsInteractable() && eventData.button == InputButton::Left;
}

RectTransform* Slider::ClickRect() const {
  if (RectTransform* handle = m_handleRect.Get())
    if (auto* parent = dynamic_cast<RectTransform*>(handle->parent())) return parent;
  if (RectTransform* fill = m_fillRect.Get())
    if (auto* parent = dynamic_cast<RectTransform*>(fill->parent())) return parent;
  return dynamic_cast<RectTransform*>(transform());
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  Selectable::OnPointerDown(eventData);
  // An offset left from an earlier grab would shift a press on the bare track.
  m_grabOffset = {};
  RectTransform* handle = m_handleRect.Get();
  if (handle != nullptr && handle->ContainsScreenPoint(eventData.position, eventData.pressEventCamera())) {
    Vector2 local;
    if (handle->ScreenPointToLocalPoint(eventData.position, eventData.pressEventCamera(), local))
      m_grabOffset = local - handle->rect().center();
    // Pressing the handle leaves the value alone; it moves with the first drag.
    return;
  }
  UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  UpdateDrag(eventData);
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  RectTransform* area = ClickRect();
  if (area == nullptr) return;
  const Rect r = area->rect();
  const int a = axis();
  const float length = a == 0 ? r.width : r.height;
  // A track without length gives no fraction, so the value stays as it is.
  if (length <= 0.f) return;
  Vector2 local;
  if (!area->ScreenPointToLocalPoint(eventData.position, eventData.pressEventCamera(), local)) return;
  const float start = a == 0 ? r.x : r.y;
  // With a track from -100, 200 long, a pointer at 50 gives 0.75; if the handle was grabbed 10
  // past its centre, 0.7. Pointers beyond the ends are held to 0 or 1.
  float n = Mathf::Clamp01((AxisOf(local, a) - AxisOf(m_grabOffset, a) - start) / length);
  if (reversed()) n = 1.f - n;
  SetNormalizedValue(n);
}

}  // namespace engine
