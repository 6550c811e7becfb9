#include "showroom/showroom_controller.h"

#include "app/loading/custom_scene_manager.h"
#include "app/loading/loading_anywhere.h"
#include "app/view/manager.h"
#include "engine/core/debug.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace {

struct ShowroomState {
  std::optional<ShowroomController::SceneData> lastRequest;
};

ShowroomState& State() {
  static engine::WorldLocal<ShowroomState> state;
  return state.Get();
}

bool SceneThere() {
  if (engine::World::Get().IsSceneRegistered(ShowroomController::SHOWROOM_SCENE_NAME)) return true;
  engine::Debug::Log(std::string("The showroom is not there yet: no scene \"") + ShowroomController::SHOWROOM_SCENE_NAME +
                     "\" is registered, so the game stays on this screen");
  // No load follows, so an overlay the caller had raised would otherwise stay up.
  LoadingAnywhere::Hide();
  return false;
}

}  // namespace

void ShowroomController::LoadShowroom(SceneData data) {
  // Copied, as `data` is moved into the load below, and recorded before the check so that
  // LastRequest also knows requests that went nowhere.
  State().lastRequest = data;
  if (!SceneThere()) return;
  CustomSceneManager::LoadSceneAsync(SHOWROOM_SCENE_NAME, std::move(data));
}

void ShowroomController::LoadShowroom(const std::string& preScene) {
  SceneData data;
  // The rest keeps its defaults: the Character tab, no doll and no button effect.
  data.preScene = preScene;
  State().lastRequest = data;
  if (!SceneThere()) return;
  Zel::View::Manager::Load(SHOWROOM_SCENE_NAME, std::move(data));
}

const std::optional<ShowroomController::SceneData>& ShowroomController::LastRequest() { return State().lastRequest; }

