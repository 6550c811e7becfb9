#pragma once

#include "app/common/bounded_drag_camera_base.h"
#include "engine/core/math.h"
#include "engine/input/finger_filter.h"
#include "engine/input/screen_depth.h"

namespace engine {
struct Finger;
}

// Pans its object (a camera or a stage root) against a finger drag, as if the finger held
// the world: the object moves opposite to the fingers' world movement. Each new position
// goes through onCheckValidPos first (see BoundedDragCameraBase). The drag step runs in
// LateUpdate, after the other components have moved things this frame.
//
// When it wakes, its filter takes the object's own selectable (if any) as required, so the
// fingers count only while that object is selected.
class BoundedDragCamera : public BoundedDragCameraBase {
 public:
  bool horizontal = false;  // only x follows the drag (with vertical too, both do)
  bool vertical = false;    // only y follows the drag
  engine::FingerFilter Use;
  engine::ScreenDepth ScreenDepth;  // the plane z = 0 through the main camera
  float Sensitivity = 1.f;          // world movement per world movement of the fingers
  float Dampening = -1.f;           // negative: follow at once; else see Gestures::DampenFactor
  float Inertia = 0.f;              // 0..1: share of the remaining movement kept once the fingers lift
  engine::Vector3 remainingDelta;   // local movement not yet applied

  // The filter's manual fingers (they count with FingerFilter::Mode::ManualFingers).
  void AddFinger(const engine::Finger& finger) { Use.AddFinger(finger); }
  void RemoveFinger(const engine::Finger& finger) { Use.RemoveFinger(finger); }
  void RemoveAllFingers() { Use.RemoveAllFingers(); }

  // Heads for the average position of every selected selectable, through the drag step (so
  // smoothly when Dampening is positive); the panned object keeps its own z. Nothing when
  // nothing is selected.
  void MoveToSelection();

  void Awake() override;
  void LateUpdate() override;

 private:
  bool m_reportedNoCamera = false;
};
