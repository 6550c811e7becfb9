/*
 * Update watches finger 0 and hands the place of a release to OnPointerReleased, which moves the
 * cursor mark there, evens out the burst's scale and replays its particle systems. The builder
 * puts the cursor image in a canvas and nests the three bursts under it, so moving the cursor
 * moves them too. The UI camera is looked up late and then kept, and a release switches the canvas
 * to it when the canvas is on another.
 */
#include "app/ui_helpers/mouse_click_effect.h"

#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/manager_object.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr int kSortingOrder = 2000;  // over toasts too

// Sets up a one-shot burst: the rate over time is zero, so the `count` particles all come from the
// single burst at time 0, and with playOnAwake off nothing shows until Play is called.
void SetUpBurst(engine::ParticleSystem* system, const char* sprite, int count, engine::ParticleRange size,
                engine::Color tint = engine::Color::white()) {
  system->sprite = UiKit::LoadSprite(sprite);
  system->startColor = tint;
  system->looping = false;
  system->playOnAwake = false;
  system->duration = 0.8f;
  system->rateOverTime = 0.f;
  system->bursts = {{0.f, count}};
  system->shape = engine::ParticleShape::Circle;
  system->radius = 0.12f;
  system->startLifetime = {0.45f, 0.7f};
  system->startSpeed = {2.4f, 4.f};
  system->startSize = size;
  system->startRotation = {-30.f, 30.f};
  system->gravityModifier = 0.15f;
  system->colorOverLifetimeEnd = {1.f, 1.f, 1.f, 0.f};
  system->sizeOverLifetimeEnd = 0.5f;
  // In world space, particles already in flight do not follow the cursor when it jumps to the next
  // release.
  system->simulationSpace = engine::ParticleSimulationSpace::World;
  system->useUnscaledTime = true;  // feedback still shows while the game is paused
  system->sortingOrder = kSortingOrder;
}

}  // namespace

// Asks the navigation again on each call until it has a camera to give, so the result can be null
// early on.
engine::Camera* MouseClickEffect::UiCamera() {
  if (!m_Camera) {
    if (Zel::View::ManagerObject* navigation = Zel::View::Manager::Object()) m_Camera = navigation->UICamera();
  }
  return m_Camera.Get();
}

void MouseClickEffect::Update() {
  // A second copy must not answer the same release as the first.
  if (isDuplicate()) return;
  const engine::Finger* finger = engine::Input::GetFinger(0);
  if (finger != nullptr && finger->up) OnPointerReleased(finger->screenPosition);
}

void MouseClickEffect::OnPointerReleased(engine::Vector2 screenPoint) {
  engine::Camera* camera = UiCamera();
  engine::RectTransform* area = cursorRectTransform.Get();
  if (area == nullptr) return;
  // The canvas is put on the UI camera before the point is converted, because the conversion below
  // uses the canvas's event camera. While no camera is found, the canvas keeps the mode it has.
  if (auto* canvas = area->gameObject()->GetComponent<engine::Canvas>(); canvas != nullptr && camera != nullptr &&
                                                                          canvas->worldCamera() != camera) {
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(camera);
    canvas->Prepare();
  }
  engine::ParticleSystem* effect = clickEffect.Get();
  std::vector<engine::ParticleSystem*> systems;
  if (effect != nullptr) systems = effect->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true);
  // The systems are stopped before the cursor moves and played again at the end, so quick releases
  // restart the burst at the new place.
  for (auto* system : systems) system->Stop();
  engine::Canvas* canvas = area->gameObject()->GetComponentInParent<engine::Canvas>();
  const engine::Camera* eventCamera = canvas != nullptr ? canvas->eventCamera() : nullptr;
  engine::Vector2 local;
  if (engine::GameObject* cursor = m_Cursor.Get()) {
    if (area->ScreenPointToLocalPoint(screenPoint, eventCamera, local)) {
      engine::Transform* t = cursor->transform();
      // Only x and y follow the pointer; the depth is kept. When the point cannot be converted the
      // cursor stays put, and the burst plays at its last place.
      t->SetLocalPosition({local.x, local.y, t->localPosition().z});
    }
  }
  // Particles are born with the speeds of the object's world scale, which under a camera
  // canvas is its pixel size; the burst keeps a world scale of one so its speeds and sizes
  // stay in world units whichever camera draws it.
  if (effect != nullptr) {
    engine::Transform* t = effect->transform();
    if (engine::Transform* parent = t->parent()) {
      const engine::Vector3 scale = parent->lossyScale();
      // Cancels the parent's world scale: a parent at 0.01 gives a local scale of 100, and 100 *
      // 0.01 is one. A zero on any axis would divide by zero, so the scale is then left alone.
      if (scale.x != 0.f && scale.y != 0.f && scale.z != 0.f) t->SetLocalScale({1.f / scale.x, 1.f / scale.y, 1.f / scale.z});
    }
  }
  for (auto* system : systems) system->Play();
}

void MouseClickEffect::ToggleCursor(bool show) {
  if (engine::GameObject* cursor = m_Cursor.Get()) cursor->SetActive(show);
}

engine::GameObject* BuildMouseClickEffect(engine::Transform* parent) {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas(MouseClickEffect::kTemplate, parent);
  canvas->sortingOrder = kSortingOrder;
  auto* effect = canvas->gameObject()->AddComponent<MouseClickEffect>();
  // The canvas's own rect is the area, which is why OnPointerReleased can find the canvas on the
  // area's object.
  effect->cursorRectTransform = canvas->rectTransform();

  engine::Image* cursor = UiKit::CreateImage(canvas->rectTransform(), "Cursor", "BackgroundEffects/Particles/glow",
                                             UiKit::Hex(0xFF8DB3, 0.6f));
  // The mark lies over the other screens, so it must not take presses meant for what is under it.
  cursor->raycastTarget = false;
  cursor->rectTransform()->SetSizeDelta({84.f, 84.f});
  effect->m_Cursor = cursor->gameObject();

  const int uiLayer = engine::LayerMask::NameToLayer("UI");
  engine::GameObject* sparkles = engine::GameObject::Create("ClickEffect", cursor->transform());
  sparkles->SetLayer(uiLayer);
  auto* sparkleSystem = sparkles->AddComponent<engine::ParticleSystem>();
  // The pale sparkle picture is tinted so that it still shows on white cards.
  SetUpBurst(sparkleSystem, "BackgroundEffects/Particles/sparkle_pink", 6, {0.3f, 0.5f}, UiKit::Colors::Rose);
  engine::GameObject* gold = engine::GameObject::Create("Gold", sparkles->transform());
  gold->SetLayer(uiLayer);
  SetUpBurst(gold->AddComponent<engine::ParticleSystem>(), "BackgroundEffects/Particles/sparkle_gold", 3, {0.26f, 0.4f});
  engine::GameObject* hearts = engine::GameObject::Create("Hearts", sparkles->transform());
  hearts->SetLayer(uiLayer);
  SetUpBurst(hearts->AddComponent<engine::ParticleSystem>(), "BackgroundEffects/Particles/heart", 3, {0.3f, 0.42f});
  // Only the outer system is stored; the gold and heart bursts are its children, and
  // OnPointerReleased reaches them by searching below it.
  effect->clickEffect = sparkleSystem;
  return canvas->gameObject();
}
