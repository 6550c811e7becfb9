/*
 * Keeps cells in two lists, those handed out and those waiting, and moves them between the two as
 * they are spawned and returned. Spawn prunes dead cells, then reuses a waiting cell or
 * instantiates the template. Return deactivates a cell without reparenting it. Every pool also
 * registers itself in one shared list for as long as it lives, which lets the static methods reach
 * all pools.
 */
#include "engine/ui/object_pool.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// The list is built on the first call, so it exists before the first pool adds itself.
std::vector<ObjectPool*>& LivePools() {
  static std::vector<ObjectPool*> pools;
  return pools;
}

void NotifySpawn(GameObject* cell) {
  for (IPoolable* poolable : cell->GetComponentsInChildren<IPoolable>(true)) poolable->OnSpawn();
}

void NotifyDespawn(GameObject* cell) {
  for (IPoolable* poolable : cell->GetComponentsInChildren<IPoolable>(true)) poolable->OnDespawn();
}

// True as well for an object still reachable but already being destroyed, which must not be handed
// out again.
bool Gone(const Ref<GameObject>& cell) {
  const GameObject* object = cell.Get();
  return object == nullptr || object->IsDestroying();
}

}  // namespace

ObjectPool::ObjectPool() { LivePools().push_back(this); }

ObjectPool::~ObjectPool() { std::erase(LivePools(), this); }

void ObjectPool::SetPrototype(Factory factory) {
  m_template = std::make_shared<Template>("ObjectPool prototype", std::move(factory));
}

void ObjectPool::Prune() {
  std::erase_if(m_active, Gone);
  std::erase_if(m_pooled, Gone);
}

GameObject* ObjectPool::Spawn(Transform* container) {
  Prune();
  if (!m_pooled.empty()) {
    // The front is the cell returned earliest: after A then B come back, A is spawned first.
    GameObject* cell = m_pooled.front().Get();
    m_pooled.erase(m_pooled.begin());
    if (cell->transform()->parent() != container) cell->transform()->SetParent(container, false);
    cell->transform()->SetAsLastSibling();
    if (onReuse) onReuse(*cell);
    // Listed as active before it is activated, so that code run by SetActive or OnSpawn can
    // already Return it.
    m_active.emplace_back(cell);
    cell->SetActive(true);
    NotifySpawn(cell);
    return cell;
  }
  if (!m_template) {
    Debug::LogError("ObjectPool " + name() + ": no template or prototype to build a cell from");
    return nullptr;
  }
  GameObject* cell = Instantiate(m_template.get(), container);
  if (cell == nullptr) {
    Debug::LogError("ObjectPool " + name() + ": template " + m_template->path() + " built nothing");
    return nullptr;
  }
  m_active.emplace_back(cell);
  if (!cell->activeSelf()) cell->SetActive(true);
  NotifySpawn(cell);
  return cell;
}

bool ObjectPool::Return(GameObject* cell) {
  auto it = std::find_if(m_active.begin(), m_active.end(), [cell](const Ref<GameObject>& r) { return r.Get() == cell; });
  // The null test matters even after a match, because the Ref of a destroyed cell can compare
  // equal to null.
  if (cell == nullptr || it == m_active.end()) {
    Debug::LogWarning("ObjectPool " + name() + ": " + (cell != nullptr ? cell->name() : std::string("null")) +
                      " is not out of this pool");
    return false;
  }
  // Off the active list before OnDespawn, so a second Return from there is refused; on the waiting
  // list only at the end, so a Spawn from there cannot pick this cell.
  m_active.erase(it);
  NotifyDespawn(cell);
  cell->SetActive(false);
  m_pooled.emplace_back(cell);
  return true;
}

void ObjectPool::ReturnAll() {
  Prune();
  // Iterates over a copy, since Return erases from m_active.
  const std::vector<Ref<GameObject>> out = m_active;
  for (const Ref<GameObject>& cell : out)
    if (GameObject* object = cell.Get()) Return(object);
}

int ObjectPool::activeCount() const {
  return static_cast<int>(std::count_if(m_active.begin(), m_active.end(), [](const Ref<GameObject>& r) { return !Gone(r); }));
}

int ObjectPool::pooledCount() const {
  return static_cast<int>(std::count_if(m_pooled.begin(), m_pooled.end(), [](const Ref<GameObject>& r) { return !Gone(r); }));
}

bool ObjectPool::Owns(const GameObject* cell) const {
  if (cell == nullptr) return false;
  auto matches = [cell](const Ref<GameObject>& r) { return r.Get() == cell; };
  return std::any_of(m_active.begin(), m_active.end(), matches) || std::any_of(m_pooled.begin(), m_pooled.end(), matches);
}

ObjectPool* ObjectPool::PoolOf(const GameObject* cell) {
  for (ObjectPool* pool : LivePools())
    if (pool->Owns(cell)) return pool;
  return nullptr;
}

void ObjectPool::ReturnAllPools() {
  const std::vector<ObjectPool*> pools = LivePools();
  for (ObjectPool* pool : pools) pool->ReturnAll();
}

void ObjectPool::OnDestroy() {
  // Waiting cells belong to no screen; they go with the pool. Cells still out stay with
  // their containers.
  for (const Ref<GameObject>& cell : m_pooled)
    if (GameObject* object = cell.Get(); object != nullptr && !object->IsDestroying()) Destroy(object);
  m_pooled.clear();
  m_active.clear();
}

}  // namespace engine
