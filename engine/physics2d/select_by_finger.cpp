/*
 * Connects finger events to the selection of objects in the scene. While enabled, it listens to
 * either the tap or the down event; each touch goes through SelectAt, which finds a selectable
 * with FindAt and hands it to Select. Select clears the other selections before it marks the new
 * one, and listeners may run in between.
 */
#include "engine/physics2d/select_by_finger.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/input/selectable_2d.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/render/camera.h"

namespace engine {

void SelectByFinger::OnEnable() {
  InputSystem* input = InputSystem::Current();
  if (input == nullptr) {
    Debug::LogWarning("SelectByFinger on '" + name() + "': no input system; touches will not select");
    return;
  }
  auto& event = trigger == Trigger::FingerTap ? input->onFingerTap : input->onFingerDown;
  m_subscription = event.Subscribe([this](const Finger& finger) { SelectAt(finger); });
}

Selectable2D* SelectByFinger::FindAt(Vector2 screenPoint) const {
  Camera* cam = camera ? camera.Get() : Camera::main();
  if (cam == nullptr) {
    Debug::LogWarning("SelectByFinger on '" + name() + "': no camera; tag one MainCamera or set one");
    return nullptr;
  }
  Collider2D* hit = Physics2D::OverlapPoint(Gestures::ScreenToWorld(*cam, screenPoint).xy(), layerMask);
  if (hit == nullptr) return nullptr;
  Selectable2D* selectable = hit->GetComponentInParent<Selectable2D>();
  // When the selectable found is disabled the answer is null; no further parent is tried.
  return selectable != nullptr && selectable->isActiveAndEnabled() ? selectable : nullptr;
}

void SelectByFinger::SelectAt(const Finger& finger) {
  if (ignoreStartedOverGui && finger.startedOverGui) return;
  Selectable2D* selectable = FindAt(finger.screenPosition);
  // Without deselectOnBlank, a touch that finds nothing leaves the selection as it is.
  if (selectable == nullptr && !deselectOnBlank) return;
  Select(selectable, &finger);
}

void SelectByFinger::Select(Selectable2D* selectable, const Finger* finger) {
  Ref<Selectable2D> target = selectable;
  // The target is left out, so touching an already selected object fires no events for it. A null
  // target leaves nothing out and clears the whole selection.
  Selectable2D::DeselectAll(selectable);
  // A deselect listener may have destroyed the new target.
  Selectable2D* live = target.Get();
  if (live == nullptr) return;
  if (finger != nullptr)
    live->Select(*finger);
  else
    live->Select();
}

}  // namespace engine
