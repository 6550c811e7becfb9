#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Camera;
class Collider2D;
class InputSystem;
struct Finger;

struct PointerEvent2D {
  const Finger& finger;
  Vector2 worldPoint;        // the finger on the collider's plane, through the main camera
  Collider2D* collider;      // the collider pressed; not owning
  bool overCollider = true;  // on release: the finger is still over the pressed collider
};

// Pointer press, drag and release on an object with a collider. Components of the collider's
// object that implement this receive the calls while they are enabled.
class IPointerHandler2D {
 public:
  virtual ~IPointerHandler2D() = default;
  // A finger went down with this collider front-most under it.
  virtual void OnPointerDown2D(const PointerEvent2D& event) { (void)event; }
  // Every later frame the finger stays down, moved or not.
  virtual void OnPointerDrag2D(const PointerEvent2D& event) { (void)event; }
  // The finger went up, wherever it is now.
  virtual void OnPointerUp2D(const PointerEvent2D& event) { (void)event; }
};

// Delivers finger presses to the colliders under them through the main camera (colliders
// whose layer the camera culls are skipped). Fingers that started over UI press nothing.
// Create one per world after the input system (it listens to the input system's finger
// events; it may outlive them).
class PointerEvents2D {
 public:
  explicit PointerEvents2D(InputSystem& input);
  PointerEvents2D(const PointerEvents2D&) = delete;
  PointerEvents2D& operator=(const PointerEvents2D&) = delete;

 private:
  struct Press {
    int finger;
    Ref<Collider2D> collider;
  };
  void OnDown(const Finger& finger);
  void OnUpdate(const Finger& finger);
  void OnUp(const Finger& finger);

  std::vector<Press> m_presses;
  Subscription m_down;
  Subscription m_update;
  Subscription m_up;
};

}  // namespace engine
