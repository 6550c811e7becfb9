#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class SceneData;
struct Scene;

// Layers by name; "Default" is 0 and "UI" is 5, as the game's content expects.
namespace LayerMask {
int NameToLayer(const std::string& name);
std::string LayerToName(int layer);
int GetMask(std::initializer_list<const char*> names);
}  // namespace LayerMask

// A node of a scene: a name, an active flag, a layer, a tag, one transform and components.
// Owned by its parent's transform, or by its scene when it is a root.
class GameObject final : public Object {
 public:
  // Creates an object under `parent`, or as a root of the scene being built (inside a scene
  // factory or template) or else of the active scene.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  ~GameObject() override;

  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& tag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return m_tag == tag; }
  int layer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }

  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform* transform() const { return m_transform; }
  Scene scene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  // Finds an active object by name or by a path of names ("Canvas/Panel/Button") across
  // the loaded scenes; null when none.
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);

 private:
  friend class World;
  friend class Transform;
  friend class SceneData;
  explicit GameObject(std::string name);

  Component* AttachComponent(std::unique_ptr<Component> component, bool hasUpdate, bool hasLateUpdate);
  void ReplaceTransform(std::unique_ptr<Transform> transform);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  Transform* m_transform = nullptr;     // owned by m_components[0]
  SceneData* m_scene = nullptr;         // set on roots only; not owning
  std::vector<std::unique_ptr<Component>> m_components;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  if constexpr (std::is_base_of_v<Transform, T>) {
    // A specialised transform (such as a rect transform) takes the place of the plain one.
    ReplaceTransform(std::move(component));
    return raw;
  } else {
    constexpr bool hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    constexpr bool hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    AttachComponent(std::move(component), hasUpdate, hasLateUpdate);
    return raw;
  }
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : m_components)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (int i = 0; i < m_transform->childCount(); ++i)
    m_transform->GetChild(i)->gameObject()->CollectInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (int i = 0; i < m_transform->childCount(); ++i)
    if (T* found = m_transform->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = m_transform; t != nullptr; t = t->parent())
    if (T* found = t->gameObject()->GetComponent<T>()) return found;
  return nullptr;
}

template <class T> T* Component::GetComponent() const { return m_gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return m_gameObject->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return m_gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
