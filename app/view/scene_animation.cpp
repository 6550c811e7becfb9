/*
 * Plays the show and hide animations of a screen and tells Manager when each has finished.
 * StartShow or StartHide only arms a request; Update counts frames and then calls the virtual Show
 * or Hide, whose end leads to OnShown or OnHidden. SceneDefaultAnimation tweens alpha, scale or
 * position between two endpoints, while SceneLegacyAnimation steps authored clips by real time.
 * Both can put the screen in its starting pose beforehand through HideBeforeShowing.
 */
#include "app/view/scene_animation.h"

#include <utility>

#include "app/view/controller.h"
#include "app/view/manager.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/clip_state.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Zel::View {
namespace {

constexpr float kDefaultSceneAnimationDuration = 0.283f;

// Zero, negative and NaN settings fall back to the default, so the tween always gets a positive
// length.
float AnimationLength() {
  float duration = Manager::SceneAnimationDuration();
  return duration > 0.f ? duration : kDefaultSceneAnimationDuration;
}

}  // namespace

// Arming again before the wait is over replaces the earlier request and restarts the count, so of
// a quick show and hide only the last one runs.
void SceneAnimation::StartShow() {
  m_StartState = StartState::SHOW;
  m_FrameCounter = 0;
}

void SceneAnimation::StartHide() {
  m_StartState = StartState::HIDE;
  m_FrameCounter = 0;
}

void SceneAnimation::Start() {
  // A popup's content must not be seen before its show animation. Only screens the manager
  // stacked as popups are hidden: a main screen is faded by the navigation object, and a
  // scene the manager does not drive (the title before the manager starts, the loading
  // indicator) would otherwise never be shown again.
  Controller* controller = m_Controller.Get();
  if (controller != nullptr && controller != Manager::MainController() && controller->Data() != nullptr) HideBeforeShowing();
}

void SceneAnimation::Update() {
  // The running tween advances before a new one can start below, so a tween started in this frame
  // gets its first UpdateProgress in the next.
  UpdateProgress();
  UpdateFrameCounter();
}

void SceneAnimation::UpdateFrameCounter() {
  if (m_StartState == StartState::IDLE) return;
  // The animation starts on the update whose count reaches WAIT_ANIM_FRAME: with a wait of 2, the
  // first update only counts and the second starts it.
  if (++m_FrameCounter < WAIT_ANIM_FRAME) return;
  StartState armed = m_StartState;
  // Disarmed before the call because Show and Hide can report completion at once, and a request
  // armed from that callback must survive.
  m_StartState = StartState::IDLE;
  if (armed == StartState::SHOW) {
    Show();
  } else {
    Hide();
  }
}

void SceneAnimation::OnShown() { Manager::OnShown(m_Controller.Get()); }
void SceneAnimation::OnHidden() { Manager::OnHidden(m_Controller.Get()); }

void SceneDefaultAnimation::Awake() {
  // The length is read once here, so a later change of the manager's setting does not reach this
  // component. SceneLegacyAnimation reads it on every frame instead.
  m_AnimationDuration = AnimationLength();
  m_ShowEase = GetEasingFunction(m_ShowEaseType);
  m_HideEase = GetEasingFunction(m_HideEaseType);
}

// Looks up only what is still unset, so references assigned beforehand are kept and repeated calls
// are cheap. A canvas group is added only for Fade, the one type that uses it.
void SceneDefaultAnimation::FindTargets() {
  if (!m_RectTransform) m_RectTransform = gameObject()->GetComponent<engine::RectTransform>();
  if (!m_CanvasRectTransform) {
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>()) {
      m_CanvasRectTransform = canvas->gameObject()->GetComponent<engine::RectTransform>();
    }
  }
  if (!m_CanvasGroup && m_AnimationType == AnimationType::Fade) {
    m_CanvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!m_CanvasGroup) m_CanvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
  }
}

