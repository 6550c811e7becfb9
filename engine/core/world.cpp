#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "engine/core/async_operation.h"
#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/paths.h"
#include "engine/core/player_prefs.h"
#include "engine/core/preference_store.h"
#include "engine/core/resources.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

World* World::s_current = nullptr;

namespace {

// Logs what a callback throws, so one failing component does not keep the others from running.
template <class Fn>
void Guarded(Component* component, const char* hook, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogException(std::string(hook) + " of '" + component->name() + "': " + e.what());
  } catch (...) {
    Debug::LogException(std::string(hook) + " of '" + component->name() + "': unknown exception");
  }
}

}  // namespace

World& World::Get() {
  if (s_current == nullptr) {
    Debug::LogError("No engine world is running");
    std::abort();
  }
  return *s_current;
}

World::World(WorldConfig config) : m_config(std::move(config)) {
  static std::atomic<uint64_t> serials{0};
  m_serial = ++serials;
  if (s_current != nullptr) {
    Debug::LogError("A second engine world was created while one runs");
    std::abort();
  }
  s_current = this;
  Debug::SetDebugBuild(m_config.debugBuild);

  if (m_config.realClock) {
    m_realClock = m_config.realClock;
  } else {
    m_ownedRealClock = std::make_unique<SystemRealClock>();
    m_realClock = m_ownedRealClock.get();
  }
  if (m_config.wallClock) {
    m_wallClock = m_config.wallClock;
  } else {
    m_ownedWallClock = std::make_unique<SystemWallClock>();
    m_wallClock = m_ownedWallClock.get();
  }
  m_time.startRealTime = m_realClock->Now();
  m_time.lastFrameRealTime = m_time.startRealTime;

  if (m_config.dataPath.empty()) m_config.dataPath = Paths::DefaultDataPath();
  if (m_config.cachePath.empty()) m_config.cachePath = Paths::DefaultCachePath();
  File::CreateDirectories(m_config.dataPath);
  File::CreateDirectories(m_config.cachePath);

  m_app.launchUrl = m_config.launchUrl;
  m_app.screenWidth = m_config.screenWidth;
  m_app.screenHeight = m_config.screenHeight;
  m_app.dpi = m_config.dpi;
  m_app.safeWidth = static_cast<float>(m_config.screenWidth);
  m_app.safeHeight = static_cast<float>(m_config.screenHeight);

  m_mainQueue = std::make_unique<MainThreadQueue>();
  m_routines = std::make_unique<RoutineScheduler>(*this);
  m_preferences = std::make_unique<PreferenceStore>(m_config.dataPath / "prefs.db", m_wallClock);
  PlayerPrefs::Bind(m_preferences.get());
  m_resources = std::make_unique<Resources>(m_config.packagePath);
  if (!m_resources->PackageExists())
    Debug::LogError("Application package folder not found: " + m_config.packagePath.string());
}

World::~World() {
  while (!m_shutdownHooks.empty()) {
    std::function<void()> hook = std::move(m_shutdownHooks.back());
    m_shutdownHooks.pop_back();
    hook();
  }
  m_tearingDown = true;
  for (auto& scene : m_scenes)
    for (const auto& root : scene->roots()) TearDown(root.get());
  if (m_persistent)
    for (const auto& root : m_persistent->roots()) TearDown(root.get());
  m_routines.reset();
  m_scenes.clear();
  m_persistent.reset();
  ReleaseStates();
  m_resources.reset();
  File::FlushAsyncWrites();
  m_mainQueue.reset();
  PlayerPrefs::Bind(nullptr);
  m_preferences.reset();
  s_current = nullptr;
}

void World::AddShutdownHook(std::function<void()> hook) {
  if (hook) m_shutdownHooks.push_back(std::move(hook));
}

int World::AddStateRelease(std::function<void()> release) {
  const int id = m_nextReleaseId++;
  if (release) m_stateReleases.emplace_back(id, std::move(release));
  return id;
}

void World::RemoveStateRelease(int id) {
  std::erase_if(m_stateReleases, [id](const auto& entry) { return entry.first == id; });
}

void World::ReleaseStates() {
  // A store's state may use another store while it goes, which then registers again; a few
  // rounds settle it, and what still comes after them is dropped by the next world's use.
  for (int round = 0; round < 4 && !m_stateReleases.empty(); ++round) {
    std::vector<std::pair<int, std::function<void()>>> releases = std::move(m_stateReleases);
    m_stateReleases.clear();
    for (auto it = releases.rbegin(); it != releases.rend(); ++it) it->second();
  }
  m_stateReleases.clear();
}

