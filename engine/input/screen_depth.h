#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace engine {

class Camera;

// How finger movement on the screen becomes movement in the world: the screen seen through
// `camera` (null: the main camera) onto the world plane z = planeZ. Kept by value inside
// the component that converts.
struct ScreenDepth {
  Ref<Camera> camera;
  float planeZ = 0.f;

  // The camera in use; null when none is set and no camera is tagged "MainCamera".
  Camera* ResolveCamera() const;
  // The world movement of the fingers' centre since the previous frame on the plane (see
  // Gestures::WorldDelta); false, with `delta` zero, when there is no camera.
  bool WorldDelta(const std::vector<Finger>& fingers, Vector3& delta) const;
};

}  // namespace engine
