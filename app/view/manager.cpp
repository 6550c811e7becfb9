#include "app/view/manager.h"

#include <algorithm>
#include <optional>

#include "app/view/controller.h"
#include "app/view/manager_object.h"
#include "app/view/scene_animation.h"
#include "engine/core/application.h"
#include "engine/core/async_operation.h"
#include "engine/core/debug.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "engine/render/camera.h"

namespace Zel::View {
namespace {

// These defaults serve twice: as the initial state and as the getters' answers before the manager
// has started.
constexpr engine::Color kDefaultShieldColor{0.f, 0.f, 0.f, 0.45f};
constexpr float kDefaultFadeDuration = 0.15f;
constexpr float kDefaultAnimationDuration = 0.283f;
// Popups use their stack index as sorting order, so this puts the loading screen above any stack
// of ordinary depth.
constexpr int kLoadingSortingOrder = 98;
constexpr int kPreloadPollMilliseconds = 20;

// One stack entry: a screen, or an empty entry for a scene that came without a controller
// (it counts for the depth of later popups and takes the back key).
struct Entry {
  engine::Ref<Controller> controller;
  bool empty = false;
  bool closing = false;
};

// The arguments of a Load made inside a main screen's OnActive, replayed by OnFadedIn. There is
// one slot, so the last such call wins.
struct DeferredLoad {
  std::string sceneName;
  std::any data;
};

struct State {
  std::vector<Entry> stack;  // back to front: the main screen first
  // Requests whose scenes have not arrived yet. They are matched by scene name and not by
  // position, so scenes may arrive in another order than requested.
  std::deque<std::shared_ptr<Manager::Data>> queue;
  bool loadingActive = false;
  std::string mainSceneName;
  engine::Ref<Controller> mainController;
  std::string loadingSceneName;
  engine::Ref<Controller> loadingController;
  bool isLoadingSceneAsync = false;
  std::shared_ptr<engine::AsyncOperation> loadSceneOperation;
  engine::Color shieldColor = kDefaultShieldColor;
  float sceneFadeDuration = kDefaultFadeDuration;
  float sceneAnimationDuration = kDefaultAnimationDuration;
  engine::Ref<ManagerObject> object;
  engine::Subscription sceneLoaded;
  // A preloaded scene allowed to activate that has not arrived yet: it enters by itself,
  // so the end of the fade-out must not load it by name as well.
  std::string preloadActivating;
  // A main screen is in its OnActive: a Load from there waits for the end of its fade-in.
  bool inMainOnActive = false;
  std::optional<DeferredLoad> deferredLoad;
};

engine::WorldLocal<State> g_state;

// The state when it belongs to the current world; null before the manager started there.
State* Live() { return g_state.IfCurrent(); }

ManagerObject* NavigationObject() {
  State* state = Live();
  return state ? state->object.Get() : nullptr;
}

// Without a navigation object this answers SHIELD_OFF, so a Load is not refused on account of a
// fade that cannot happen.
ManagerObject::State ObjectState() {
  ManagerObject* object = NavigationObject();
  return object ? object->GetState() : ManagerObject::State::SHIELD_OFF;
}

// Null means either an entry without a controller or one whose controller has been destroyed;
// callers treat both alike.
Controller* EntryController(const Entry& entry) { return entry.empty ? nullptr : entry.controller.Get(); }

// Takes the oldest record requested for this scene; records of other scenes stay queued.
std::shared_ptr<Manager::Data> TakeRecord(State& state, const std::string& sceneName) {
  // With A, B, A queued, asking for A takes the first and leaves B, A, so repeated requests for
  // one scene get their data in the order they were made.
  auto it = std::find_if(state.queue.begin(), state.queue.end(),
                         [&](const std::shared_ptr<Manager::Data>& record) { return record->sceneName == sceneName; });
  if (it == state.queue.end()) return nullptr;
  std::shared_ptr<Manager::Data> record = *it;
  state.queue.erase(it);
  return record;
}

void DropPendingMainRecords(State& state) {
  // A new Load replaces main screens still waiting. An older record for the same scene would
  // otherwise be found first and hand the screen outdated data. Popup records stay.
  std::erase_if(state.queue, [](const std::shared_ptr<Manager::Data>& record) { return record->mainScreen; });
}

// The entry of a controller, searched from the top; -1 when it is not on the stack.
int IndexOf(const State& state, const Controller* controller) {
  // The size is cast before subtracting, so an empty stack starts at -1 and skips the loop; an
  // unsigned index could never drop below 0.
  for (int i = static_cast<int>(state.stack.size()) - 1; i >= 0; --i) {
    if (!state.stack[i].empty && state.stack[i].controller.Get() == controller) return i;
  }
  return -1;
}

void ActivatePreviousController(State& state, int index, bool active) {
  // `index` is the upper screen's place: 2 switches the entry at 1. The main screen at 0 has
  // nothing below it, and -1, from a failed search, is ignored too.
  if (index <= 0 || index > static_cast<int>(state.stack.size())) return;
  if (Controller* below = EntryController(state.stack[index - 1])) below->gameObject()->SetActive(active);
}

void SwitchCamerasFor(Controller* controller) {
  engine::Camera* camera = controller->Camera();
  if (camera == nullptr) return;
  ManagerObject* object = NavigationObject();
  if (object != nullptr && object->BgCamera() != nullptr) object->BgCamera()->SetEnabled(false);
  // The added component turns the background camera back on when this camera is destroyed. The
  // check keeps a camera from getting a second one.
  if (camera->gameObject()->GetComponent<CameraDestroyer>() == nullptr) camera->gameObject()->AddComponent<CameraDestroyer>();
}

// A main screen that was loaded before the manager started (the title screen, which the
// engine opens first) becomes the bottom of the stack, so that popups opened from it are
// treated as popups.
void AdoptLoadedMainScreen(State& state) {
  engine::World& world = engine::World::Get();
  for (int i = 0; i < world.sceneCount(); ++i) {
    engine::Scene scene = world.GetSceneAt(i);
    Controller* controller = Manager::GetController(scene);
    // The loading scene has a controller too but is kept off the stack, so it must not be taken
    // for the main screen.
    if (controller == nullptr || controller->SceneName() == state.loadingSceneName) continue;
    auto record = std::make_shared<Manager::Data>();
    record->scene = scene;
    record->sceneName = scene.name();
    record->mainScreen = true;
    // A record the controller already has is kept. The screen is already running, so adopting it
    // triggers neither OnActive nor a fade.
    if (controller->Data() == nullptr) controller->SetData(record);
    state.stack.push_back({controller});
    state.mainController = controller;
    SwitchCamerasFor(controller);
    return;
  }
}

State& Started() {
  Manager::EnsureStarted();
  // EnsureStarted has created the state for the current world by now, so the pointer is not null.
  return *Live();
}

// The parameters are taken by value because the routine outlives the call that started it;
// references would dangle after the first wait.
engine::Routine RunPreload(uint64_t world, std::string sceneName, std::shared_ptr<engine::AsyncOperation> operation,
                           Manager::Callback onSceneLoaded, std::function<void(float)> onProgressUpdate,
                           int minimumLoadTimeMilisec) {
  // Progress of 0.9 counts as loaded, as the scene's activation is still held back. The progress
  // callback therefore receives only values below 0.9.
  while (operation->progress() < 0.9f) {
    if (onProgressUpdate) onProgressUpdate(operation->progress());
    co_await engine::Delay(kPreloadPollMilliseconds);
    if (Live() == nullptr || g_state.world() != world) co_return;
  }
  // This wait begins when the scene is ready and adds to the loading time: 300 ms of loading and a
  // value of 1000 make about 1300 ms.
  if (minimumLoadTimeMilisec > 0) {
    co_await engine::Delay(minimumLoadTimeMilisec);
    // The world may have been replaced during any wait, so the routine ends if its own is no
    // longer current. For the same reason the state is fetched only after the last wait.
    if (Live() == nullptr || g_state.world() != world) co_return;
  }
  // Ready: hand over, fade out, let the scene in.
  State& state = *Live();
  if (onSceneLoaded) onSceneLoaded();
  state.mainSceneName = sceneName;
  // Has to be set before the fade starts, since OnFadedOut reads it to decide whether to load the
  // scene by name.
  state.preloadActivating = sceneName;
  operation->allowSceneActivation = true;
  // Frees the slot, so the next preload is accepted from here on.
  state.isLoadingSceneAsync = false;
  state.loadSceneOperation.reset();
  if (ManagerObject* object = state.object.Get()) object->FadeOutScene();
}

}  // namespace

void Manager::EnsureStarted() {
  if (Live() != nullptr) return;
  engine::World& world = engine::World::Get();
  // The state exists before the template is instantiated, so a manager call made during that finds
  // it live and does not start the manager a second time.
  State& state = g_state.Get();
  engine::Application::SetTargetFrameRate(60);
  // The subscription is held in the state and so lasts as long as it does.
  state.sceneLoaded = world.sceneLoaded().Subscribe(&Manager::OnSceneLoaded);

  engine::Resources& resources = world.resources();
  // A template already registered under this name is used in preference to the built-in one.
  if (!resources.HasTemplate("ManagerObject")) RegisterManagerObjectTemplate(world);
  engine::GameObject* created = engine::Instantiate(engine::Resources::Load<engine::Template>("ManagerObject"));
  if (created != nullptr) {
    created->SetName("ManagerObject");
    state.object = created->GetComponentInChildren<ManagerObject>(true);
  }
  if (!state.object) engine::Debug::LogError("The \"ManagerObject\" template has no ManagerObject; screens cannot fade");
  // Comes last because adopting a screen with its own camera switches off the background camera,
  // which is reached through the navigation object.
  AdoptLoadedMainScreen(state);
}

bool Manager::Load(const std::string& sceneName, std::any data) {
  State& state = Started();
  // Only a fade-in refuses the call. During a fade-out a new Load is accepted and changes the
  // destination.
  if (ObjectState() == ManagerObject::State::SHIELD_FADE_IN) {
    engine::Debug::LogWarning("Scene is fading in/out, this load will be ignored");
    return false;
  }
  if (!engine::World::Get().IsSceneRegistered(sceneName)) {
    engine::Debug::LogError("Cannot open the screen \"" + sceneName + "\": no scene of that name");
    return false;
  }
  if (state.inMainOnActive) {
    state.deferredLoad = DeferredLoad{sceneName, std::move(data)};
    // True means accepted, not opened: the load runs after the fade-in.
    return true;
  }
  DropPendingMainRecords(state);
  auto record = std::make_shared<Data>(std::move(data), nullptr, nullptr);
  record->sceneName = sceneName;
  record->mainScreen = true;
  state.queue.push_back(std::move(record));
  // OnFadedOut reads this name when the fade ends. Load A followed by Load B during the same
  // fade-out drops A's record and opens only B.
  state.mainSceneName = sceneName;
  if (ManagerObject* object = state.object.Get()) {
    object->FadeOutScene();
  } else {
    OnFadedOut();
  }
  return true;
}

void Manager::Add(const std::string& sceneName, std::any data, Callback onShown, Callback onHidden) {
  State& state = Started();
  if (!engine::World::Get().IsSceneRegistered(sceneName)) {
    engine::Debug::LogError("Cannot open the popup \"" + sceneName + "\": no scene of that name");
    return;
  }
  auto record = std::make_shared<Data>(std::move(data), std::move(onShown), std::move(onHidden));
  record->sceneName = sceneName;
  // Queued before the scene load begins, so that OnSceneLoaded finds the data and callbacks when
  // the scene arrives.
  state.queue.push_back(std::move(record));
  // Blocks input while the popup loads and appears; OnShown lifts it.
  if (ManagerObject* object = state.object.Get()) object->ShieldOn();
  engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive);
}

