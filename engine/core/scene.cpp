/*
 * Resolves Scene handles and keeps each scene's root objects. A Scene is just a number looked up
 * in the current world at every call, so its copies answer empty values once the world no longer
 * finds it, while SceneData owns the roots in order.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
SceneData* Lookup(int handle) {
  World* world = World::Current();
  return world && handle != 0 ? world->FindScene(handle) : nullptr;
}
}  // namespace

bool Scene::IsValid() const { return Lookup(handle) != nullptr; }
bool Scene::isLoaded() const { return Lookup(handle) != nullptr; }

std::string Scene::name() const {
  SceneData* data = Lookup(handle);
  return data ? data->name() : std::string();
}

int Scene::rootCount() const {
  SceneData* data = Lookup(handle);
  return data ? static_cast<int>(data->roots().size()) : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  if (SceneData* data = Lookup(handle))
    for (const auto& root : data->roots()) out.push_back(root.get());
  return out;
}

SceneData::SceneData(int handle, std::string name) : m_handle(handle), m_name(std::move(name)) {}

SceneData::~SceneData() {
  // Later roots go first, as a stack unwinds.
  while (!m_roots.empty()) m_roots.pop_back();
}

// With three roots, index 1 inserts between the first and second; -1, 3 or more appends.
void SceneData::AddRoot(std::unique_ptr<GameObject> root, int index) {
  root->m_scene = this;
  if (index < 0 || index >= static_cast<int>(m_roots.size()))
    m_roots.push_back(std::move(root));
  else
    m_roots.insert(m_roots.begin() + index, std::move(root));
}

std::unique_ptr<GameObject> SceneData::RemoveRoot(GameObject* root) {
  auto it = std::find_if(m_roots.begin(), m_roots.end(), [root](const auto& r) { return r.get() == root; });
  if (it == m_roots.end()) return nullptr;
  // Moved out before the erase, which would otherwise destroy the object. The caller now owns it,
  // and dropping the result deletes the tree's root.
  auto owned = std::move(*it);
  m_roots.erase(it);
  owned->m_scene = nullptr;
  return owned;
}

// The -1 for an unknown root would make AddRoot append.
int SceneData::RootIndex(const GameObject* root) const {
  for (size_t i = 0; i < m_roots.size(); ++i)
    if (m_roots[i].get() == root) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
