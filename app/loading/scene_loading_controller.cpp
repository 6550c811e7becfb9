/*
 * Builds the transition screen and keeps the reference that Instance() returns.
 * RegisterSceneLoadingScene only gives the world a builder; when that runs, it creates the
 * controller, the canvas and the pictures, then links them. The reference changes in OnActive, not
 * when the scene is built.
 */
#include "app/loading/scene_loading_controller.h"

#include "app/ui_kit.h"
#include "app/view/scene_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

engine::Ref<SceneLoadingController>& SceneLoadingController::InstanceRef() {
  // A static inside the function is created on first use, so it does not depend on the order in
  // which other statics are initialised.
  static engine::Ref<SceneLoadingController> instance;
  return instance;
}

SceneLoadingController* SceneLoadingController::Instance() { return InstanceRef().Get(); }

void SceneLoadingController::OnActive(const std::any& data) {
  Controller::OnActive(data);
  engine::Ref<SceneLoadingController>& instance = InstanceRef();
  if (!instance) {
    instance = this;
  } else {
    instance = nullptr;
  }
}

void RegisterSceneLoadingScene(engine::World& world) {
  world.RegisterScene(SceneLoadingController::SCENE_NAME, [](engine::Scene) {
    engine::GameObject* root = engine::GameObject::Create("SceneLoadingController");
    auto* controller = root->AddComponent<SceneLoadingController>();
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Canvas", root->transform());
    // Quiet on purpose: the loading overlay is in front while this screen is up.
    engine::Image* backdrop =
        UiKit::CreateImage(canvas->transform(), "Backdrop", "LoadingScreen/backdrop_default", UiKit::Colors::Cream);
    // White leaves the picture's own colours as they are; without a picture the cream stays as a
    // plain fill.
    if (backdrop->sprite) backdrop->color = engine::Color::white();
    backdrop->type = engine::Image::Type::Simple;
    UiKit::Stretch(backdrop->rectTransform());
    engine::Image* sparkle = UiKit::CreateImage(canvas->transform(), "Sparkle", "LoadingScreen/sparkle");
    sparkle->raycastTarget = false;
    sparkle->preserveAspect = true;
    auto* animation = canvas->gameObject()->AddComponent<Zel::View::SceneDefaultAnimation>();
    animation->m_AnimationType = Zel::View::SceneDefaultAnimation::AnimationType::None;
    // Animation and controller point at each other, so both links are made here, once the two
    // exist.
    animation->m_Controller = controller;
    controller->Animation = animation;
    controller->SetCanvas(canvas);
  });
}
