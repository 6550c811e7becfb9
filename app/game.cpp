#include "app/game.h"

#include "app/loading/loading_content.h"
#include "app/popup/popup_controller.h"
#include "app/view/manager_object.h"
#include "dolls/background_effects.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace {

// Stands on the title scene until the title screen's controller takes its place.
class TitleBootstrap : public engine::Behaviour {
 public:
  void Start() override { engine::Debug::Log("The title scene is up"); }
};

}  // namespace

void RegisterGame(engine::World& world) {
  Zel::View::RegisterManagerObjectTemplate(world);
  RegisterLoadingContent(world);
  RegisterPopupScene(world);
  RegisterBackgroundEffects(world.resources());
  world.RegisterScene(kFirstScene, [](engine::Scene) {
    engine::GameObject* root = engine::GameObject::Create("MainController");
    root->AddComponent<TitleBootstrap>();
  });
}
