#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class SceneData;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// A handle to a loaded (or once loaded) scene. Cheap to copy; reads as not loaded after unload.
struct Scene {
  int handle = 0;

  bool IsValid() const;
  bool isLoaded() const;
  std::string name() const;  // empty once unloaded
  int rootCount() const;
  std::vector<GameObject*> GetRootGameObjects() const;
  bool operator==(const Scene&) const = default;
};

// Builds a scene's objects. Runs inside the scene load with the scene as the target of
// GameObject::Create; components added here are woken after it returns.
using SceneFactory = std::function<void(Scene scene)>;

// The objects of one loaded scene. Owned by the world.
class SceneData {
 public:
  SceneData(int handle, std::string name);
  ~SceneData();
  SceneData(const SceneData&) = delete;
  SceneData& operator=(const SceneData&) = delete;

  int handle() const { return m_handle; }
  const std::string& name() const { return m_name; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }

  void AddRoot(std::unique_ptr<GameObject> root, int index = -1);
  std::unique_ptr<GameObject> RemoveRoot(GameObject* root);
  int RootIndex(const GameObject* root) const;

 private:
  int m_handle;
  std::string m_name;
  std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace engine
