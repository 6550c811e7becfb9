#include "app/game.h"

#include "ads/register_ads.h"
#include "app/audio/register_audio.h"
#include "app/diagnostics/diagnostics.h"
#include "app/loading/loading_content.h"
#include "app/localization/localization_content.h"
#include "app/maintenance/register_maintenance.h"
#include "app/popup/popup_controller.h"
#include "app/service_container/service_controller.h"
#include "app/settings/setting_scenes.h"
#include "app/theme/theme_manager.h"
#include "app/tutorial/tutorial_templates.h"
#include "app/view/manager_object.h"
#include "dolls/background_effects.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "services/register_services.h"

namespace {

// Stands on the title scene until the title screen's controller takes its place.
class TitleBootstrap : public engine::Behaviour {
 public:
  void Start() override { engine::Debug::Log("The title scene is up"); }
};

}  // namespace

void RegisterGame(engine::World& world) {
  // Texts first: the database opens here, so the first scene's labels are already localized.
  RegisterLocalization(world);
  qnt::core::ServiceController::Start();
  RegisterDiagnostics(world);
  RegisterThemes(world);
  RegisterAudio(world);
  RegisterTutorials(world);
  Zel::View::RegisterManagerObjectTemplate(world);
  RegisterLoadingContent(world);
  RegisterPopupScene(world);
  RegisterSettings(world);
  RegisterMaintenance(world);
  RegisterBackgroundEffects(world.resources());
  RegisterServices(world);
  RegisterAds(world);
  world.RegisterScene(kFirstScene, [](engine::Scene) {
    CreateServiceObjects();
    engine::GameObject* root = engine::GameObject::Create("MainController");
    root->AddComponent<TitleBootstrap>();
  });
}
