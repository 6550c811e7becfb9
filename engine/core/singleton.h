#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace engine {

// A process-wide service object: made on first use from the template named T::kTemplate
// (or, without such a template, a plain object of that name), moved to the scene root and
// kept across scene loads.
// A second copy disables itself and destroys its own object, and does nothing else.
//
//   class AudioManager : public Singleton<AudioManager> {
//    public:
//     static constexpr const char* kTemplate = "AudioManager";
//    protected:
//     void OnSingletonAwake() override { ... }
//   };
template <class T>
class Singleton : public Behaviour {
 public:
  static T* Instance() {
    if (T* existing = s_instance.Get()) return existing;
    Resources& resources = World::Get().resources();
    GameObject* root = nullptr;
    if (resources.HasTemplate(T::kTemplate)) {
      root = engine::Instantiate(Resources::Load<Template>(T::kTemplate));
      if (root) root->SetName(T::kTemplate);
    }
    if (s_instance.Get() == nullptr) {
      if (root == nullptr || root->GetComponentInChildren<T>(true) == nullptr) {
        GameObject* object = GameObject::Create(T::kTemplate);
        object->AddComponent<T>();
      }
    }
    return s_instance.Get();
  }
  static T* InstanceIfExists() { return s_instance.Get(); }
  bool isDuplicate() const { return m_duplicate; }

  void Awake() final {
    if (T* existing = s_instance.Get(); existing != nullptr && existing != this) {
      m_duplicate = true;
      SetEnabled(false);
      engine::Destroy(gameObject());
      return;
    }
    s_instance = static_cast<T*>(this);
    // Only the object itself survives scene loads, never the tree it was made under.
    if (transform()->parent() != nullptr) transform()->SetParent(nullptr);
    engine::DontDestroyOnLoad(gameObject());
    OnSingletonAwake();
  }

 protected:
  virtual void OnSingletonAwake() {}

 private:
  static inline Ref<T> s_instance;
  bool m_duplicate = false;
};

}  // namespace engine
