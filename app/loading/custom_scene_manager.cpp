#include "app/loading/custom_scene_manager.h"

#include <cstdio>

#include "app/loading/loading_anywhere.h"
#include "app/loading/scene_loading_controller.h"
#include "app/view/manager.h"
#include "engine/core/debug.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace {

constexpr int kPollMilliseconds = 20;
constexpr int kReadyDelayMilliseconds = 50;

struct State {
  uint64_t change = 0;  // the change in hand, so that a task of a forgotten one stops
  bool isLoadingScene = false;
  std::string sceneLoadingName;
  float sceneLoadingTrackTime = 0.f;
};

engine::WorldLocal<State> g_state;
// Starts at 0 and is raised before use, so the first change is 1 and a state fresh from its
// defaults, with change 0, matches no running task.
uint64_t g_changes = 0;  // every change ever started, over all worlds

State& Live() { return g_state.Get(); }
State& Storage() { return g_state.Get(); }

bool Current(uint64_t world, uint64_t change) {
  const State* state = g_state.IfCurrent();
  return state != nullptr && g_state.world() == world && state->change == change;
}

// Clears the flag so that the next request is taken. The name must be set beforehand, as the
// warning quotes it.
void Refuse(State& state, const std::string& why) {
  engine::Debug::LogWarning("Load Scene Async " + state.sceneLoadingName + " refused: " + why);
  state.isLoadingScene = false;
  LoadingAnywhere::Hide();
}

engine::Routine FinishWhenReady(uint64_t world, uint64_t change) {
  co_await engine::Delay(kReadyDelayMilliseconds);
  if (!Current(world, change)) co_return;
  Storage().isLoadingScene = false;
  LoadingAnywhere::Hide();
}

void OnSceneReady(uint64_t world, uint64_t change) {
  if (!Current(world, change)) return;
  State& state = Storage();
  // The field held the start time until now and becomes the elapsed time: a start at 12.0 and
  // readiness at 13.5 leave 1.5, logged as 1.500.
  state.sceneLoadingTrackTime = engine::Time::realtimeSinceStartup() - state.sceneLoadingTrackTime;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(state.sceneLoadingTrackTime));
  engine::Debug::Log("Loading Time " + state.sceneLoadingName + "/Time: " + seconds);
  engine::StartTask(FinishWhenReady(world, change));
}

// The name and data are taken by value because the coroutine outlives the call that starts it; a
// reference could dangle by the first resume.
engine::Routine PreloadFromTransition(uint64_t world, uint64_t change, std::string sceneName, std::any data) {
  while (SceneLoadingController::Instance() == nullptr) {
    co_await engine::Delay(kPollMilliseconds);
    // The change may have been forgotten during the wait, so it is checked after each delay before
    // the state is touched.
    if (!Current(world, change)) co_return;
  }
  if (!Zel::View::Manager::LoadSceneAsync(sceneName, std::move(data), [world, change] { OnSceneReady(world, change); },
                                          nullptr, 0)) {
    Refuse(Storage(), "the navigation is already preloading a screen");
    co_return;
  }
  Storage().sceneLoadingTrackTime = engine::Time::realtimeSinceStartup();
}

}  // namespace

void CustomSceneManager::LoadSceneAsync(const std::string& sceneName, std::any data) {
  State& state = Live();
  if (state.isLoadingScene) return;
  engine::Debug::Log("Load Scene Async " + sceneName);
  state.isLoadingScene = true;
  state.sceneLoadingName = sceneName;
  state.sceneLoadingTrackTime = 0.f;
  state.change = ++g_changes;
  LoadingAnywhere::Show();

  engine::World& world = engine::World::Get();
  if (!world.IsSceneRegistered(sceneName)) {
    Refuse(state, "no scene of that name");
    return;
  }
  if (!world.IsSceneRegistered(SceneLoadingController::SCENE_NAME)) {
    Refuse(state, "the transition scene \"SceneLoading\" is not registered");
    return;
  }
  // The navigation drops a load while a main screen fades in; waiting for the transition
  // screen would then never end.
  if (!Zel::View::Manager::Load(SceneLoadingController::SCENE_NAME)) {
    Refuse(state, "the navigation cannot change screens now (a screen is fading in)");
    return;
  }
  engine::StartTask(PreloadFromTransition(world.serial(), state.change, sceneName, std::move(data)));
}

bool CustomSceneManager::isLoadingScene() { return Live().isLoadingScene; }
const std::string& CustomSceneManager::sceneLoadingName() { return Live().sceneLoadingName; }
float CustomSceneManager::sceneLoadingTrackTime() { return Live().sceneLoadingTrackTime; }

