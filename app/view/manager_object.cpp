/*
 * Runs the curtain over screen changes as a small state machine and builds the object that carries
 * it. FadeOutScene or FadeInScene starts a tween, Update advances it, ApplyProgress turns its
 * progress into shield alpha, and OnEndAnimation settles the state and reports to Manager.
 * ShieldOn and ShieldOff use the same image as a touch shield, so m_State decides which use owns
 * it and keeps one from cancelling the other. Once at startup, StartUp tunes the drag threshold
 * and points the existing canvases at the UI camera.
 */
#include "app/view/manager_object.h"

#include <climits>
#include <cmath>

#include "app/ui_kit.h"
#include "app/view/controller.h"
#include "app/view/manager.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Zel::View {
namespace {

constexpr int kNavigationSortingOrder = 100;  // in front of every screen and of the loading scene (98)

// The event system's drag threshold grows with the screen's density; a density that makes
// it infinite or not a number leaves it as it was.
int ScaledDragThreshold(int threshold, float dpi) {
  // At 320 dpi a threshold of 10 becomes 20; at 80 dpi it would become 5, and the max below keeps
  // 10. The product stays a double until its range is checked, because converting an out-of-range
  // or NaN value to int is undefined.
  double scaled = static_cast<double>(dpi) * threshold / 160.0;
  if (!std::isfinite(scaled) || scaled >= static_cast<double>(INT_MAX) || scaled <= static_cast<double>(INT_MIN)) {
    return threshold;
  }
  return std::max(threshold, static_cast<int>(scaled));
}

}  // namespace

engine::Camera* ManagerObject::UICamera() const { return m_UiCamera.Get(); }
engine::Camera* ManagerObject::BgCamera() const { return m_BgCamera.Get(); }
engine::Image* ManagerObject::ShieldImage() const { return m_Shield.Get(); }

// m_Active is recorded even when the shield image is gone, so Active() tells what was last asked
// for, not what is on screen.
void ManagerObject::SetActive(bool active) {
  m_Active = active;
  if (engine::Image* shield = m_Shield.Get()) shield->gameObject()->SetActive(active);
}

void ManagerObject::SetShieldAlpha(float alpha) {
  if (engine::Image* shield = m_Shield.Get()) shield->color = {m_ShieldColor.r, m_ShieldColor.g, m_ShieldColor.b, alpha};
}

void ManagerObject::ShieldOn() {
  // A running fade or a pending scene load already covers the screen, and resetting the alpha here
  // would make its curtain vanish.
  if (m_State != State::SHIELD_OFF) return;
  m_State = State::SHIELD_ON;
  SetShieldAlpha(0.f);
  SetActive(true);
}

void ManagerObject::ShieldOff() {
  if (m_State != State::SHIELD_ON) return;
  m_State = State::SHIELD_OFF;
  SetActive(false);
}

void ManagerObject::FadeOutScene() {
  float duration = Manager::SceneFadeDuration();
  // Written as a negation so that a NaN duration also takes the instant path, along with zero and
  // negative ones.
  if (!(duration > 0.f)) {
    Stop(false);
    m_State = State::SCENE_LOADING;
    Manager::OnFadedOut();
    // The callback may already have moved the state on, for example by starting a fade-in, and
    // that state must stand. If it is still SCENE_LOADING, it drops to SHIELD_OFF, the only state
    // ShieldOn accepts, so touches stay blocked by a transparent shield instead of a black one.
    if (m_State == State::SCENE_LOADING) m_State = State::SHIELD_OFF;
    ShieldOn();
    return;
  }
  StartFade(State::SHIELD_FADE_OUT, 0.f, 1.f, duration);
}

void ManagerObject::FadeInScene() {
  float duration = Manager::SceneFadeDuration();
  if (!(duration > 0.f)) {
    Stop(false);
    m_State = State::SHIELD_OFF;
    SetActive(false);
    Manager::OnFadedIn();
    return;
  }
  StartFade(State::SHIELD_FADE_IN, 1.f, 0.f, duration);
}

// The state is set before Play because ApplyProgress picks its easing from it and OnEndAnimation
// its next step. The starting alpha is set before the image is activated, so the shield never
// appears with the alpha of an earlier fade.
void ManagerObject::StartFade(State state, float fromAlpha, float toAlpha, float duration) {
  m_StartAlpha = fromAlpha;
  m_EndAlpha = toAlpha;
  m_AnimationDuration = duration;
  m_State = state;
  SetShieldAlpha(fromAlpha);
  SetActive(true);
  Play();
}

void ManagerObject::ApplyProgress(float progress) {
  EasingFunction ease = m_State == State::SHIELD_FADE_IN ? m_FadeInEase : m_FadeOutEase;
  SetShieldAlpha(ease(m_StartAlpha, m_EndAlpha, progress));
}

// In both branches the state is settled before Manager is told, so a new fade started from the
// callback is not overwritten afterwards. After a fade-out the image stays active at its end
// alpha, which keeps the screen covered until FadeInScene. Any other state is ignored.
void ManagerObject::OnEndAnimation() {
  if (m_State == State::SHIELD_FADE_OUT) {
    m_State = State::SCENE_LOADING;
    Manager::OnFadedOut();
  } else if (m_State == State::SHIELD_FADE_IN) {
    m_State = State::SHIELD_OFF;
    SetActive(false);
    Manager::OnFadedIn();
  }
}

