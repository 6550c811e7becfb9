/*
 * Keeps the list of loaded scenes and carries out loads and unloads in two stages. The public
 * calls only check their arguments and queue a request; ProcessSceneRequests later runs the queue
 * through PerformLoad and PerformUnload, so scenes are not replaced under the code that asked.
 * Scenes are passed around as integer handles that FindScene resolves, with 0 meaning no scene.
 * The persistent scene sits outside the list, so counting, indexing and single-mode loads pass it
 * by.
 */
#include <algorithm>

#include "engine/core/async_operation.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"

namespace engine {

// A repeated name replaces the earlier factory. Queued loads hold just the name, so they build
// with whichever factory is registered when they run.
void World::RegisterScene(const std::string& name, SceneFactory factory) { m_sceneFactories[name] = std::move(factory); }

bool World::IsSceneRegistered(const std::string& name) const { return m_sceneFactories.count(name) > 0; }

// True means the load was queued, not that the scene exists yet.
bool World::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!IsSceneRegistered(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
  }
  m_sceneRequests.push_back({name, mode, nullptr, 0, m_time.frameCount});
  return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  if (!IsSceneRegistered(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return nullptr;
  }
  auto operation = std::make_shared<AsyncOperation>();
  m_sceneRequests.push_back({name, mode, operation, 0, m_time.frameCount});
  return operation;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(Scene scene) {
  SceneData* data = FindScene(scene.handle);
  if (data == nullptr || data == m_persistent.get()) {
    Debug::LogError("Scene to unload is not valid");
    return nullptr;
  }
  auto operation = std::make_shared<AsyncOperation>();
  // The non-zero handle is what marks the request as an unload; the mode plays no part in it.
  m_sceneRequests.push_back({data->name(), LoadSceneMode::Additive, operation, scene.handle, m_time.frameCount});
  return operation;
}

void World::ProcessSceneRequests() {
  // Comes before the early return so that resource requests advance even when no scene request is
  // waiting.
  m_resources->ProcessRequests(m_time.frameCount);
  if (m_sceneRequests.empty()) return;
  // Works on a detached batch: factories and event handlers run below may queue more requests,
  // which would otherwise grow the vector being iterated. Those wait for the next pass.
  auto requests = std::move(m_sceneRequests);
  m_sceneRequests.clear();
  std::vector<SceneRequest> held;
  for (auto& request : requests) {
    if (request.unloadHandle != 0) {
      // The scene may already be gone, for example through a single-mode load earlier in the
      // batch. The operation completes either way, so nobody waits on it forever.
      if (SceneData* scene = FindScene(request.unloadHandle)) PerformUnload(scene);
      if (request.operation) request.operation->Complete();
      continue;
    }
    if (request.operation) {
      // A load that may not activate yet stays at 0.9 and is tried again on each pass. Later
      // requests overtake it: with A held and B loading, a request C made by B leaves the queue as
      // A, C.
      request.operation->SetProgress(0.9f);
      if (!request.operation->allowSceneActivation) {
        held.push_back(std::move(request));
        continue;
      }
    }
    PerformLoad(request);
    if (request.operation) request.operation->Complete();
  }
  // Held loads keep their place ahead of requests made while these ran.
  held.insert(held.end(), std::make_move_iterator(m_sceneRequests.begin()), std::make_move_iterator(m_sceneRequests.end()));
  m_sceneRequests = std::move(held);
}

void World::PerformLoad(const SceneRequest& request) {
  auto factory = m_sceneFactories.find(request.name);
  if (factory == m_sceneFactories.end()) return;
  if (request.mode == LoadSceneMode::Single) {
    std::vector<SceneData*> unloading;
    // Copies the pointers first because PerformUnload erases from m_scenes.
    for (auto& scene : m_scenes) unloading.push_back(scene.get());
    for (SceneData* scene : unloading) PerformUnload(scene);
  }
  m_scenes.push_back(std::make_unique<SceneData>(m_nextSceneHandle++, request.name));
  SceneData* data = m_scenes.back().get();
  Scene scene{data->handle()};
  // Set before building, so a factory that asks for the active scene already sees this one. An
  // additive load becomes active only when no valid active scene is left.
  if (request.mode == LoadSceneMode::Single || FindScene(m_activeScene) == nullptr) m_activeScene = data->handle();
  // Calls a copy, since registering the same name again would replace the stored function while it
  // runs.
  SceneFactory build = factory->second;  // the factory may register scenes
  Build(data, [&] { build(scene); }, nullptr);
  m_sceneLoaded.Invoke(scene, request.mode);
}

void World::PerformUnload(SceneData* scene) {
  std::vector<Ref<GameObject>> roots;
  // Weak references, because tearing down one root may destroy another; those come back null and
  // are skipped.
  for (const auto& root : scene->roots()) roots.emplace_back(root.get());
  for (const auto& ref : roots)
    if (GameObject* root = ref.Get()) TearDown(root);
  int handle = scene->handle();
  auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [scene](const auto& s) { return s.get() == scene; });
  if (it == m_scenes.end()) return;
  // Leaves the list before it is freed, so lookups made while its objects are destroyed no longer
  // find it.
  auto owned = std::move(*it);
  m_scenes.erase(it);
  owned.reset();
  // The earliest loaded remaining scene takes over, or 0 when none is left; the persistent scene
  // is never chosen.
  if (m_activeScene == handle) m_activeScene = m_scenes.empty() ? 0 : m_scenes.front()->handle();
  m_sceneUnloaded.Invoke(Scene{handle});
}

Scene World::ActiveScene() const { return Scene{FindScene(m_activeScene) ? m_activeScene : 0}; }

bool World::SetActiveScene(Scene scene) {
  SceneData* data = FindScene(scene.handle);
  if (data == nullptr || data == m_persistent.get()) return false;
  m_activeScene = scene.handle;
  return true;
}

int World::sceneCount() const { return static_cast<int>(m_scenes.size()); }

Scene World::GetSceneAt(int index) const {
  if (index < 0 || index >= sceneCount()) return {};
  return Scene{m_scenes[index]->handle()};
}

Scene World::GetSceneByName(const std::string& name) const {
  // Additive loads can repeat a name; the earliest loaded scene wins, and the persistent one is
  // tried last.
  for (const auto& scene : m_scenes)
    if (scene->name() == name) return Scene{scene->handle()};
  if (m_persistent && m_persistent->name() == name) return Scene{m_persistent->handle()};
  return {};
}

Scene World::PersistentScene() {
  // Created on first use with a handle from the shared counter, so handles stay unique across both
  // kinds of scene.
  if (!m_persistent) m_persistent = std::make_unique<SceneData>(m_nextSceneHandle++, "DontDestroyOnLoad");
  return Scene{m_persistent->handle()};
}

SceneData* World::FindScene(int handle) const {
  if (handle == 0) return nullptr;
  for (const auto& scene : m_scenes)
    if (scene->handle() == handle) return scene.get();
  if (m_persistent && m_persistent->handle() == handle) return m_persistent.get();
  return nullptr;
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (object == nullptr) return;
  // Moves the whole hierarchy: passing a child carries its root and everything under it.
  GameObject* root = object->transform()->root()->gameObject();
  PersistentScene();
  if (root->m_scene == m_persistent.get()) return;
  if (root->m_scene == nullptr) return;
  // Ownership passes from one scene to the other; when the old scene gives nothing back, nothing
  // is added.
  auto owned = root->m_scene->RemoveRoot(root);
  if (owned) m_persistent->AddRoot(std::move(owned));
}

std::vector<GameObject*> World::AllRoots() const {
  std::vector<GameObject*> roots;
  for (const auto& scene : m_scenes)
    for (const auto& root : scene->roots()) roots.push_back(root.get());
  if (m_persistent)
    for (const auto& root : m_persistent->roots()) roots.push_back(root.get());
  return roots;
}

}  // namespace engine
