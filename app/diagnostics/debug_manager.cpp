#include "app/diagnostics/debug_manager.h"

#include <memory>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world_local.h"

namespace {

struct State {
  bool debugModeActive = false;
  // Events cannot be moved, and the world-local store is made afresh by assignment.
  std::shared_ptr<engine::Event<bool>> onDebugModeChange = std::make_shared<engine::Event<bool>>();
};

engine::WorldLocal<State> g_state;

}  // namespace

bool DebugManager::DebugModeActive() { return g_state.Get().debugModeActive; }

void DebugManager::SetDebugModeActive(bool value) {
  State& state = g_state.Get();
  state.debugModeActive = value;
  // A copy, so that a listener that ends the world cannot pull the event from under us.
  std::shared_ptr<engine::Event<bool>> event = state.onDebugModeChange;
  event->Invoke(value);
}

engine::Event<bool>& DebugManager::onDebugModeChange() { return *g_state.Get().onDebugModeChange; }

bool DebugManager::IsDebugMode() { return engine::Debug::isDebugBuild() && DebugModeActive(); }

bool DebugManager::CheckDebugFlag(DebugModeFlag flag) {
  const bool devBuild = engine::Debug::isDebugBuild();
  if (flag == DebugModeFlag::DebugMode_DevBuild) return devBuild && DebugModeActive();
  bool result = false;
  if (HasFlag(flag, DebugModeFlag::Release) && !devBuild) result = true;
  if (HasFlag(flag, DebugModeFlag::DevBuild) && devBuild) result = true;
  if (HasFlag(flag, DebugModeFlag::DebugMode)) result = DebugModeActive() || result;
  return result;
}

