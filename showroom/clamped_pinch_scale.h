#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/finger_filter.h"

namespace engine {
class Camera;
struct Finger;
}  // namespace engine

// Zooms its object with a two-finger pinch (or the mouse wheel), its uniform scale kept
// within MinScale..MaxScale. With Relative it zooms about the fingers' centre on the screen,
// moving the object as well; only that move is smoothed by Damping, the scale follows at once.
//
// When it wakes, its filter takes the object's own selectable (if any) as required.
class ClampedPinchScale : public engine::Behaviour {
 public:
  static constexpr float MinScale = 0.5f;
  static constexpr float MaxScale = 1.5f;

  engine::FingerFilter Use;
  engine::Ref<engine::Camera> Camera;  // for the move about the centre; null: the main camera
  bool Relative = false;               // also move the object about the pinch centre
  float Sensitivity = 1.f;             // the pinch ratio is raised to this power
  float Damping = -1.f;                // negative: move at once; else see Gestures::DampenFactor
  engine::Vector3 remainingScale;      // local movement from zooming about the centre not yet applied

  void AddFinger(const engine::Finger& finger) { Use.AddFinger(finger); }
  void RemoveFinger(const engine::Finger& finger) { Use.RemoveFinger(finger); }
  void RemoveAllFingers() { Use.RemoveAllFingers(); }

  void Awake() override;
  void Update() override;

 private:
  // Moves the object so that its screen point scales by `ratio` about `center`.
  void ZoomAbout(engine::Vector2 center, float ratio);
  bool m_reportedNoCamera = false;
};
