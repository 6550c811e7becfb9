#include "showroom/clamped_pinch_scale.h"

#include <cmath>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/gestures.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

void ClampedPinchScale::Awake() { Use.UseSelectableOf(*gameObject()); }

void ClampedPinchScale::ZoomAbout(engine::Vector2 center, float ratio) {
  engine::Transform* t = transform();
  auto* rect = dynamic_cast<engine::RectTransform*>(t);
  auto* parentRect = rect != nullptr ? dynamic_cast<engine::RectTransform*>(t->parent()) : nullptr;
  if (parentRect != nullptr) {
    // An interface element: through the camera of its canvas (none for an overlay).
    const engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    const engine::Camera* cam = canvas != nullptr ? canvas->eventCamera() : nullptr;
    engine::Vector2 screen = engine::RectTransform::WorldToScreenPoint(cam, t->position());
    screen = center + (screen - center) * ratio;
    engine::Vector3 world;
    if (parentRect->ScreenPointToWorldPoint(screen, cam, world)) t->SetPosition(world);
    return;
  }

  engine::Camera* cam = Camera.Get();
  if (cam == nullptr) cam = engine::Camera::main();
  if (cam == nullptr) {
    if (!m_reportedNoCamera)
      engine::Debug::LogError("Failed to find camera. Either tag your cameras MainCamera, or set one in this component.");
    m_reportedNoCamera = true;  // once per stretch without a camera, not every frame of the pinch
    return;
  }
  m_reportedNoCamera = false;
  engine::Vector3 screen = cam->WorldToScreenPoint(t->position());
  const engine::Vector2 moved = center + (screen.xy() - center) * ratio;
  t->SetPosition(cam->ScreenToWorldPoint({moved.x, moved.y, screen.z}));
}

void ClampedPinchScale::Update() {
  engine::Transform* t = transform();
  const std::vector<engine::Finger> fingers = Use.GetFingers();
  const engine::Vector3 old = t->localPosition();
  float ratio = engine::Gestures::PinchRatio(fingers);

  if (ratio != 1.f) {
    ratio = std::pow(ratio, Sensitivity);
    const engine::Vector3 before = t->localScale();
    engine::Vector3 scale = before * ratio;
    if (scale.z < MinScale)
      scale = {MinScale, MinScale, MinScale};
    else if (scale.z > MaxScale)
      scale = {MaxScale, MaxScale, MaxScale};
    // Against a limit the move follows the zoom that happened, so the picture does not slide
    // while its scale stays put.
    const float zoomed = before.z != 0.f ? scale.z / before.z : ratio;
    if (Relative) ZoomAbout(engine::Gestures::ScreenCenter(fingers), zoomed);
    t->SetLocalScale(scale);
    remainingScale += t->localPosition() - old;
  }

  const float factor = engine::Mathf::Clamp01(engine::Gestures::DampenFactor(Damping, engine::Time::deltaTime()));
  const engine::Vector3 after = engine::Vector3::Lerp(remainingScale, engine::Vector3::zero(), factor);
  t->SetLocalPosition(old + remainingScale - after);
  remainingScale = after;
}
