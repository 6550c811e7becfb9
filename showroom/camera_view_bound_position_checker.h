#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

// Tells whether a world position lies inside a camera's view, and where the nearest allowed
// position is; stage objects use it to pull a released object back into view.
//
// The horizontal band is the camera's real view; the vertical band is always
// defaultHeight above and below the camera (referenceOrthographicSize once the component
// has started, whatever the camera's zoom), widened by the paddings for the clamp only.
class CameraViewBoundPositionChecker : public engine::Behaviour {
 public:
  float paddingTop = 0.f;     // world units; negative counts as 0
  float paddingBottom = 0.f;  // world units; negative counts as 0
  float referenceOrthographicSize = 9.6f;
  float defaultHeight = 0.f;  // set to referenceOrthographicSize when the component starts

  // The camera set on the component, else the main camera; null when there is neither.
  engine::Camera* MyCamera() const;
  void SetCamera(engine::Camera* camera) { m_Camera = camera; }

  // Corners of the view, without padding; (0, 0) without a camera.
  engine::Vector2 bottomLeftBound() const;
  engine::Vector2 topRightBound() const;

  // True when `position` lies outside the view (paddings not counted). `boundedPosition` is
  // `position` with x clamped to the view and y to the padded band; z is kept. Without a
  // camera it logs an error, answers false and gives `position` back.
  bool IsPositionOutOfBound(engine::Vector3 position, engine::Vector3& boundedPosition) const;
  // Moves the object to the bounded position when its position is out of bounds (inside a
  // padding that is no move); answers whether it was out of bounds.
  bool PullBackIntoView(engine::Transform& object) const;

  void Start() override { defaultHeight = referenceOrthographicSize; }

 private:
  float ViewWidth(const engine::Camera& camera) const;
  engine::Ref<engine::Camera> m_Camera;
};
