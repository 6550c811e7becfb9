#include "game/game.h"

#include "ads/game/register_ad_hooks.h"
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
#include "game/title/main_controller.h"
#include "app/tutorial/tutorial_templates.h"
#include "app/view/manager_object.h"
#include "dolls/register_dolls.h"
#include "engine/core/world.h"
#include "minigame/register_mini_game.h"
#include "progression/register_progression.h"
#include "services/register_services.h"
#include "showroom/register_showroom.h"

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
  RegisterServices(world);
  RegisterAds(world);
  RegisterAdHooks(world);
  // The game modules, lowest first: each may use what the ones before it registered.
  RegisterProgression(world);
  RegisterDolls(world);
  RegisterShowroom(world);
  RegisterMiniGame(world);
  RegisterMainScene(world);
}
