#pragma once

#include <string>

#include "app/view/tweener.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class AnimationPlayer;
class CanvasGroup;
class ClipState;
class RectTransform;
}  // namespace engine

namespace Zel::View {

class Controller;

// The show and hide animation every screen carries. Armed by the manager (or the
// controller's Show/Hide), it waits WAIT_ANIM_FRAME frames so that a new scene can lay
// itself out, then plays and reports the end to the manager. The base reports at once.
class SceneAnimation : public Tweener {
 public:
  enum class StartState { IDLE, SHOW, HIDE };
  static constexpr int WAIT_ANIM_FRAME = 4;

  engine::Ref<Controller> m_Controller;  // the screen's controller (design-time)

  void StartShow();
  void StartHide();
  StartState startState() const { return m_StartState; }

  // Puts the content where the show animation starts, so it is not seen before it.
  virtual void HideBeforeShowing() {}
  virtual void Show() { OnShown(); }
  virtual void Hide() { OnHidden(); }

  void Start() override;
  void Update() override;

 protected:
  void OnShown();
  void OnHidden();
  void UpdateFrameCounter();

 private:
  StartState m_StartState = StartState::IDLE;
  int m_FrameCounter = 0;
};

// Fade, scale, or a slide in from one side, over Manager::SceneAnimationDuration().
class SceneDefaultAnimation : public SceneAnimation {
 public:
  enum class AnimationType { None, Fade, Scale, SlideFromBottom, SlideFromTop, SlideFromLeft, SlideFromRight };
  enum class State { IDLE, SHOW, HIDE };

  AnimationType m_AnimationType = AnimationType::SlideFromRight;
  EaseType m_ShowEaseType = EaseType::easeInOutExpo;
  EaseType m_HideEaseType = EaseType::easeInOutExpo;

  void Awake() override;
  void HideBeforeShowing() override;
  void Show() override;
  void Hide() override;
  void ApplyProgress(float progress) override;
  void OnEndAnimation() override;

  State state() const { return m_State; }

 private:
  void FindTargets();
  engine::Vector2 CanvasSize();
  // The range of the show animation into m_Start and m_End.
  void SetShowRange();

  engine::Vector2 m_Start;
  engine::Vector2 m_End;
  engine::Ref<engine::RectTransform> m_RectTransform;
  engine::Ref<engine::RectTransform> m_CanvasRectTransform;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  State m_State = State::IDLE;
  EasingFunction m_ShowEase = nullptr;
  EasingFunction m_HideEase = nullptr;
};

// Plays two authored clips ("Show" and "Hide") of the clip player on the same object, each
// stretched to last Manager::SceneAnimationDuration().
// The card popups' animation: scales `target` in and out with a soft back ease, wired to
// `controller`, whose screen below stays active.
SceneDefaultAnimation* AddPopupScaleAnimation(engine::GameObject* target, Controller* controller);

class SceneLegacyAnimation : public SceneAnimation {
 public:
  std::string m_ShowAnimName = "Show";
  std::string m_HideAnimName = "Hide";

  void Awake() override;
  void HideBeforeShowing() override;
  void Show() override;
  void Hide() override;
  void Update() override;

 private:
  void StartClip(const std::string& name);
  engine::AnimationPlayer* Player();

  float m_TimeAtLastFrame = 0.f;
  float m_DeltaTime = 0.f;
  float m_AccumTime = 0.f;
  bool m_IsPlayingLegacyAnim = false;
  bool m_IsEndAnim = false;
  std::string m_CurrClipName;
  engine::Ref<engine::AnimationPlayer> m_Animation;
};

}  // namespace Zel::View