// The order is a contract: clocks move first so the whole frame sees one time, and LateUpdate
// follows updates and routines so it sees their results. Objects destroyed during the frame stay
// until rendering and end-of-frame routines are done.
void World::RunFrame() {
  AdvanceClocks();
  m_mainQueue->Drain();
  ProcessSceneRequests();
  RunHooks(FramePhase::Input);
  RunStarts();
  RunUpdates();
  m_routines->StepOwned();
  m_routines->StepTasks();
  RunLateUpdates();
  RunHooks(FramePhase::Tweens);
  RunHooks(FramePhase::Animation);
  RunHooks(FramePhase::Render);
  m_routines->StepEndOfFrame();
  // Destruction leaves holes in the update lists, so compaction comes after it.
  ProcessDestroyQueue();
  CompactLists();
  RunHooks(FramePhase::Present);
}

void World::AdvanceClocks() {
  double now = m_realClock->Now();
  // A clock that steps back gives a delta of 0, not a negative one.
  double raw = std::max(0.0, now - m_time.lastFrameRealTime);
  m_time.lastFrameRealTime = now;
  m_time.unscaledDeltaTime = raw;
  // With a raw delta of 0.5, a maximum of 0.1 and a scale of 2, deltaTime is 0.2 while
  // unscaledDeltaTime stays 0.5.
  m_time.deltaTime = std::min(raw, m_time.maximumDeltaTime) * m_time.timeScale;
  m_time.time += m_time.deltaTime;
  m_time.unscaledTime += raw;
  m_time.frameCount += 1;
}

double World::RealTimeSinceStartup() const { return m_realClock->Now() - m_time.startRealTime; }

int World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  int id = m_nextHookId++;
  m_hooks.push_back({id, phase, std::move(hook)});
  return id;
}

void World::RemoveFrameHook(int id) {
  std::erase_if(m_hooks, [id](const FrameHook& h) { return h.id == id; });
}

void World::RunHooks(FramePhase phase) {
  // Hooks are copied first so they can add or remove hooks while running. One removed during the
  // phase still runs this time; one added waits for the next run of its phase.
  std::vector<std::function<void()>> due;
  for (const auto& hook : m_hooks)
    if (hook.phase == phase) due.push_back(hook.hook);
  for (auto& hook : due) {
    try {
      hook();
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    }
  }
}

void World::RunStarts() {
  // The list is taken over whole, so components made live inside a Start wait for the next
  // RunStarts.
  auto starting = std::move(m_startList);
  m_startList.clear();
  for (const auto& ref : starting) {
    Component* c = ref.Get();
    // A component disabled before its Start is dropped here; MakeLive lists it again when it is
    // enabled. It can be listed twice, and m_started keeps Start to one run.
    if (c == nullptr || c->m_started || !c->m_live) continue;
    // Set before the call, so a Start that throws is not retried and updates still follow.
    c->m_started = true;
    Guarded(c, "Start", [c] { c->Start(); });
  }
}

void World::RunUpdates() {
  const size_t count = m_updateList.size();  // components enabled now update from next frame
  for (size_t i = 0; i < count; ++i) {
    // The slot is read afresh because an earlier Update may have blanked it. Components made live
    // after RunStarts are skipped until they have started.
    Component* c = m_updateList[i];
    if (c != nullptr && c->m_started) Guarded(c, "Update", [c] { c->Update(); });
  }
}

void World::RunLateUpdates() {
  const size_t count = m_lateUpdateList.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = m_lateUpdateList[i];
    if (c != nullptr && c->m_started) Guarded(c, "LateUpdate", [c] { c->LateUpdate(); });
  }
}

size_t World::UpdateListSize() const {
  return static_cast<size_t>(std::count_if(m_updateList.begin(), m_updateList.end(), [](Component* c) { return c != nullptr; }));
}

