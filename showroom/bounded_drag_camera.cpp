#include "showroom/bounded_drag_camera.h"

#include <vector>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/gestures.h"
#include "engine/input/selectable_2d.h"

void BoundedDragCamera::Awake() { Use.UseSelectableOf(*gameObject()); }

void BoundedDragCamera::MoveToSelection() {
  std::vector<engine::Selectable2D*> selected = engine::Selectable2D::selectedInstances();
  if (selected.empty()) return;
  engine::Vector3 sum;
  for (const engine::Selectable2D* s : selected) sum += s->transform()->position();
  engine::Vector3 center = sum / static_cast<float>(selected.size());

  engine::Transform* t = CameraTransform();
  const engine::Vector3 old = t->localPosition();
  // A pan stays in its plane: a camera taken to the stage's depth would cut what it shows.
  center.z = t->position().z;
  t->SetPosition(center);
  remainingDelta += t->localPosition() - old;
  t->SetLocalPosition(old);
}

void BoundedDragCamera::LateUpdate() {
  engine::Transform* t = CameraTransform();
  const std::vector<engine::Finger> fingers = Use.GetFingers();

  engine::Vector3 worldDelta;
  if (!fingers.empty()) {
    if (ScreenDepth.WorldDelta(fingers, worldDelta)) {
      m_reportedNoCamera = false;
    } else if (!m_reportedNoCamera) {
      // Once per stretch without a camera, not every frame of the drag.
      engine::Debug::LogError("BoundedDragCamera: no camera to see the fingers through; tag one \"MainCamera\" or set it");
      m_reportedNoCamera = true;
    }
  }

  const engine::Vector3 old = t->localPosition();
  engine::Vector3 wanted = t->position() - worldDelta * Sensitivity;
  if (onCheckValidPos) {
    engine::Vector3 corrected = wanted;
    if (!onCheckValidPos(wanted, corrected)) return;
    wanted = corrected;
  }

  if (horizontal || vertical) {
    engine::Vector3 at = t->position();
    if (horizontal) at.x = wanted.x;
    if (vertical) at.y = wanted.y;
    t->SetPosition(at);
  } else {
    t->SetPosition(wanted);
  }

  remainingDelta += t->localPosition() - old;
  const float factor = engine::Mathf::Clamp01(engine::Gestures::DampenFactor(Dampening, engine::Time::deltaTime()));
  engine::Vector3 after = engine::Vector3::Lerp(remainingDelta, engine::Vector3::zero(), factor);
  t->SetLocalPosition(old + remainingDelta - after);
  if (fingers.empty() && Inertia > 0.f && Dampening > 0.f)
    after = engine::Vector3::Lerp(after, remainingDelta, engine::Mathf::Clamp01(Inertia));
  remainingDelta = after;
}
