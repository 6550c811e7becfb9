#include "showroom/camera_view_bound_position_checker.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

engine::Camera* CameraViewBoundPositionChecker::MyCamera() const {
  if (engine::Camera* set = m_Camera.Get()) return set;
  return engine::Camera::main();
}

float CameraViewBoundPositionChecker::ViewWidth(const engine::Camera& camera) const {
  return camera.orthographicSize * camera.aspect() * 2.f;
}

engine::Vector2 CameraViewBoundPositionChecker::bottomLeftBound() const {
  const engine::Camera* camera = MyCamera();
  if (camera == nullptr) return {};
  engine::Vector3 at = camera->transform()->position();
  return {at.x - ViewWidth(*camera) / 2.f, at.y - defaultHeight};
}

engine::Vector2 CameraViewBoundPositionChecker::topRightBound() const {
  const engine::Camera* camera = MyCamera();
  if (camera == nullptr) return {};
  engine::Vector3 at = camera->transform()->position();
  return {at.x + ViewWidth(*camera) / 2.f, at.y + defaultHeight};
}

bool CameraViewBoundPositionChecker::IsPositionOutOfBound(engine::Vector3 position,
                                                          engine::Vector3& boundedPosition) const {
  boundedPosition = position;
  if (MyCamera() == nullptr) {
    engine::Debug::LogError("CameraViewBoundPositionChecker: no camera is set and there is no main camera");
    return false;
  }
  const engine::Vector2 low = bottomLeftBound();
  const engine::Vector2 high = topRightBound();
  const bool out = position.x < low.x || position.x > high.x || position.y < low.y || position.y > high.y;
  boundedPosition.x = engine::Mathf::Clamp(position.x, low.x, high.x);
  boundedPosition.y =
      engine::Mathf::Clamp(position.y, low.y - std::max(paddingBottom, 0.f), high.y + std::max(paddingTop, 0.f));
  return out;
}

bool CameraViewBoundPositionChecker::PullBackIntoView(engine::Transform& object) const {
  engine::Vector3 bounded;
  if (!IsPositionOutOfBound(object.position(), bounded)) return false;
  object.SetPosition(bounded);
  return true;
}
