#pragma once

#include <string>

#include "app/view/controller.h"
#include "engine/core/object.h"

namespace engine {
class World;
}

// The light transition screen the scene changes pass through while the target preloads.
class SceneLoadingController : public Zel::View::Controller {
 public:
  static constexpr const char* SCENE_NAME = "SceneLoading";

  // The live transition screen, or null.
  static SceneLoadingController* Instance();

  std::string SceneName() const override { return SCENE_NAME; }
  void OnActive(const std::any& data) override;

 private:
  static engine::Ref<SceneLoadingController>& InstanceRef();
};

// Registers the scene "SceneLoading".
void RegisterSceneLoadingScene(engine::World& world);
