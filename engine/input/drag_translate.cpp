/*
 * Adds each frame's finger movement to a backlog and moves the object by a damped share of it, so
 * the object can keep gliding after the fingers lift.
 */
#include "engine/input/drag_translate.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/gestures.h"
#include "engine/render/camera.h"

namespace engine {

void DragTranslate::Awake() { use.UseSelectableOf(*gameObject()); }

void DragTranslate::Update() {
  std::vector<Finger> fingers = use.GetFingers();
  Transform* t = transform();
  Vector3 old = t->localPosition();

  if (!fingers.empty()) {
    Camera* cam = camera ? camera.Get() : Camera::main();
    if (cam != nullptr) {
      Vector3 delta = Gestures::WorldDelta(fingers, *cam, t->position().z) * sensitivity;
      delta.z = 0.f;
      t->SetPosition(t->position() + delta);
    }
  }

  // The world move above is temporary: it lets the transform convert the delta to local space. If
  // 10 units now remain and the factor is 0.25, the object ends 2.5 from its old place and 7.5
  // wait.
  m_remaining += t->localPosition() - old;
  float factor = Mathf::Clamp01(Gestures::DampenFactor(dampening, Time::deltaTime()));
  Vector3 after = Vector3::Lerp(m_remaining, Vector3::zero(), factor);
  t->SetLocalPosition(old + m_remaining - after);
  if (fingers.empty() && inertia > 0.f && dampening > 0.f)
    after = Vector3::Lerp(after, m_remaining, Mathf::Clamp01(inertia));
  m_remaining = after;
}

}  // namespace engine
