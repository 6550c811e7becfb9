#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics2d/pointer_events_2d.h"

namespace engine {
class Camera;
}

// Drag and drop for an object with a 2D collider: pressed, it follows the finger (lifted to
// pickUpScale); released after a drag of DRAG_THRESHOLD pixels or more that the release
// hook accepts, it stays there as its new home; otherwise it goes back home at smallScale.
// One finger at a time drives it: others pressing the object meanwhile are ignored.
class DraggableScript : public engine::Behaviour, public engine::IPointerHandler2D {
 public:
  enum class State { Ready = 0, MouseDown = 1, Dragging = 2, Placed = 3 };

  static constexpr float DRAG_THRESHOLD = 15.f;  // screen pixels from the press

  engine::Vector3 offset;                        // added to the finger's world point while dragged
  engine::Vector3 smallScale = engine::Vector3::one();   // at rest
  engine::Vector3 pickUpScale = engine::Vector3::one();  // while dragged
  bool goBackOnRelease = false;                  // every release goes home
  bool checkDragBeforePickUp = false;            // stay put until the drag passes the threshold
  bool canDrag = true;
  State state = State::Ready;
  bool dragIsValid = false;                      // the finger has gone DRAG_THRESHOLD from the press

  std::function<bool()> onMouseDownIsPossible;   // unset: every press may pick the object up
  std::function<bool()> onReleaseIsValid;        // unset: every valid drag is a drop

  engine::Event<> onDrag;                        // each frame the object follows the finger
  engine::Event<bool> onDragReachThreshold;      // true once the drag becomes valid; false on a release short of it
  engine::Event<> onReturnToOriginalPos;         // after it went back home

  engine::Vector3 homePosition() const { return m_home; }
  engine::Vector2 lastPointerPosition() const { return m_pressScreenPosition; }
  engine::Vector3 pressOffset() const { return m_pressOffset; }

  void Start() override;
  // A drag cut short by disabling the object puts it back home, so it can be picked again.
  void OnDisable() override;

  void OnPointerDown2D(const engine::PointerEvent2D& event) override;
  void OnPointerDrag2D(const engine::PointerEvent2D& event) override;
  void OnPointerUp2D(const engine::PointerEvent2D& event) override;

 private:
  bool Follows(const engine::PointerEvent2D& event) const;
  engine::Vector3 CursorWorldPoint(engine::Vector2 screenPoint) const;
  void ReturnHome();

  engine::Ref<engine::Camera> m_camera;  // the main camera when the object started
  bool m_started = false;
  engine::Vector3 m_home;
  engine::Vector2 m_pressScreenPosition;
  engine::Vector3 m_pressOffset;
  uint64_t m_fingerId = 0;  // the finger that picked the object up; 0 when none
};
