#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"

namespace engine {
class Camera;
class GameObject;
class ParticleSystem;
class RectTransform;
class Transform;
}  // namespace engine

// Touch feedback over every screen: where the primary pointer is released, a soft cursor
// mark moves there and a small burst of pink sparkles and hearts plays. One lives per
// process (template "MouseClickEffect"); later copies destroy themselves.
class MouseClickEffect : public engine::Singleton<MouseClickEffect> {
 public:
  static constexpr const char* kTemplate = "MouseClickEffect";

  engine::Ref<engine::RectTransform> cursorRectTransform;  // the rect the cursor moves in
  engine::Ref<engine::GameObject> m_Cursor;
  engine::Ref<engine::ParticleSystem> clickEffect;
  engine::Ref<engine::Camera> m_Camera;  // the navigation's UI camera when not set

  static MouseClickEffect* instance() { return InstanceIfExists(); }

  void ToggleCursor(bool show);
  // What a release of the primary pointer at `screenPoint` does.
  void OnPointerReleased(engine::Vector2 screenPoint);

  void Update() override;

 private:
  engine::Camera* UiCamera();
};

engine::GameObject* BuildMouseClickEffect(engine::Transform* parent);