void World::CompactLists() {
  if (!m_listsDirty) return;
  m_listsDirty = false;
  // Slides entries left in order and rewrites their slots. [A, null, C] becomes [A, C], and C's
  // slot goes from 2 to 1.
  auto compact = [](std::vector<Component*>& list, int Component::*slot) {
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == nullptr) continue;
      list[out] = list[i];
      list[out]->*slot = static_cast<int>(out);
      ++out;
    }
    list.resize(out);
  };
  compact(m_updateList, &Component::m_updateSlot);
  compact(m_lateUpdateList, &Component::m_lateUpdateSlot);
}

// --- component lifecycle ---

void World::Wake(Component* c) {
  // Set before the call, so activity changes made inside Awake cannot wake the component again.
  c->m_awoken = true;
  Guarded(c, "Awake", [c] { c->Awake(); });
}

void World::MakeLive(Component* c) {
  c->m_live = true;
  // A slot of -1 means not listed, which keeps a component from being entered twice.
  if (c->m_hasUpdate && c->m_updateSlot < 0) {
    c->m_updateSlot = static_cast<int>(m_updateList.size());
    m_updateList.push_back(c);
  }
  if (c->m_hasLateUpdate && c->m_lateUpdateSlot < 0) {
    c->m_lateUpdateSlot = static_cast<int>(m_lateUpdateList.size());
    m_lateUpdateList.push_back(c);
  }
  if (!c->m_started) m_startList.emplace_back(c);
  // Comes last, with the slots already set, so a component that disables itself here is taken out
  // properly by MakeDormant.
  Guarded(c, "OnEnable", [c] { c->OnEnable(); });
}

