#include "app/loading/loading_anywhere.h"

#include "app/loading/loading_screen.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace {

struct State {
  engine::Ref<engine::GameObject> overlay;
  engine::Ref<engine::Component> screen;  // the ILoadingScreen component on the overlay
  std::string defaultLoadingScreenPrefab = "LoadingDefault";
  bool isInitialized = false;
  float minimumLoadTime = 0.4f;
  bool loading = false;
};

engine::WorldLocal<State> g_state;

State& Live() { return g_state.Get(); }

// Looks at the root's own components, not its children, and takes the first that implements the
// interface.
ILoadingScreen* FindScreen(engine::GameObject* root) {
  for (const auto& component : root->components())
    if (auto* screen = dynamic_cast<ILoadingScreen*>(component.get())) return screen;
  return nullptr;
}

}  // namespace

void LoadingAnywhere::Init() {
  State& state = Live();
  if (state.screen) return;
  // The name "Loading_default", for example, gives "LoadingScreen/Loading_default".
  std::string path = std::string(prefabFolderPath) + "/" + state.defaultLoadingScreenPrefab;
  auto source = engine::Resources::Load<engine::Template>(path);
  if (!source) {
    engine::Debug::LogError("The loading overlay \"" + path + "\" does not exist");
    return;
  }
  engine::GameObject* overlay = engine::Instantiate(source);
  ILoadingScreen* screen = overlay != nullptr ? FindScreen(overlay) : nullptr;
  if (screen == nullptr) {
    engine::Debug::LogError("The loading overlay \"" + path + "\" has no loading screen on its root");
    if (overlay != nullptr) engine::Destroy(overlay);
    return;
  }
  overlay->SetActive(false);
  state.overlay = overlay;
  // The Ref needs a Component, so the interface pointer is cast across to it; Screen() casts back
  // the other way.
  state.screen = dynamic_cast<engine::Component*>(screen);
  state.isInitialized = true;
}

void LoadingAnywhere::Show() {
  State& state = Live();
  // An overlay destroyed behind our back (its scene torn down) is made again.
  if (state.loading && state.screen) return;
  Init();
  ILoadingScreen* screen = Screen();
  // When no overlay could be made, `loading` is left alone and the next Show tries again.
  if (screen == nullptr) return;
  screen->Show();
  state.loading = true;
}

void LoadingAnywhere::Hide() {
  State& state = Live();
  ILoadingScreen* screen = Screen();
  // `isInitialized` stays true after the overlay is destroyed, so the screen itself has to be
  // checked too.
  if (!state.isInitialized || screen == nullptr) {
    engine::Debug::LogError("Loading Screen hasn't been initialized");
    return;
  }
  screen->Hide();
  // Cleared at once, even if the overlay is still on its way out, so that a Show in the meantime
  // reaches the screen instead of returning early.
  state.loading = false;
}

bool LoadingAnywhere::Loading() { return Live().loading; }
bool LoadingAnywhere::IsInitialized() { return Live().isInitialized; }

ILoadingScreen* LoadingAnywhere::Screen() { return dynamic_cast<ILoadingScreen*>(Live().screen.Get()); }

const std::string& LoadingAnywhere::DefaultLoadingScreenPrefab() { return Live().defaultLoadingScreenPrefab; }
void LoadingAnywhere::SetDefaultLoadingScreenPrefab(std::string name) {
  Live().defaultLoadingScreenPrefab = std::move(name);
}

float LoadingAnywhere::MinimumLoadTime() { return Live().minimumLoadTime; }
void LoadingAnywhere::SetMinimumLoadTime(float seconds) { Live().minimumLoadTime = seconds; }
