/*
 * Builds, searches and tears down the tree of game objects, and maps layer names to bits. Create
 * hands ownership of a new object to its parent's transform or to a scene and returns a raw
 * pointer. Components added later go through AttachComponent or, for transforms, ReplaceTransform,
 * and both report to the current World if there is one. Until destruction, m_components[0] owns
 * the transform that m_transform points at.
 */
#include "engine/core/game_object.h"

#include <map>

#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

namespace LayerMask {
namespace {
const std::map<std::string, int>& Layers() {
  static const std::map<std::string, int> layers{{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2},
                                                 {"Water", 4},   {"UI", 5},            {"Doll", 8},
                                                 {"Board", 9},   {"Capture", 10}};
  return layers;
}
}  // namespace

int NameToLayer(const std::string& name) {
  auto it = Layers().find(name);
  return it == Layers().end() ? -1 : it->second;
}

std::string LayerToName(int layer) {
  // The map is keyed by name, so the reverse lookup scans it; an unlisted number such as 3 gives
  // an empty string.
  for (const auto& [name, index] : Layers())
    if (index == layer) return name;
  return {};
}

int GetMask(std::initializer_list<const char*> names) {
  int mask = 0;
  for (const char* name : names) {
    int layer = NameToLayer(name);
    // Unknown names come back as -1 and add no bit, which also avoids a negative shift. {"UI",
    // "Doll"} gives 1 << 5 | 1 << 8 = 288.
    if (layer >= 0) mask |= 1 << layer;
  }
  return mask;
}
}  // namespace LayerMask

GameObject::GameObject(std::string name) : m_name(std::move(name)) {
  auto transform = std::make_unique<Transform>();
  transform->m_gameObject = this;
  m_transform = transform.get();
  m_components.push_back(std::move(transform));
}

GameObject::~GameObject() {
  // Children go first, while this object and its transform still exist.
  m_transform->m_children.clear();
  World* world = World::Current();
  // The world hears of each component while all of them still exist; only then does clear()
  // destroy them, the transform included.
  for (auto& component : m_components)
    if (world) world->OnComponentRemoved(component.get());
  m_components.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
  GameObject* raw = object.get();
  World& world = World::Get();
  if (parent != nullptr) {
    parent->AttachChild(std::move(object));
  } else {
    SceneData* scene = world.RootTargetScene();
    scene->AddRoot(std::move(object));
  }
  return raw;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = m_transform; t != nullptr; t = t->parent())
    if (!t->gameObject()->m_activeSelf) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  // Told after the flag changes, so activeInHierarchy() already gives the new answer.
  if (World* world = World::Current()) world->OnActiveChanged(this);
}

Scene GameObject::scene() const {
  const Transform* root = m_transform->root();
  // Only roots carry m_scene, so the walk up to the root comes first; a root with no scene gives
  // handle 0.
  SceneData* data = root->gameObject()->m_scene;
  return Scene{data ? data->handle() : 0};
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, bool hasUpdate, bool hasLateUpdate) {
  Component* raw = component.get();
  raw->m_gameObject = this;
  raw->m_hasUpdate = hasUpdate;
  raw->m_hasLateUpdate = hasLateUpdate;
  m_components.push_back(std::move(component));
  // The owner and the update flags are set by now, so the world can read them from the component.
  if (World* world = World::Current()) world->OnComponentAdded(raw);
  return raw;
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
  Transform* old = m_transform;
  transform->m_gameObject = this;
  transform->AdoptFrom(*old);
  m_transform = transform.get();
  World* world = World::Current();
  // The old transform is still alive here; the assignment to m_components[0] below destroys it, so
  // this report has to come first.
  if (world) world->OnComponentRemoved(old);
  m_components[0] = std::move(transform);
  if (world) world->OnComponentAdded(m_transform);
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
  World* world = World::Current();
  if (world == nullptr || nameOrPath.empty()) return nullptr;
  std::string first = nameOrPath.substr(0, nameOrPath.find('/'));
  // "Canvas/Panel/Button" splits into "Canvas" and "Panel/Button"; "Canvas" and "Canvas/" both
  // leave rest empty and so count as bare names.
  std::string rest = nameOrPath.size() > first.size() ? nameOrPath.substr(first.size() + 1) : std::string();
  for (GameObject* root : world->AllRoots()) {
    if (root->name() == first) {
      Transform* found = rest.empty() ? root->transform() : root->transform()->Find(rest);
      // An inactive match does not end the search; a later root of the same name may still answer.
      if (found && found->gameObject()->activeInHierarchy()) return found->gameObject();
    }
    if (rest.empty()) {
      // A bare name matches at any depth.
      std::vector<Transform*> stack{root->transform()};
      while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject()->name() == first && t->gameObject()->activeInHierarchy()) return t->gameObject();
        // Children are pushed last to first so that the first child is popped first: the walk is
        // depth first, in sibling order.
        for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
      }
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  World* world = World::Current();
  if (world == nullptr) return nullptr;
  for (GameObject* root : world->AllRoots()) {
    std::vector<Transform*> stack{root->transform()};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      if (t->gameObject()->CompareTag(tag) && t->gameObject()->activeInHierarchy()) return t->gameObject();
      for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
  }
  return nullptr;
}

}  // namespace engine