void World::MakeDormant(Component* c) {
  c->m_live = false;
  if (c->m_updateSlot >= 0) {
    // Blanked, not erased: erasing would shift other components' slots and upset a loop running
    // over the list.
    m_updateList[c->m_updateSlot] = nullptr;
    c->m_updateSlot = -1;
    m_listsDirty = true;
  }
  if (c->m_lateUpdateSlot >= 0) {
    m_lateUpdateList[c->m_lateUpdateSlot] = nullptr;
    c->m_lateUpdateSlot = -1;
    m_listsDirty = true;
  }
  Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

// Called when an object goes inactive or is destroyed. Disabling only the component goes through
// MakeDormant and leaves its routines running.
void World::StopRoutinesOf(Component* c) {
  if (c->m_routineCount > 0)
    if (auto* behaviour = dynamic_cast<Behaviour*>(c)) m_routines->StopAllOwnedBy(behaviour);
}

void World::OnComponentAdded(Component* c) {
  // Waking waits until the build is done, so Awake sees the finished tree.
  if (IsBuilding()) {
    m_pendingWake.emplace_back(c);
    return;
  }
  // Components on an inactive object are not woken; Refresh does it when the object becomes
  // active.
  if (!c->gameObject()->activeInHierarchy()) return;
  if (!c->m_awoken) Wake(c);
  // The state is checked again because Awake may disable the component or deactivate its object. A
  // duplicate Singleton does the former and so never gets OnEnable.
  if (c->m_enabled && !c->m_live && c->gameObject()->activeInHierarchy()) MakeLive(c);
}

void World::OnComponentEnabledChanged(Component* c) {
  if (IsBuilding() || !c->m_awoken || !c->gameObject()->activeInHierarchy()) return;
  if (c->m_enabled && !c->m_live) MakeLive(c);
  else if (!c->m_enabled && c->m_live) MakeDormant(c);
}

void World::OnActiveChanged(GameObject* object) {
  if (IsBuilding()) {
    m_pendingRefresh.emplace_back(object);
    return;
  }
  Transform* parent = object->transform()->parent();
  Refresh(object, parent == nullptr || parent->gameObject()->activeInHierarchy());
}

// The lists hold raw pointers, so this must run before the component is freed. It calls no
// OnDisable; DestroyNow has made the component dormant by then.
void World::OnComponentRemoved(Component* c) {
  if (c->m_updateSlot >= 0) {
    m_updateList[c->m_updateSlot] = nullptr;
    c->m_updateSlot = -1;
    m_listsDirty = true;
  }
  if (c->m_lateUpdateSlot >= 0) {
    m_lateUpdateList[c->m_lateUpdateSlot] = nullptr;
    c->m_lateUpdateSlot = -1;
    m_listsDirty = true;
  }
  c->m_live = false;
}

void World::Refresh(GameObject* object, bool parentActive) {
  const bool active = parentActive && object->activeSelf();
  // Callbacks may add or destroy components, so the loop runs over refs, not over the object's own
  // list.
  std::vector<Ref<Component>> components;
  components.reserve(object->m_components.size());
  for (const auto& c : object->m_components) components.emplace_back(c.get());
  for (const auto& ref : components) {
    Component* c = ref.Get();
    if (c == nullptr || c->IsDestroying()) continue;
    if (active) {
      if (!c->m_awoken) Wake(c);
      if (c->m_enabled && !c->m_live && object->activeInHierarchy()) MakeLive(c);
    } else {
      if (c->m_live) MakeDormant(c);
      StopRoutinesOf(c);
    }
  }
  std::vector<Ref<GameObject>> children;
  for (int i = 0; i < object->transform()->childCount(); ++i)
    children.emplace_back(object->transform()->GetChild(i)->gameObject());
  // Parents are handled before children. The active state is read again for each child, since a
  // callback may have switched this object off.
  for (const auto& ref : children)
    if (GameObject* child = ref.Get()) Refresh(child, object->activeInHierarchy());
}

void World::FlushPendingWakes() {
  // Callbacks may queue more work, so this repeats until both lists are empty. New components wake
  // before activity changes are applied, and the m_awoken and m_live checks make a second visit
  // harmless.
  while (!m_pendingWake.empty() || !m_pendingRefresh.empty()) {
    auto wakes = std::move(m_pendingWake);
    m_pendingWake.clear();
    for (const auto& ref : wakes) {
      Component* c = ref.Get();
      if (c == nullptr || !c->gameObject()->activeInHierarchy()) continue;
      if (!c->m_awoken) Wake(c);
      if (c->m_enabled && !c->m_live && c->gameObject()->activeInHierarchy()) MakeLive(c);
    }
    auto refresh = std::move(m_pendingRefresh);
    m_pendingRefresh.clear();
    for (const auto& ref : refresh) {
      GameObject* object = ref.Get();
      if (object == nullptr) continue;
      Transform* parent = object->transform()->parent();
      Refresh(object, parent == nullptr || parent->gameObject()->activeInHierarchy());
    }
  }
}

// Builds can nest, and only the outermost one wakes what was made. If `build` throws, the objects
// already made are kept and still woken.
void World::Build(SceneData* target, const std::function<void()>& build, GameObject* wakeRoot) {
  (void)wakeRoot;
  m_buildStack.push_back(target);
  try {
    build();
  } catch (const std::exception& e) {
    Debug::LogException(std::string("While building objects: ") + e.what());
  }
  m_buildStack.pop_back();
  if (m_buildStack.empty()) FlushPendingWakes();
}

SceneData* World::RootTargetScene() {
  // The innermost build with a scene wins; a null target defers to the build around it.
  for (auto it = m_buildStack.rbegin(); it != m_buildStack.rend(); ++it)
    if (*it != nullptr) return *it;
  if (SceneData* active = FindScene(m_activeScene)) return active;
  if (!m_scenes.empty()) return m_scenes.front().get();
  // Objects made before any scene loads go to a scene of their own.
  m_scenes.push_back(std::make_unique<SceneData>(m_nextSceneHandle++, "Untitled"));
  m_activeScene = m_scenes.back()->handle();
  return m_scenes.back().get();
}

// --- destruction ---

void World::Destroy(Object* object, float delaySeconds) {
  if (object == nullptr) return;
  if (delaySeconds > 0.f) {
    // Delays run on scaled time, so a time scale of 0 holds them. At time 10 a delay of 2 falls
    // due at 12 and is carried out at the end of the first frame to reach it. An id is kept
    // because the object may be gone by then.
    m_delayedDestroy.push_back({object->GetInstanceID(), m_time.time + delaySeconds});
    return;
  }
  if (dynamic_cast<Transform*>(object) != nullptr) {
    Debug::LogError("Destroying a transform is not allowed; destroy its game object instead");
    return;
  }
  if (object->m_destroying) return;
  // Marks the object so later requests are ignored; it stays in place until the queue is
  // processed.
  object->m_destroying = true;
  m_destroyQueue.push_back(object->GetInstanceID());
}

// Disables every live component first, then runs OnDestroy, then goes down to the children, so no
// OnDestroy here runs while a sibling component is still live. It frees nothing itself; DestroyNow
// or the world's destructor does that.
void World::TearDown(GameObject* object) {
  object->m_destroying = true;
  std::vector<Ref<Component>> components;
  for (const auto& c : object->m_components) components.emplace_back(c.get());
  for (const auto& ref : components)
    if (Component* c = ref.Get(); c && c->m_live) MakeDormant(c);
  for (const auto& ref : components) {
    Component* c = ref.Get();
    if (c == nullptr) continue;
    StopRoutinesOf(c);
    if (c->m_awoken) {
      c->m_awoken = false;  // OnDestroy runs once
      Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
  }
  std::vector<Ref<GameObject>> children;
  for (int i = 0; i < object->transform()->childCount(); ++i)
    children.emplace_back(object->transform()->GetChild(i)->gameObject());
  for (const auto& ref : children)
    if (GameObject* child = ref.Get()) TearDown(child);
}

void World::DestroyNow(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    TearDown(go);
    if (Object::Resolve(go->GetInstanceID()) == nullptr) return;
    if (Transform* parent = go->transform()->parent()) {
      // Leaving this scope frees the object together with its whole subtree.
      auto owned = parent->DetachChild(go);
    } else if (go->m_scene) {
      auto owned = go->m_scene->RemoveRoot(go);
    }
    return;
  }
  auto* c = dynamic_cast<Component*>(object);
  if (c == nullptr) return;
  if (c->m_live) MakeDormant(c);
  StopRoutinesOf(c);
  if (c->m_awoken) {
    c->m_awoken = false;
    Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
  }
  if (Object::Resolve(c->GetInstanceID()) == nullptr) return;
  GameObject* owner = c->gameObject();
  auto& list = owner->m_components;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    OnComponentRemoved(c);
    // Taken out before the erase, so the component is freed only once the owner's list no longer
    // holds it.
    auto owned = std::move(*it);
    list.erase(it);
  }
}

