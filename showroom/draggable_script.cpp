#include "showroom/draggable_script.h"

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

void DraggableScript::Start() {
  transform()->SetLocalScale(smallScale);
  m_home = transform()->position();
  state = State::Ready;
  m_camera = engine::Camera::main();
  // Reported, not thrown: without a camera the object simply cannot be picked up.
  if (!m_camera) engine::Debug::LogException("No main camera found.");
  m_started = true;
}

void DraggableScript::OnDisable() {
  if (state == State::MouseDown || state == State::Dragging) ReturnHome();
  m_fingerId = 0;
  state = State::Ready;
}

engine::Vector3 DraggableScript::CursorWorldPoint(engine::Vector2 screenPoint) const {
  return engine::Gestures::ScreenToWorld(*m_camera.Get(), screenPoint, transform()->position().z);
}

bool DraggableScript::Follows(const engine::PointerEvent2D& event) const {
  return m_fingerId != 0 && event.finger.id == m_fingerId && m_camera &&
         (state == State::MouseDown || state == State::Dragging);
}

void DraggableScript::OnPointerDown2D(const engine::PointerEvent2D& event) {
  if (!m_started || !m_camera) return;
  if (onMouseDownIsPossible && !onMouseDownIsPossible()) return;
  if (state != State::Ready || !canDrag) return;
  m_fingerId = event.finger.id;
  m_pressScreenPosition = event.finger.screenPosition;
  state = State::MouseDown;
  dragIsValid = false;
  engine::Vector3 at = transform()->position();
  m_pressOffset = at - CursorWorldPoint(event.finger.screenPosition);
}

void DraggableScript::OnPointerDrag2D(const engine::PointerEvent2D& event) {
  if (!Follows(event)) return;
  const engine::Vector2 screen = event.finger.screenPosition;
  state = State::Dragging;
  if (!dragIsValid && engine::Vector2::Distance(screen, m_pressScreenPosition) >= DRAG_THRESHOLD) {
    dragIsValid = true;
    onDragReachThreshold.Invoke(true);
    if (state != State::Dragging) return;  // a listener ended the drag (disabled the object)
  }
  if (checkDragBeforePickUp && !dragIsValid) return;
  engine::Transform* t = transform();
  t->SetLocalScale(pickUpScale);
  engine::Vector3 target = CursorWorldPoint(screen) + offset + m_pressOffset;
  target.z = t->position().z;
  t->SetPosition(target);
  onDrag.Invoke();
}

void DraggableScript::OnPointerUp2D(const engine::PointerEvent2D& event) {
  if (!Follows(event)) return;
  m_fingerId = 0;
  if (dragIsValid && (!onReleaseIsValid || onReleaseIsValid()) && !goBackOnRelease) {
    m_home = transform()->position();
    state = State::Ready;
    return;
  }
  if (!dragIsValid) onDragReachThreshold.Invoke(false);
  ReturnHome();
  onReturnToOriginalPos.Invoke();
}

void DraggableScript::ReturnHome() {
  transform()->SetPosition(m_home);
  transform()->SetLocalScale(smallScale);
  state = State::Ready;
}
