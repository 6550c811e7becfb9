#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/finger_filter.h"

namespace engine {

class Camera;

// Moves its object with the finger: the object's world position follows the world movement
// of the filtered fingers on the plane through the object (its own z). When it wakes, the
// filter takes the object's own selectable (if any) as required, so a selectable object
// moves only while selected. Disable it to stop dragging.
class DragTranslate : public Behaviour {
 public:
  FingerFilter use;
  Ref<Camera> camera;       // null: the main camera
  float sensitivity = 1.f;  // world movement per finger movement
  float dampening = -1.f;   // negative: follow at once; else smoothing, see Gestures::DampenFactor
  float inertia = 0.f;      // 0..1: share of the remaining movement kept after the fingers lift

  void Awake() override;
  void Update() override;
  void OnDisable() override { m_remaining = {}; }

 private:
  Vector3 m_remaining;
};

}  // namespace engine
