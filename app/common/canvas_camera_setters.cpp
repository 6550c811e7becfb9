/*
 * Two components that hand a canvas its camera once, in Start. One takes a set camera or the main
 * one, the other asks the view manager for its UI camera. When something needed is absent they log
 * a warning and leave the canvas as it was.
 */
#include "app/common/canvas_camera_setters.h"

#include "app/view/manager.h"
#include "app/view/manager_object.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

void SetCameraWorldSpaceUi::Start() {
  engine::Canvas* target = canvas.Get() != nullptr ? canvas.Get() : gameObject()->GetComponent<engine::Canvas>();
  if (target == nullptr) {
    engine::Debug::LogWarning("SetCameraWorldSpaceUi on " + gameObject()->name() + ": no canvas");
    return;
  }
  target->SetWorldCamera(cam.Get() != nullptr ? cam.Get() : engine::Camera::main());
}

void ChangeCanvasUiCamera::Start() {
  engine::Canvas* target = gameObject()->GetComponent<engine::Canvas>();
  if (target == nullptr) {
    engine::Debug::LogWarning("ChangeCanvasUiCamera on " + gameObject()->name() + ": no canvas");
    return;
  }
  // Comes before Object() is read; the object and its camera are still checked for null.
  Zel::View::Manager::EnsureStarted();
  Zel::View::ManagerObject* navigation = Zel::View::Manager::Object();
  engine::Camera* uiCamera = navigation != nullptr ? navigation->UICamera() : nullptr;
  if (uiCamera == nullptr) {
    engine::Debug::LogWarning("ChangeCanvasUiCamera: the navigation has no UI camera");
    return;
  }
  target->SetWorldCamera(uiCamera);
}
