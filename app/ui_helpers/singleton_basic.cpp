/*
 * Holds a per-world map from id to the first object that started with it; that object is carried
 * over scene loads, and later ones with the same id are destroyed.
 */
#include "app/ui_helpers/singleton_basic.h"

#include <map>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world_local.h"

namespace {

struct State {
  std::map<std::string, engine::Ref<engine::GameObject>> kept;
};

engine::WorldLocal<State> g_state;

}  // namespace

engine::GameObject* SingletonBasic::Kept(const std::string& id) {
  auto& kept = g_state.Get().kept;
  auto found = kept.find(id);
  return found != kept.end() ? found->second.Get() : nullptr;
}

void SingletonBasic::Start() {
  auto& kept = g_state.Get().kept;
  // Asks only whether the id was ever registered, so it stays taken even when its object is gone.
  if (kept.contains(id)) {
    engine::Destroy(gameObject());
    return;
  }
  kept[id] = gameObject();
  engine::DontDestroyOnLoad(gameObject());
}
