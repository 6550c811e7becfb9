/*
 * Gives static access to scene handling and object destruction by forwarding to the current world,
 * which holds the state; nothing is kept here. Most calls go through World::Get, while Destroy
 * asks World::Current and does nothing when that is null.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/world.h"

namespace engine {

void SceneManager::RegisterScene(const std::string& name, SceneFactory factory) {
  World::Get().RegisterScene(name, std::move(factory));
}
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { World::Get().LoadScene(name, mode); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  return World::Get().LoadSceneAsync(name, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) { return World::Get().UnloadSceneAsync(scene); }
Scene SceneManager::GetActiveScene() { return World::Get().ActiveScene(); }
bool SceneManager::SetActiveScene(Scene scene) { return World::Get().SetActiveScene(scene); }
int SceneManager::sceneCount() { return World::Get().sceneCount(); }
Scene SceneManager::GetSceneAt(int index) { return World::Get().GetSceneAt(index); }
Scene SceneManager::GetSceneByName(const std::string& name) { return World::Get().GetSceneByName(name); }
// Answers a reference, so handlers attach to the world's own event and belong to that world, not
// to SceneManager.
Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return World::Get().sceneLoaded(); }
Event<Scene>& SceneManager::sceneUnloaded() { return World::Get().sceneUnloaded(); }

void DontDestroyOnLoad(GameObject* object) { World::Get().DontDestroyOnLoad(object); }
void Destroy(Object* object, float delaySeconds) {
  if (World* world = World::Current()) world->Destroy(object, delaySeconds);
}

}  // namespace engine