void ManagerObject::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  // An event system that already exists is kept; one created here must outlive scene loads too, or
  // input would end with the first main screen change.
  if (engine::EventSystem::current() == nullptr) {
    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    engine::DontDestroyOnLoad(events);
  }
  m_FadeInEase = GetEasingFunction(m_FadeInEaseType);
  m_FadeOutEase = GetEasingFunction(m_FadeOutEaseType);
}

void ManagerObject::Start() { StartCoroutine(StartUp()); }

// Spread over two frame waits. The closing ShieldOff acts only in SHIELD_ON, so a fade that began
// in the meantime keeps its curtain.
engine::Routine ManagerObject::StartUp() {
  co_await engine::NextFrame();
  if (engine::EventSystem* events = engine::EventSystem::current()) {
    events->pixelDragThreshold = ScaledDragThreshold(events->pixelDragThreshold, engine::Screen::dpi());
  }
  engine::Camera* uiCamera = m_UiCamera.Get();
  if (engine::Canvas* own = m_Canvas.Get(); own != nullptr && own->worldCamera() == nullptr && uiCamera != nullptr) {
    own->renderMode = engine::RenderMode::ScreenSpaceCamera;
    own->SetWorldCamera(uiCamera);
  }
  if (uiCamera != nullptr) {
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>(false)) {
      // Only root canvases are redirected. World-space canvases and those carrying
      // DontChangeCanvasCamera keep their own setup. This pass runs once, so a canvas created
      // later is not covered by it.
      if (canvas == m_Canvas.Get() || !canvas->isRootCanvas()) continue;
      if (canvas->renderMode == engine::RenderMode::WorldSpace) continue;
      if (canvas->gameObject()->GetComponent<DontChangeCanvasCamera>() != nullptr) continue;
      canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
      canvas->SetWorldCamera(uiCamera);
    }
  }
  co_await engine::NextFrame();
  ShieldOff();
}

void ManagerObject::Update() {
  // The fade advances first, so when it ends in this frame the back key is judged against the new
  // shield state.
  UpdateProgress();
  if (!engine::Input::backKeyDown() || Manager::IsActiveShield()) return;
  if (Controller* top = Manager::TopController()) top->OnKeyBack();
}

void RegisterManagerObjectTemplate(engine::World& world) {
  world.resources().RegisterTemplate("ManagerObject", [](engine::Transform* parent) {
    const int uiLayer = engine::LayerMask::NameToLayer("UI");
    engine::GameObject* root = engine::GameObject::Create("ManagerObject", parent);

    engine::GameObject* bgObject = engine::GameObject::Create("BgCamera", root->transform());
    bgObject->SetTag("MainCamera");
    bgObject->transform()->SetLocalPosition({0.f, 0.f, -10.f});
    auto* bgCamera = bgObject->AddComponent<engine::Camera>();
    bgCamera->depth = -10.f;
    bgCamera->clearFlags = engine::CameraClearFlags::SolidColor;
    bgCamera->backgroundColor = UiKit::Colors::Cream;
    // The two masks are complements: this camera draws everything except the UI layer and the UI
    // camera draws only that layer. The UI camera has the higher depth and clears depth alone, so
    // it draws over this picture without erasing it.
    bgCamera->cullingMask = ~(1 << uiLayer);

    engine::GameObject* uiObject = engine::GameObject::Create("UICamera", root->transform());
    uiObject->transform()->SetLocalPosition({0.f, 0.f, -10.f});
    auto* uiCamera = uiObject->AddComponent<engine::Camera>();
    uiCamera->depth = 10.f;
    uiCamera->clearFlags = engine::CameraClearFlags::Depth;
    uiCamera->cullingMask = 1 << uiLayer;

    engine::GameObject* canvasObject = engine::GameObject::Create("Canvas", root->transform());
    canvasObject->SetLayer(uiLayer);
    canvasObject->AddComponent<engine::RectTransform>();
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(uiCamera);
    canvas->sortingOrder = kNavigationSortingOrder;
    canvasObject->AddComponent<engine::CanvasScaler>();

    engine::GameObject* shieldObject = engine::GameObject::Create("Shield", canvasObject->transform());
    shieldObject->SetLayer(uiLayer);
    auto* shieldRect = shieldObject->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with zero offsets stretch the image over the whole canvas at any
    // resolution.
    shieldRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    shieldRect->SetOffsetMin({0.f, 0.f});
    shieldRect->SetOffsetMax({0.f, 0.f});
    auto* shield = shieldObject->AddComponent<engine::Image>();
    shield->color = engine::Color::clear();
    shield->raycastTarget = true;
    // Starts hidden to agree with the initial SHIELD_OFF state and the false m_Active.
    shieldObject->SetActive(false);

    // Awake reads none of the four references set below, so they may be assigned after the
    // component is added; StartUp needs them only frames later.
    auto* manager = root->AddComponent<ManagerObject>();
    manager->m_Canvas = canvas;
    manager->m_BgCamera = bgCamera;
    manager->m_UiCamera = uiCamera;
    manager->m_Shield = shield;
    return root;
  });
}

}  // namespace Zel::View
