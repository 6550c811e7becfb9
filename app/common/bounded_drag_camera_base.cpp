/*
 * Chooses which transform a camera drag moves, looking the reference up on each call.
 */
#include "app/common/bounded_drag_camera_base.h"

#include "engine/core/transform.h"

engine::Transform* BoundedDragCameraBase::CameraTransform() const {
  engine::Transform* target = cameraTransform.Get();
  return target != nullptr ? target : transform();
}
