#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

// What a drag-to-pan camera offers the components that bound it: a check that each new
// position goes through before the camera moves, and the transform it pans.
class BoundedDragCameraBase : public engine::Behaviour {
 public:
  // Given the wanted position: false keeps the camera where it is this frame; true moves it
  // to the corrected position written into `out`.
  std::function<bool(engine::Vector3 in, engine::Vector3& out)> onCheckValidPos;
  // The transform that pans; this object's own when none is set.
  engine::Ref<engine::Transform> cameraTransform;

  engine::Transform* CameraTransform() const;
};