// The distance a slide must travel to leave the view, in the canvas's own units; without a canvas
// rect the screen's pixel size stands in.
engine::Vector2 SceneDefaultAnimation::CanvasSize() {
  if (auto* canvasRect = m_CanvasRectTransform.Get()) {
    engine::Rect rect = canvasRect->rect();
    return {rect.width, rect.height};
  }
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

// Each case must match the start that SetShowRange gives for the same type, or the screen would
// jump when its show begins.
void SceneDefaultAnimation::HideBeforeShowing() {
  FindTargets();
  engine::Vector2 size = CanvasSize();
  engine::RectTransform* rect = m_RectTransform.Get();
  switch (m_AnimationType) {
    case AnimationType::Fade:
      if (auto* group = m_CanvasGroup.Get()) group->alpha = 0.f;
      break;
    case AnimationType::Scale:
      transform()->SetLocalScale({0.f, 0.f, 0.f});
      break;
    case AnimationType::SlideFromBottom:
      if (rect) rect->SetAnchoredPosition({0.f, -size.y});
      break;
    case AnimationType::SlideFromTop:
      if (rect) rect->SetAnchoredPosition({0.f, size.y});
      break;
    case AnimationType::SlideFromLeft:
      if (rect) rect->SetAnchoredPosition({-size.x, rect->anchoredPosition().y});
      break;
    case AnimationType::SlideFromRight:
      if (rect) rect->SetAnchoredPosition({size.x, rect->anchoredPosition().y});
      break;
    case AnimationType::None:
      break;
  }
}

// On a 1080 by 1920 canvas SlideFromBottom runs from (0, -1920) to (0, 0), and SlideFromRight from
// (1080, y) to (0, y). Horizontal slides keep the current y, while vertical ones end at x = 0
// whatever x was before. Fade and Scale use plain 0 to 1 factors.
void SceneDefaultAnimation::SetShowRange() {
  FindTargets();
  engine::Vector2 size = CanvasSize();
  float y = m_RectTransform ? m_RectTransform->anchoredPosition().y : 0.f;
  switch (m_AnimationType) {
    case AnimationType::None:
    case AnimationType::Fade:
    case AnimationType::Scale:
      m_Start = {0.f, 0.f};
      m_End = {1.f, 1.f};
      break;
    case AnimationType::SlideFromBottom:
      m_Start = {0.f, -size.y};
      m_End = {0.f, 0.f};
      break;
    case AnimationType::SlideFromTop:
      m_Start = {0.f, size.y};
      m_End = {0.f, 0.f};
      break;
    case AnimationType::SlideFromLeft:
      m_Start = {-size.x, y};
      m_End = {0.f, y};
      break;
    case AnimationType::SlideFromRight:
      m_Start = {size.x, y};
      m_End = {0.f, y};
      break;
  }
}

void SceneDefaultAnimation::Show() {
  if (m_AnimationType == AnimationType::None) {
    // With nothing to animate, completion is reported inside this call and the tween is never
    // started, so callers must expect OnShown before Show returns.
    OnShown();
    return;
  }
  SetShowRange();
  m_State = State::SHOW;
  Play();
}

// The hide runs the show's range backwards: a slide leaves towards the side it came from.
void SceneDefaultAnimation::Hide() {
  if (m_AnimationType == AnimationType::None) {
    OnHidden();
    return;
  }
  // The range is computed afresh, since the canvas may have changed size after the show. Swapping
  // it turns a fade's 0 to 1 into 1 to 0.
  SetShowRange();
  std::swap(m_Start, m_End);
  m_State = State::HIDE;
  Play();
}

void SceneDefaultAnimation::ApplyProgress(float progress) {
  EasingFunction ease = m_State == State::SHOW ? m_ShowEase : m_HideEase;
  switch (m_AnimationType) {
    case AnimationType::None:
      break;
    case AnimationType::Fade:
      if (auto* group = m_CanvasGroup.Get()) group->alpha = ease(m_Start.x, m_End.x, progress);
      break;
    case AnimationType::Scale:
      // The z scale returns to 1 here after HideBeforeShowing set it to 0. Nothing clamps the
      // eased value, so a back easing can carry the scale past 1 for a moment.
      transform()->SetLocalScale({ease(m_Start.x, m_End.x, progress), ease(m_Start.y, m_End.y, progress), 1.f});
      break;
    // The four slide types share this branch because their direction lies entirely in m_Start and
    // m_End.
    default:
      if (auto* rect = m_RectTransform.Get()) {
        rect->SetAnchoredPosition({ease(m_Start.x, m_End.x, progress), ease(m_Start.y, m_End.y, progress)});
      }
      break;
  }
}

void SceneDefaultAnimation::OnEndAnimation() {
  State ended = m_State;
  // Cleared before reporting, so an animation started from the callback keeps its own state. An
  // end that arrives while idle reports nothing.
  m_State = State::IDLE;
  if (ended == State::HIDE) {
    OnHidden();
  } else if (ended == State::SHOW) {
    OnShown();
  }
}

void SceneLegacyAnimation::Awake() {
  engine::AnimationPlayer* player = Player();
  if (player == nullptr) return;
  // The engine's clip phase must not move these clips by scaled time: they run on real time
  // below, stretched to the scene animation length.
  for (const std::string& name : {m_ShowAnimName, m_HideAnimName}) {
    if (engine::ClipState* state = player->GetState(name)) state->speed = 0.f;
  }
}

engine::AnimationPlayer* SceneLegacyAnimation::Player() {
  if (!m_Animation) m_Animation = gameObject()->GetComponent<engine::AnimationPlayer>();
  return m_Animation.Get();
}

// Poses the screen on the first frame of its show clip without playing it. The clip has to be
// enabled with full weight at time 0 before Sample applies it, and is then stopped so that it does
// not go on running. Without a player or show clip the screen stays as it is.
void SceneLegacyAnimation::HideBeforeShowing() {
  engine::AnimationPlayer* player = Player();
  if (player == nullptr || player->GetState(m_ShowAnimName) == nullptr) return;
  engine::ClipState* state = player->GetState(m_ShowAnimName);
  state->SetEnabled(true);
  state->weight = 1.f;
  state->SetTime(0.f);
  player->Sample();
  player->Stop(m_ShowAnimName);
}

void SceneLegacyAnimation::StartClip(const std::string& name) {
  engine::AnimationPlayer* player = Player();
  engine::ClipState* state = player ? player->GetState(name) : nullptr;
  if (state == nullptr) {
    engine::Debug::LogWarning(gameObject()->name() + ": no clip \"" + name + "\" to play; the screen is not animated");
    // A missing clip is treated as already finished: the next pass through the end branch of
    // Update reports it, so the manager still hears that the screen was shown or hidden.
    m_CurrClipName = name;
    m_IsPlayingLegacyAnim = true;
    m_IsEndAnim = true;
    return;
  }
  m_CurrClipName = name;
  m_AccumTime = 0.f;
  // The opposite clip is switched off so that the two do not pose the same objects together when a
  // hide follows a show.
  for (const auto& other : {m_ShowAnimName, m_HideAnimName}) {
    if (engine::ClipState* s = player->GetState(other); s != nullptr && s != state) s->SetEnabled(false);
  }
  state->weight = 1.f;
  state->wrapMode = engine::WrapMode::Once;
  state->speed = 0.f;
  state->SetNormalizedTime(0.f);
  state->SetEnabled(true);
  // The clock restarts here so that time spent before the clip began is not counted as playback.
  m_TimeAtLastFrame = engine::Time::realtimeSinceStartup();
  m_IsPlayingLegacyAnim = true;
  m_IsEndAnim = false;
}

void SceneLegacyAnimation::Show() { StartClip(m_ShowAnimName); }
void SceneLegacyAnimation::Hide() { StartClip(m_HideAnimName); }

void SceneLegacyAnimation::Update() {
  // The base update may start a clip, so it runs before the time step is measured; a clip started
  // in this frame then gets a step close to zero.
  SceneAnimation::Update();
  float now = engine::Time::realtimeSinceStartup();
  m_DeltaTime = now - m_TimeAtLastFrame;
  m_TimeAtLastFrame = now;
  if (!m_IsPlayingLegacyAnim) return;

  engine::AnimationPlayer* player = Player();
  engine::ClipState* state = player ? player->GetState(m_CurrClipName) : nullptr;
  // The end is reported one update after the final pose was set, which leaves that pose a frame on
  // screen. This check comes before the null check below because a missing clip has no state but
  // must still report.
  if (m_IsEndAnim) {
    if (state) state->SetEnabled(false);
    // Cleared before the callbacks, because one of them may start the next clip and set the flag
    // again.
    m_IsPlayingLegacyAnim = false;
    if (m_CurrClipName == m_ShowAnimName) {
      OnShown();
    } else if (m_CurrClipName == m_HideAnimName) {
      OnHidden();
    }
    return;
  }
  if (state == nullptr) return;
  float length = state->length();
  float duration = Manager::SceneAnimationDuration();
  // Stretches the clip to the scene animation length: a 0.5 s clip over 0.25 s runs at speed 2, so
  // after 0.1 s of real time it stands at 0.2 s, or 0.4 normalized. Without a positive duration it
  // plays at its natural speed.
  float speed = duration > 0.f && length > 0.f ? length / duration : 1.f;
  m_AccumTime += m_DeltaTime * speed;
  if (m_AccumTime >= length) {
    m_AccumTime = length;
    m_IsEndAnim = true;
  }
  // A clip of zero length goes straight to its end pose, which also avoids dividing by zero.
  state->SetNormalizedTime(length > 0.f ? m_AccumTime / length : 1.f);
}

// Links both ways: the animation needs its controller to report to Manager, and the controller
// needs the animation to start it. Both pointers are used unchecked and must not be null. The back
// easings make the popup swell slightly past full size as it arrives and again just before it
// shrinks away.
SceneDefaultAnimation* AddPopupScaleAnimation(engine::GameObject* target, Controller* controller) {
  auto* animation = target->AddComponent<SceneDefaultAnimation>();
  animation->m_AnimationType = SceneDefaultAnimation::AnimationType::Scale;
  animation->m_ShowEaseType = Tweener::EaseType::easeOutBack;
  animation->m_HideEaseType = Tweener::EaseType::easeInBack;
  animation->m_Controller = controller;
  controller->Animation = animation;
  controller->FullScreen = false;
  return animation;
}

}  // namespace Zel::View
