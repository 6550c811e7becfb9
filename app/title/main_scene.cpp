#include "ads/game/register_ad_hooks.h"
#include "app/title/main_controller.h"
#include "app/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "services/register_services.h"

// Skeleton of the title scene: the objects the controller needs, not yet its look.

void RegisterMainScene(engine::World& world) {
  world.RegisterScene(MainController::MAIN_SCENE_NAME, [](engine::Scene) {
    CreateServiceObjects();
    CreateAdHookObjects();
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("MainCanvas");
    engine::GameObject* root = canvas->gameObject();
    root->SetName("MainController");
    auto* controller = root->AddComponent<MainController>();
    engine::Transform* parent = root->transform();
    controller->loadProgress = UiKit::CreateProgressBar(parent, "LoadProgress", {800.f, 40.f});
    controller->txtLoading = UiKit::CreateLabel(parent, "TxtLoading", "Loading...");
    engine::Button* start = UiKit::CreateButton(parent, "BtnStart", "Start");
    start->gameObject()->SetActive(false);
    controller->BtnStart.push_back(start->gameObject());
    controller->socialButton = UiKit::CreateButton(parent, "SocialButton", "Social");
  });
}