void Manager::Close() {
  State& state = Started();
  if (state.stack.empty()) return;
  Entry& top = state.stack.back();
  if (state.stack.size() == 1 || EntryController(top) == nullptr) {
    engine::Debug::LogWarning(state.stack.size() == 1 ? "Close: only the main screen is open; nothing to close"
                                                      : "Close: the top scene has no screen controller; nothing to close");
    return;
  }
  if (top.closing) return;  // a second tap while it hides
  top.closing = true;
  Controller* controller = top.controller.Get();
  // A full-screen popup had the screen below deactivated, so that one is switched on before the
  // hiding starts and is there to be seen as the popup leaves.
  ActivatePreviousController(state, static_cast<int>(state.stack.size()) - 1, true);
  if (ManagerObject* object = state.object.Get()) object->ShieldOn();
  if (controller->Animation) {
    controller->Animation->StartHide();
  } else {
    engine::Debug::LogWarning(controller->gameObject()->name() + " has no scene animation; it closes at once");
    // With no animation nothing would report the end of the hiding, so the entry is removed and
    // the shield lifted right here.
    OnHidden(controller);
  }
}

bool Manager::LoadSceneAsync(const std::string& sceneName, std::any data, Callback onSceneLoaded,
                             std::function<void(float)> onProgressUpdate, int minimumLoadTimeMilisec) {
  State& state = Started();
  // One preload at a time; a second request is refused without queueing anything.
  if (state.isLoadingSceneAsync) return false;
  auto operation = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
  if (!operation) {
    engine::Debug::LogError("Cannot preload the screen \"" + sceneName + "\": no scene of that name");
    return false;
  }
  // Holds the loaded scene back until RunPreload lets it in, after the progress reports and any
  // extra wait.
  operation->allowSceneActivation = false;
  state.isLoadingSceneAsync = true;
  state.loadSceneOperation = operation;
  auto record = std::make_shared<Data>(std::move(data), nullptr, nullptr);
  record->sceneName = sceneName;
  record->mainScreen = true;
  state.queue.push_back(std::move(record));
  // The world's identity goes along so that the routine can tell after each wait whether it still
  // runs in the world it was started for.
  engine::StartTask(RunPreload(g_state.world(), sceneName, operation, std::move(onSceneLoaded), std::move(onProgressUpdate),
                               minimumLoadTimeMilisec));
  return true;
}

