#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {

class Template;
class Transform;

// Components on a pooled object (its root or below) that want to know when it is taken
// from the pool and given back.
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  // After the object is active in its container, new or reused.
  virtual void OnSpawn() {}
  // Before it is deactivated on its way back into the pool.
  virtual void OnDespawn() {}
};

// Reuses list cells (and other short-lived objects) instead of building and destroying
// them. Spawn takes a cell given back earlier (the longest waiting first) or builds a new
// one from the template or prototype; Return deactivates a cell where it is, to be reused.
// A reused cell is moved into the container asked for (keeping its local position) and
// becomes its last child; the reset hook runs on it before it is activated again. Cells destroyed by others (with their
// container, say) are simply forgotten.
class ObjectPool : public Behaviour {
 public:
  using Factory = std::function<GameObject*(Transform* parent)>;

  ObjectPool();
  ~ObjectPool() override;

  void SetTemplate(std::shared_ptr<Template> source) { m_template = std::move(source); }
  // Builds new cells with a factory instead of a registered template.
  void SetPrototype(Factory factory);
  // Runs on a returned cell when it is taken again, while it is still inactive.
  std::function<void(GameObject& cell)> onReuse;

  // A cell under `container` (null: a root), active; null when the pool has nothing to
  // build from (logged).
  GameObject* Spawn(Transform* container);
  // The component T on a spawned cell's root (null when it has none).
  template <class T>
  T* Spawn(Transform* container) {
    GameObject* cell = Spawn(container);
    return cell != nullptr ? cell->template GetComponent<T>() : nullptr;
  }
  // Gives a spawned cell back; false (logged) when it is not out of this pool.
  bool Return(GameObject* cell);
  void ReturnAll();
  // Cells out of the pool, and cells waiting in it.
  int activeCount() const;
  int pooledCount() const;
  bool Owns(const GameObject* cell) const;

  // The pool a cell is out of; null when none.
  static ObjectPool* PoolOf(const GameObject* cell);
  // Gives every cell of every pool back, as a screen does when it closes.
  static void ReturnAllPools();

  void OnDestroy() override;

 private:
  void Prune();

  std::shared_ptr<Template> m_template;
  std::vector<Ref<GameObject>> m_active;
  std::vector<Ref<GameObject>> m_pooled;
};

}  // namespace engine
