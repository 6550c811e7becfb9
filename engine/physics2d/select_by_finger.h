#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics2d/physics_2d.h"

namespace engine {

class Camera;
class Selectable2D;
struct Finger;

// Selects what the player touches: the front-most collider under the finger (through the
// camera) whose object or a parent carries an enabled Selectable2D. Other selected objects
// are deselected first, their events firing before the new selection's; touching nothing
// selectable deselects everything.
class SelectByFinger : public Behaviour {
 public:
  enum class Trigger { FingerDown, FingerTap };

  Trigger trigger = Trigger::FingerDown;  // read when the tool is enabled
  Ref<Camera> camera;                  // null: the main camera
  int layerMask = Physics2D::AllLayers;
  bool ignoreStartedOverGui = true;
  bool deselectOnBlank = true;

  // What a touch at the finger does.
  void SelectAt(const Finger& finger);
  // Selects `selectable` (null: deselects all), deselecting the others first.
  void Select(Selectable2D* selectable, const Finger* finger = nullptr);
  // The selectable under a screen point, or null.
  Selectable2D* FindAt(Vector2 screenPoint) const;

  void OnEnable() override;
  void OnDisable() override { m_subscription.Reset(); }

 private:
  Subscription m_subscription;
};

}  // namespace engine