void Manager::SetLoadingSceneName(const std::string& name) {
  State& state = Started();
  // Stored before loading, because OnSceneLoaded recognises the loading scene by this name and
  // keeps it off the stack.
  state.loadingSceneName = name;
  if (!engine::World::Get().IsSceneRegistered(name)) {
    engine::Debug::LogError("The loading scene \"" + name + "\" is not registered");
    return;
  }
  engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Additive);
}

const std::string& Manager::LoadingSceneName() {
  // A static string, so the returned reference stays valid when there is no state to refer to.
  static const std::string none;
  State* state = Live();
  return state ? state->loadingSceneName : none;
}

void Manager::LoadingAnimation(bool active) {
  State& state = Started();
  Controller* loading = state.loadingController.Get();
  if (loading == nullptr) {
    engine::Debug::LogError("Loading Controller has not been set");
    return;
  }
  loading->gameObject()->SetActive(active);
  state.loadingActive = active;
}

bool Manager::LoadingActive() {
  State* state = Live();
  return state && state->loadingActive;
}

Controller* Manager::TopController() {
  State* state = Live();
  if (state == nullptr || state->stack.empty()) return nullptr;
  return EntryController(state->stack.back());
}

Controller* Manager::MainController() {
  State* state = Live();
  return state ? state->mainController.Get() : nullptr;
}

