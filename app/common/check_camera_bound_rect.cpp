/*
 * Limits a dragged camera to a strip of content. Setup aligns the view with the content's left
 * edge, records both limits and installs CheckDrag as the drag's position filter. A later change
 * of widthRect takes effect only when Setup runs again.
 */
#include "app/common/check_camera_bound_rect.h"

#include "app/common/bounded_drag_camera_base.h"
#include "app/common/camera_resolution_adapt_devices.h"
#include "engine/core/debug.h"
#include "engine/core/transform.h"

void CheckCameraBoundRect::Setup() {
  CameraResolutionAdaptDevices* camera = cam.Get();
  engine::Transform* group = objGroup.Get();
  if (camera == nullptr || group == nullptr) {
    engine::Debug::LogWarning("CheckCameraBoundRect: the camera or the content is not set");
    return;
  }
  camera->SetLeftView(group->position().x);
  m_leftView = camera->LeftView();
  m_rightView = m_leftView + widthRect;
  if (BoundedDragCameraBase* drag = leanDrag.Get()) {
    // The callback holds a Ref, not a bare this; once it yields null, positions pass through
    // unchanged.
    engine::Ref<CheckCameraBoundRect> self(this);
    drag->onCheckValidPos = [self](engine::Vector3 in, engine::Vector3& out) {
      if (const CheckCameraBoundRect* bound = self.Get()) return bound->CheckDrag(in, out);
      out = in;
      return true;
    };
  }
}

bool CheckCameraBoundRect::CheckDrag(engine::Vector3 inPos, engine::Vector3& outPos) const {
  outPos = inPos;
  const CameraResolutionAdaptDevices* camera = cam.Get();
  const float halfView = camera != nullptr ? camera->WidthScreen() / 2.f : 0.f;
  // Limits apply to the view's centre: content from 0 to 30 with a view 10 wide allows x from 5 to
  // 25.
  const float lowest = m_leftView + halfView;
  const float highest = m_rightView - halfView;
  if (highest < lowest || inPos.x < lowest)
    outPos.x = lowest;
  else if (inPos.x > highest)
    outPos.x = highest;
  return true;
}
