#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/view/controller.h"
#include "app/view/manager.h"
#include "app/view/manager_object.h"
#include "app/view/scene_animation.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_driver.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/journal.h"
#include "tests/support/test_world.h"

namespace nav_test {

using Journal = ::Journal;

// A screen that writes its lifecycle into a journal: "<scene>.OnActive(<payload>)" (the
// payload as text when it is a std::string, "null" when empty), ".OnShown", ".OnHidden",
// ".OnReFocus", ".OnKeyBack".
class ProbeController : public Zel::View::Controller {
 public:
  std::string sceneName;
  Journal* journal = nullptr;
  bool ignoreBack = false;
  std::function<void(const std::any&)> onActive;

  std::string SceneName() const override { return sceneName; }
  void OnActive(const std::any& data) override {
    const std::string* text = Zel::View::DataAs<std::string>(data);
    journal->Add(sceneName + ".OnActive(" + (text ? *text : std::string(data.has_value() ? "?" : "null")) + ")");
    if (onActive) onActive(data);
  }
  void OnShown() override { journal->Add(sceneName + ".OnShown"); }
  void OnHidden() override { journal->Add(sceneName + ".OnHidden"); }
  void OnReFocus() override { journal->Add(sceneName + ".OnReFocus"); }
  void OnKeyBack() override {
    journal->Add(sceneName + ".OnKeyBack");
    if (!ignoreBack) Controller::OnKeyBack();
  }
};

struct ScreenOptions {
  bool fullScreen = false;
  Zel::View::SceneDefaultAnimation::AnimationType animation = Zel::View::SceneDefaultAnimation::AnimationType::SlideFromRight;
  bool ignoreBack = false;
  engine::Color colour{0.9f, 0.85f, 1.f, 1.f};
  std::function<void(const std::any&)> onActive;

  static ScreenOptions Main() {
    ScreenOptions options;
    options.animation = Zel::View::SceneDefaultAnimation::AnimationType::None;
    return options;
  }
  ScreenOptions& FullScreen() {
    fullScreen = true;
    return *this;
  }
  ScreenOptions& OnActive(std::function<void(const std::any&)> handler) {
    onActive = std::move(handler);
    return *this;
  }
};

// Registers a scene `name`: a root "Root" with the probe controller and a canvas, and a
// "Panel" that carries the scene animation.
inline void RegisterScreen(engine::World& world, const std::string& name, Journal& journal, ScreenOptions options = {}) {
  world.RegisterScene(name, [name, &journal, options](engine::Scene) {
    const int ui = engine::LayerMask::NameToLayer("UI");
    engine::GameObject* root = engine::GameObject::Create("Root");
    root->SetLayer(ui);
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::CanvasScaler>();
    engine::GameObject* panel = engine::GameObject::Create("Panel", root->transform());
    panel->SetLayer(ui);
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.1f, 0.3f}, {0.9f, 0.7f});
    rect->SetOffsetMin({0.f, 0.f});
    rect->SetOffsetMax({0.f, 0.f});
    panel->AddComponent<engine::Image>()->color = options.colour;
    auto* animation = panel->AddComponent<Zel::View::SceneDefaultAnimation>();
    animation->m_AnimationType = options.animation;
    auto* controller = root->AddComponent<ProbeController>();
    controller->sceneName = name;
    controller->journal = &journal;
    controller->ignoreBack = options.ignoreBack;
    controller->onActive = options.onActive;
    controller->FullScreen = options.fullScreen;
    controller->Animation = animation;
    animation->m_Controller = controller;
  });
}

// A scene whose root objects carry no controller.
inline void RegisterBareScene(engine::World& world, const std::string& name) {
  world.RegisterScene(name, [](engine::Scene) { engine::GameObject::Create("Decor"); });
}

// Steps until `done` holds; false when it did not within `limit` frames.
inline bool StepUntil(TestWorld& world, const std::function<bool()>& done, int limit = 120) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    world.Step();
  }
  return done();
}

inline TestWorld::Options NavigationOptions() {
  TestWorld::Options options;
  options.engineSystems = true;
  return options;
}

// The probe of a scene, wherever its object lives now (the persistent scene included).
inline ProbeController* ControllerOf(const std::string& sceneName) {
  for (ProbeController* probe : engine::FindObjectsOfType<ProbeController>(true))
    if (probe->sceneName == sceneName) return probe;
  return nullptr;
}

}  // namespace nav_test
