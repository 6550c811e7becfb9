#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class GameObject;
class World;
struct Finger;

// Turns fingers into pointer events on the UI. The current event system (the last one
// enabled) works in the frame's input phase, after the input system has updated the
// fingers: for each finger (the mouse is finger 0) it raycasts the canvases and sends
// enter/exit, down, up, click, potential drag, begin drag, drag, end drag; the mouse also
// gets hover enter/exit and wheel scrolls while no button is held.
//
// - Raycasts go through active canvases front-most first (overlays by falling sorting
//   order, then camera and world canvases), and within a canvas from the last drawn graphic
//   back; only graphics with raycastTarget, under canvas groups that block raycasts, inside
//   every mask above them, count. The first hit wins.
// - Down goes to the nearest handler of the hit (IPointerDownHandler, else the click
//   handler takes the press); a click follows the up when it lands on the same handler.
// - A drag starts when the pointer has moved pixelDragThreshold pixels from where it went
//   down and some object above the hit handles drags; it ends the press: the pressed object
//   gets its up and no click follows.
// - A press on something that is not the selected object (or its handler) deselects it.
class EventSystem : public Behaviour {
 public:
  EventSystem();
  ~EventSystem() override;

  // The event system that handles input; null when none is enabled.
  static EventSystem* current();
  // Adds the input-phase hook to the world (after the input system's, which must exist
  // first) and installs the over-UI query into Input. Once per world.
  static void Install(World& world);

  int pixelDragThreshold = 10;

  GameObject* currentSelectedGameObject() const { return m_selected.Get(); }
  // Sends deselect to the old selection and select to the new one.
  void SetSelectedGameObject(GameObject* selected);
  bool alreadySelecting() const { return m_selecting; }

  // Whether the finger (the mouse when it is 0 and no button is held) is over a raycast
  // target now.
  bool IsPointerOverGameObject(int finger = 0) const;
  // Every hit at a screen point, front-most first.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const;
  // The front-most hit; invalid when nothing is there.
  RaycastResult Raycast(Vector2 screenPoint) const;

  // The pointer state of a finger; null when the finger is unknown.
  const PointerEventData* GetPointerData(int finger) const;

  // One input phase: reads Input::fingers() and dispatches. The installed hook calls it.
  void Process();

  void OnEnable() override;
  void OnDisable() override;

 private:
  PointerEventData& PointerData(int id);
  void ProcessFinger(const Finger& finger);
  void ProcessHover();
  void ProcessPress(PointerEventData& data, bool pressed, bool released);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* hit, BaseEventData& data);
  void ReleaseAll(PointerEventData& data);

  std::map<int, std::unique_ptr<PointerEventData>> m_pointers;
  Ref<GameObject> m_selected;
  bool m_selecting = false;
};

}  // namespace engine
