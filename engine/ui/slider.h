#pragma once

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

// A value between minValue and maxValue set by dragging or clicking along the slider.
//
// The fill rect is stretched from the start of its parent to the value (or, when it holds
// an Image of type Filled, its fillAmount follows instead); the handle rect is anchored at
// the value along its parent. Pressing anywhere on the handle's parent (else the fill's
// parent, else the slider's own rect) jumps the value there, and a drag follows the
// pointer at once (no drag threshold); grabbing the handle off-centre keeps that offset.
// With wholeNumbers the value is rounded to the nearest integer.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Event<float> onValueChanged;

  float value() const { return m_value; }
  // Clamps (and rounds, with wholeNumbers); fires onValueChanged when the value changes.
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // The value as a fraction 0..1 of the range.
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  float minValue() const { return m_minValue; }
  float maxValue() const { return m_maxValue; }
  // Changing the range or wholeNumbers re-clamps the value (firing onValueChanged when it moves).
  void SetMinValue(float minValue);
  void SetMaxValue(float maxValue);
  bool wholeNumbers() const { return m_wholeNumbers; }
  void SetWholeNumbers(bool wholeNumbers);
  Direction direction() const { return m_direction; }
  void SetDirection(Direction direction);

  RectTransform* fillRect() const { return m_fillRect.Get(); }
  void SetFillRect(RectTransform* fill);
  RectTransform* handleRect() const { return m_handleRect.Get(); }
  void SetHandleRect(RectTransform* handle);

  // Places the fill and handle for the current value.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 protected:
  void OnSelectableEnable() override;

 private:
  void Set(float value, bool notify);
  float ClampValue(float value) const;
  int axis() const;
  bool reversed() const;
  bool MayDrag(const PointerEventData& eventData) const;
  RectTransform* ClickRect() const;
  void UpdateDrag(const PointerEventData& eventData);

  float m_minValue = 0.f;
  float m_maxValue = 1.f;
  float m_value = 0.f;
  bool m_wholeNumbers = false;
  Direction m_direction = Direction::LeftToRight;
  Ref<RectTransform> m_fillRect;
  Ref<RectTransform> m_handleRect;
  Vector2 m_grabOffset;  // where the handle was grabbed, from its centre, in its local units
};

}  // namespace engine