int Manager::stackCount() {
  State* state = Live();
  return state ? static_cast<int>(state->stack.size()) : 0;
}

bool Manager::IsActiveShield() {
  State* state = Live();
  if (state == nullptr) return false;
  ManagerObject* object = state->object.Get();
  // The loading screen counts as a shield of its own, even when the navigation object's is off.
  return (object != nullptr && object->Active()) || state->loadingActive;
}

engine::Color Manager::ShieldColor() {
  State* state = Live();
  return state ? state->shieldColor : kDefaultShieldColor;
}
void Manager::SetShieldColor(engine::Color color) { Started().shieldColor = color; }

float Manager::SceneFadeDuration() {
  State* state = Live();
  return state ? state->sceneFadeDuration : kDefaultFadeDuration;
}
void Manager::SetSceneFadeDuration(float seconds) { Started().sceneFadeDuration = seconds; }

float Manager::SceneAnimationDuration() {
  State* state = Live();
  return state ? state->sceneAnimationDuration : kDefaultAnimationDuration;
}
void Manager::SetSceneAnimationDuration(float seconds) { Started().sceneAnimationDuration = seconds; }

ManagerObject* Manager::Object() { return NavigationObject(); }
void Manager::SetObject(ManagerObject* object) { Started().object = object; }

void Manager::OnShown(Controller* controller) {
  State* state = Live();
  if (state == nullptr || controller == nullptr) return;
  int index = IndexOf(*state, controller);
  // Only a full-screen popup covers what lies below, so only then is the next lower screen
  // switched off. Close switches it on again.
  if (controller->FullScreen && state->stack.size() > 1 && index > 0) ActivatePreviousController(*state, index, false);
  controller->OnShown();
  // The local copy keeps the record, and the callback stored in it, alive while the callback runs,
  // even if that closes the screen.
  if (auto record = controller->Data(); record && record->onShown) record->onShown();
  if (ManagerObject* object = state->object.Get()) object->ShieldOff();
}

void Manager::OnHidden(Controller* controller) {
  State* state = Live();
  if (state == nullptr || controller == nullptr) return;
  int index = IndexOf(*state, controller);
  if (index < 0) return;  // already closed
  controller->OnHidden();
  std::shared_ptr<Data> record = controller->Data();
  if (record && record->onHidden) record->onHidden();

  // The callbacks may have opened or closed screens: find the entry again.
  index = IndexOf(*state, controller);
  if (index >= 0) {
    // Determined before the erase, which shifts the indices. OnReFocus goes to the new top only if
    // the closed screen was the top one; closing a screen further down changes no focus.
    bool wasTop = index == static_cast<int>(state->stack.size()) - 1;
    state->stack.erase(state->stack.begin() + index);
    if (record && record->scene.isLoaded()) engine::SceneManager::UnloadSceneAsync(record->scene);
    if (wasTop && !state->stack.empty()) {
      if (Controller* top = EntryController(state->stack.back())) top->OnReFocus();
    }
  }
  if (ManagerObject* object = state->object.Get()) object->ShieldOff();
}

