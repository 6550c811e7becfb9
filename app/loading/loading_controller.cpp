/*
 * Registers the busy indicator's scene and turns its ring. The scene's builder makes a controller,
 * a canvas with a dim and a card, and a ring whose LoadingSpinner advances the angle in each
 * Update.
 */
#include "app/loading/loading_controller.h"

#include "app/ui_kit.h"
#include "app/view/scene_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

void LoadingSpinner::Update() {
  engine::Vector3 angles = transform()->localEulerAngles();
  angles.z += degreesPerSecond * engine::Time::unscaledDeltaTime();
  // Keeps the angle from 0 up to 360: at -300 degrees a second a 0.02 s frame takes 2 to -4, which
  // becomes 356. One correction covers steps below a full turn.
  if (angles.z < 0.f) angles.z += 360.f;
  if (angles.z >= 360.f) angles.z -= 360.f;
  transform()->SetLocalEulerAngles(angles);
}

void RegisterLoadingScene(engine::World& world) {
  world.RegisterScene(LoadingController::SCENE_NAME, [](engine::Scene) {
    engine::GameObject* root = engine::GameObject::Create("LoadingController");
    auto* controller = root->AddComponent<LoadingController>();
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas", root->transform());
    // A light dim that takes every touch while the game is busy.
    engine::Image* dim = UiKit::CreateImage(canvas->transform(), "Dim", "", UiKit::Hex(0x5B4566, 0.18f));
    UiKit::Stretch(dim->rectTransform());
    engine::RectTransform* card = UiKit::CreatePanel(canvas->transform(), "Card", {260.f, 260.f});
    engine::Image* ring = UiKit::CreateImage(card, "Ring", "LoadingScreen/spinner_ring");
    // The dim behind the ring takes the touches, so the ring need not.
    ring->raycastTarget = false;
    ring->rectTransform()->SetSizeDelta({168.f, 168.f});
    ring->gameObject()->AddComponent<LoadingSpinner>();
    // No show animation of its own: it appears and goes at once.
    auto* animation = card->gameObject()->AddComponent<Zel::View::SceneDefaultAnimation>();
    animation->m_AnimationType = Zel::View::SceneDefaultAnimation::AnimationType::None;
    // Controller and animation point at each other, so both links are set here.
    animation->m_Controller = controller;
    controller->Animation = animation;
    controller->SetCanvas(canvas);
  });
}
