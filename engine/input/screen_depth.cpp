#include "engine/input/screen_depth.h"

#include "engine/input/gestures.h"
#include "engine/render/camera.h"

namespace engine {

Camera* ScreenDepth::ResolveCamera() const {
  if (Camera* set = camera.Get()) return set;
  return Camera::main();
}

bool ScreenDepth::WorldDelta(const std::vector<Finger>& fingers, Vector3& delta) const {
  delta = {};
  Camera* cam = ResolveCamera();
  if (cam == nullptr) return false;
  delta = Gestures::WorldDelta(fingers, *cam, planeZ);
  return true;
}

}  // namespace engine
