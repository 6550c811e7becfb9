#pragma once

#include "app/view/tweener.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class World;
}  // namespace engine

namespace Zel::View {

// The navigation's own object, kept across scene loads: the UI camera every screen canvas
// renders with, the background camera (on while the main screen has no camera), and one
// full-screen image in front of every screen that is both the fade curtain and, fully
// transparent, the shield that takes every touch while screens change.
class ManagerObject : public Tweener {
 public:
  enum class State { SHIELD_OFF, SHIELD_ON, SHIELD_FADE_IN, SHIELD_FADE_OUT, SCENE_LOADING };

  // Design-time parts (the "ManagerObject" template sets them).
  engine::Ref<engine::Canvas> m_Canvas;
  engine::Ref<engine::Camera> m_BgCamera;
  engine::Ref<engine::Camera> m_UiCamera;
  engine::Ref<engine::Image> m_Shield;
  EaseType m_FadeInEaseType = EaseType::easeInOutExpo;
  EaseType m_FadeOutEaseType = EaseType::easeInOutExpo;
  engine::Color m_ShieldColor = engine::Color::black();  // alpha is animated

  engine::Camera* UICamera() const;
  engine::Camera* BgCamera() const;
  engine::Image* ShieldImage() const;
  State GetState() const { return m_State; }
  bool Active() const { return m_Active; }
  // Shows or hides the shield's object.
  void SetActive(bool active);

  // The transparent shield on, only from SHIELD_OFF.
  void ShieldOn();
  // The transparent shield off, only from SHIELD_ON.
  void ShieldOff();
  void FadeOutScene();
  void FadeInScene();

  void Awake() override;
  void Start() override;
  void Update() override;
  void ApplyProgress(float progress) override;
  void OnEndAnimation() override;

 private:
  engine::Routine StartUp();
  void SetShieldAlpha(float alpha);
  // Shows the shield and tweens its alpha over `duration` seconds.
  void StartFade(State state, float fromAlpha, float toAlpha, float duration);

  bool m_Active = false;
  State m_State = State::SHIELD_OFF;
  EasingFunction m_FadeInEase = nullptr;
  EasingFunction m_FadeOutEase = nullptr;
  float m_StartAlpha = 0.f;
  float m_EndAlpha = 0.f;
};

// Registers the "ManagerObject" template.
void RegisterManagerObjectTemplate(engine::World& world);

}  // namespace Zel::View