void World::ProcessDestroyQueue() {
  if (!m_delayedDestroy.empty()) {
    std::vector<DelayedDestroy> waiting;
    for (const auto& entry : m_delayedDestroy) {
      if (m_time.time >= entry.due) {
        // Due entries join the normal queue and are carried out by the loop below in this same
        // frame.
        if (Object* object = Object::Resolve(entry.id)) Destroy(object);
      } else {
        waiting.push_back(entry);
      }
    }
    m_delayedDestroy = std::move(waiting);
  }
  // OnDestroy may destroy more; repeat until nothing new is queued.
  while (!m_destroyQueue.empty()) {
    // Each pass works on its own batch while callbacks fill a new one. Ids that no longer resolve,
    // such as a child freed with its parent, are skipped.
    auto queue = std::move(m_destroyQueue);
    m_destroyQueue.clear();
    for (ObjectId id : queue)
      if (Object* object = Object::Resolve(id)) DestroyNow(object);
  }
}

// --- application events ---

void World::ForEachLive(const std::function<void(Component*)>& fn) {
  // Gathers everything before the first call, so callbacks may change the tree. Components
  // destroyed meanwhile are skipped; ones merely disabled are still called.
  std::vector<Ref<Component>> live;
  for (GameObject* root : AllRoots()) {
    std::vector<Transform*> stack{root->transform()};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      for (const auto& c : t->gameObject()->m_components)
        if (c->m_live) live.emplace_back(c.get());
      // Pushed in reverse so the first child is popped first, which gives hierarchy order.
      for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
  }
  for (const auto& ref : live)
    if (Component* c = ref.Get()) fn(c);
}

void World::SendApplicationPause(bool paused) {
  // The flag is set first so callbacks read the new state; event listeners are told after the
  // components.
  m_app.paused = paused;
  ForEachLive([paused](Component* c) { Guarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); }); });
  m_app.pauseChanged.Invoke(paused);
}

void World::SendApplicationFocus(bool focused) {
  m_app.focused = focused;
  ForEachLive([focused](Component* c) { Guarded(c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); }); });
  m_app.focusChanged.Invoke(focused);
}

void World::Quit() {
  // Only the first call has an effect.
  if (m_quitDone) return;
  m_quitDone = true;
  // Components and listeners go first because they may still change preferences, which Save then
  // stores. Pending file writes are flushed next, and the queue is drained last so work already
  // posted runs without another frame.
  ForEachLive([](Component* c) { Guarded(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); }); });
  m_app.quitting.Invoke();
  m_preferences->Save();
  File::FlushAsyncWrites();
  m_mainQueue->Drain();
}

}  // namespace engine
