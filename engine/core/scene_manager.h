#pragma once

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace engine {

class AsyncOperation;
class GameObject;

// Scenes of the current world by name. Loads and unloads take effect at the next frame's
// scene phase. Loading a name that was never registered logs an error and changes nothing.
class SceneManager {
 public:
  static void RegisterScene(const std::string& name, SceneFactory factory);
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Reports progress; with allowSceneActivation false it holds at 0.9 until allowed.
  // Answers null for an unregistered name.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static int sceneCount();
  static Scene GetSceneAt(int index);
  static Scene GetSceneByName(const std::string& name);
  // Fires after the scene's objects exist and have run Awake/OnEnable, before any Start.
  static Event<Scene, LoadSceneMode>& sceneLoaded();
  static Event<Scene>& sceneUnloaded();
};

// Keeps a root object (and its tree) alive across single-mode scene loads.
void DontDestroyOnLoad(GameObject* object);

// Marks an object or component for destruction at the end of the frame, or after a delay in
// scaled seconds. Handles to it read null afterwards.
void Destroy(class Object* object, float delaySeconds = 0.f);

// Every component of type T on objects of the loaded scenes (the persistent one included).
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/core/game_object.h"
#include "engine/core/world.h"

template <class T>
std::vector<T*> engine::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* root : World::Get().AllRoots()) {
    auto found = root->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

template <class T>
T* engine::FindObjectOfType(bool includeInactive) {
  for (GameObject* root : World::Get().AllRoots())
    if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}