void Manager::OnFadedOut() {
  State* state = Live();
  if (state == nullptr) return;
  // The old main screen hears that it is hidden before its scene is replaced, whether by a preload
  // or by the load below.
  if (Controller* main = state->mainController.Get()) main->OnHidden();
  if (!state->preloadActivating.empty()) return;  // the preloaded scene is on its way
  engine::SceneManager::LoadScene(state->mainSceneName, engine::LoadSceneMode::Single);
}

void Manager::OnFadedIn() {
  State* state = Live();
  if (state == nullptr) return;
  if (Controller* main = state->mainController.Get()) main->OnShown();
  if (state->deferredLoad) {
    DeferredLoad load = std::move(*state->deferredLoad);
    // Emptied before the call, so the same load is not repeated at the next fade-in and a new one
    // can be stored.
    state->deferredLoad.reset();
    Load(load.sceneName, std::move(load.data));
  }
}

Controller* Manager::GetController(engine::Scene scene) {
  // Only root objects are looked at and the first match wins; a controller deeper in the scene is
  // not found.
  for (engine::GameObject* root : scene.GetRootGameObjects()) {
    if (auto* controller = root->GetComponent<Controller>()) return controller;
  }
  return nullptr;
}

void Manager::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode) {
  State* live = Live();
  if (live == nullptr) return;
  State& state = *live;
  bool single = mode == engine::LoadSceneMode::Single;
  Controller* controller = GetController(scene);
  if (controller == nullptr) {
    if (single) state.stack.clear();
    // The record is taken and discarded, so it does not wait for a later scene of the same name.
    TakeRecord(state, scene.name());
    state.stack.push_back({nullptr, true});
    return;
  }

  // Checked before the stack is touched: the loading screen is no entry, and its arrival must not
  // clear or deepen the stack.
  if (!state.loadingSceneName.empty() && controller->SceneName() == state.loadingSceneName) {
    controller->SetupCanvas(kLoadingSortingOrder);
    state.loadingController = controller;
    // Lets the loading screen survive later Single loads, which unload the scenes around it.
    engine::DontDestroyOnLoad(controller->gameObject());
    LoadingAnimation(false);
    return;
  }

  // A Single load replaces the open scenes, so the old entries no longer stand for anything.
  if (single) state.stack.clear();
  std::shared_ptr<Data> record = TakeRecord(state, scene.name());
  // A scene opened without a request gets an empty record, so it too has data to pass on and a
  // scene to unload when it closes.
  if (!record) {
    record = std::make_shared<Data>();
    record->sceneName = scene.name();
  }
  record->scene = scene;
  controller->SetData(record);
  // Pushed before OnActive, so a screen asking for the top controller there finds itself.
  state.stack.push_back({controller});
  // Depth decides, not the record's flag: the first screen on an empty stack is the main one, even
  // if it was added as a popup.
  bool mainScreen = state.stack.size() == 1;

  // The stack index becomes the sorting order: the main screen gets 0, the second popup above it
  // 2.
  controller->SetupCanvas(static_cast<int>(state.stack.size()) - 1);
  controller->CreateShield();
  if (mainScreen) {
    state.mainController = controller;
    // Raised only around a main screen's OnActive, so that a Load made there is stored for later
    // instead of competing with the entrance about to begin.
    state.inMainOnActive = true;
  }
  controller->OnActive(record->data);
  state.inMainOnActive = false;

  if (!mainScreen) {
    controller->Show();
    if (!controller->Animation) {
      engine::Debug::LogWarning(controller->gameObject()->name() + " has no scene animation; it shows at once");
      // No animation will report that the popup is shown, so it is done here; otherwise the shield
      // from Add would stay up.
      OnShown(controller);
    }
    return;
  }

  SwitchCamerasFor(controller);
  // Read before the name is cleared: the fade-out running now may belong to this very preload, and
  // then the fade-in must follow.
  bool preloaded = !state.preloadActivating.empty();
  state.preloadActivating.clear();
  // A Load accepted while this scene was on its way keeps fading out towards its scene.
  if (!preloaded && ObjectState() == ManagerObject::State::SHIELD_FADE_OUT) return;
  if (ManagerObject* object = state.object.Get()) {
    object->FadeInScene();
  } else {
    // With nothing to fade, the entrance is completed at once, including any deferred load.
    OnFadedIn();
  }
}

}  // namespace Zel::View
