#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
class Graphic;

// What a raycast hit: the graphic's object, the camera that maps screen points onto its
// canvas (null for overlays), and where.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Camera> eventCamera;
  int sortingOrder = 0;  // of the canvas that drew it
  int depth = 0;         // draw order within that canvas
  Vector2 screenPosition;
  Vector3 worldPosition;
  bool isValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  // A handler marks the event as used; the event system does not look at it further.
  void Use() { m_used = true; }
  bool used() const { return m_used; }
  void Reset() { m_used = false; }

 private:
  bool m_used = false;
};

enum class InputButton { Left, Right, Middle };

// The state of one pointer (a finger; the mouse is finger 0), kept by the event system
// across frames and passed to every handler. Positions are screen pixels, origin bottom-left.
class PointerEventData : public BaseEventData {
 public:
  int pointerId = 0;
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;          // since the previous frame
  Vector2 pressPosition;  // where it went down
  Vector2 scrollDelta;    // wheel notches (y), for IScrollHandler

  Ref<GameObject> pointerEnter;     // the object under the pointer
  Ref<GameObject> pointerPress;     // the object that took the down (or would take the click)
  Ref<GameObject> rawPointerPress;  // the object hit on down, handler or not
  Ref<GameObject> lastPress;        // pointerPress of the previous press
  Ref<GameObject> pointerDrag;      // the object receiving drag events
  std::vector<Ref<GameObject>> hovered;  // entered and not yet exited

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;  // an IInitializePotentialDragHandler may clear it
  int clickCount = 0;            // 1, or more for quick repeated clicks on one object
  float clickTime = 0.f;         // unscaled time of the last click

  Camera* enterEventCamera() const;
  Camera* pressEventCamera() const;
  bool IsPointerMoving() const { return delta.x != 0.f || delta.y != 0.f; }
};

// Components receive pointer events by implementing these. An event goes to the hit object
// or, when no component there handles it, to the nearest parent that does (every enabled
// handler component on that object gets it). Enter and exit go to each object entered or left.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  // Sent to pointerPress when the pointer goes up, or when a drag starts elsewhere.
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  // Up over the object that took the down, with no drag in between.
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  // On down, to the object that would receive the drag.
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  // Once the pointer has moved pixelDragThreshold from where it went down.
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  // Each frame the pointer moves while dragging (and on the frame the drag begins).
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  // The mouse wheel turned over the object (scrollDelta.y notches, positive away from the user).
  virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& eventData) = 0;
};

}  // namespace engine
