#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}
class BoundedDragCameraBase;
class CameraResolutionAdaptDevices;

// Keeps a panning camera's view over a strip of content `widthRect` wide that starts at
// objGroup's x.
class CheckCameraBoundRect : public engine::Behaviour {
 public:
  engine::Ref<BoundedDragCameraBase> leanDrag;
  engine::Ref<CameraResolutionAdaptDevices> cam;
  engine::Ref<engine::Transform> objGroup;
  float widthRect = 0.f;

  float WidthRect() const { return widthRect; }
  void SetWidthRect(float width) { widthRect = width; }
  float leftView() const { return m_leftView; }
  float rightView() const { return m_rightView; }

  // Call once the content is laid out: puts the view's left edge at the content's start and
  // installs the bound on the drag.
  void Setup();
  // Always true; `outPos` is `inPos` with x kept so that the view stays over the content.
  // Content narrower than the view keeps the view at the content's left edge.
  bool CheckDrag(engine::Vector3 inPos, engine::Vector3& outPos) const;

 private:
  float m_leftView = 0.f;
  float m_rightView = 0.f;
};
