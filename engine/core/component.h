#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Coroutine;
class Routine;

// Something attached to a game object.
//
// Lifecycle contract (the engine calls these; never call them yourself):
// - Awake: once, when the object is first active in the hierarchy (even if the component is disabled).
// - OnEnable: each time the component becomes enabled while its object is active in the hierarchy.
// - Start: once, before the first Update, in the frame's update phase; a component enabled
//   during the update phase starts next frame.
// - Update / LateUpdate: every frame while enabled and active, after Start.
// - OnDisable: when it stops being enabled-and-active, and before OnDestroy.
// - OnDestroy: once, when the component or its object is destroyed, only if Awake ran.
// - OnApplicationPause / OnApplicationFocus / OnApplicationQuit: application events, for
//   enabled components of active objects.
// A hook that throws is logged as an exception and the frame goes on.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return m_gameObject; }  // not owning
  Transform* transform() const;
  const std::string& name() const;
  bool CompareTag(const std::string& tag) const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Enabled flag; plain components are always enabled, behaviours can be switched.
  bool isEnabled() const { return m_enabled; }
  // Enabled, and the object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}

 protected:
  void SetEnabledInternal(bool enabled);

 private:
  friend class World;
  friend class GameObject;
  friend class RoutineScheduler;
  int m_routineCount = 0;        // routines this component owns
  GameObject* m_gameObject = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_live = false;           // OnEnable ran and OnDisable has not
  bool m_hasUpdate = false;      // overrides Update
  bool m_hasLateUpdate = false;  // overrides LateUpdate
  int m_updateSlot = -1;         // index in the world's update list, -1 when absent
  int m_lateUpdateSlot = -1;
};

// A component that can be switched on and off, and can run routines.
class Behaviour : public Component {
 public:
  bool enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { SetEnabledInternal(enabled); }

  // Runs the routine at once up to its first wait; it then steps in the frame's routine
  // phase. It ends when this object is destroyed or deactivated, or when stopped.
  // Refused (logged, answers an empty handle) while the object is inactive.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& routine);
  void StopAllCoroutines();
};

}  // namespace engine
