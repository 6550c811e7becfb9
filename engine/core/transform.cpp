/*
 * Works out world placement by walking the parent chain on every call, and moves objects between
 * parents and scene roots. No world value is cached, so a local change shows at once in all
 * descendants, at a cost that grows with depth. Points go through a 2D affine matrix, while world
 * angles are summed and world scales multiplied axis by axis. An object is owned either by its
 * parent's child list or by a scene's root list, and reparenting hands that ownership over.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

Transform::Transform() = default;
Transform::~Transform() = default;

// Applies this map first and `o` second. A move by (1, 0) followed by a scale of 2 gives tx = 2;
// the other order would give 1.
Transform::Affine Transform::Affine::Then(const Affine& o) const {
  Affine r;
  r.a = o.a * a + o.c * b;
  r.b = o.b * a + o.d * b;
  r.c = o.a * c + o.c * d;
  r.d = o.b * c + o.d * d;
  r.tx = o.a * tx + o.c * ty + o.tx;
  r.ty = o.b * tx + o.d * ty + o.ty;
  r.tz = tz + o.tz;
  return r;
}

Transform::Affine Transform::Affine::Inverse() const {
  float det = a * d - b * c;
  Affine r;
  if (std::fabs(det) < 1e-12f) {
    // A zero scale collapses everything; answer a translation-only inverse.
    r.tx = -tx;
    r.ty = -ty;
    r.tz = -tz;
    return r;
  }
  float inv = 1.f / det;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  // Uses the entries already inverted above. With a = d = 2 and tx = 6, r.a is 0.5 and r.tx is -3,
  // so world x = 8 maps back to 1.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  r.tz = -tz;
  return r;
}

// Scales first, then turns about z, then moves. At 90 degrees with scale (2, 1), the local point
// (1, 0) lands at (0, 2) from the object's position.
Transform::Affine Transform::localMatrix() const {
  float radians = m_localEuler.z * Mathf::Deg2Rad;
  float cs = std::cos(radians);
  float sn = std::sin(radians);
  Affine m;
  m.a = cs * m_localScale.x;
  m.b = sn * m_localScale.x;
  m.c = -sn * m_localScale.y;
  m.d = cs * m_localScale.y;
  m.tx = m_localPosition.x;
  m.ty = m_localPosition.y;
  m.tz = m_localPosition.z;
  return m;
}

Transform::Affine Transform::localToWorld() const {
  Affine m = localMatrix();
  for (const Transform* p = m_parent; p != nullptr; p = p->m_parent) m = m.Then(p->localMatrix());
  return m;
}

// The local position is in the parent's space, so the object's own rotation and scale play no
// part.
Vector3 Transform::position() const {
  return m_parent ? m_parent->localToWorld().Apply(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 worldPosition) {
  m_localPosition = m_parent ? m_parent->localToWorld().Inverse().Apply(worldPosition) : worldPosition;
}

// An object at 350 degrees under a parent at 20 reads back as 10.
Vector3 Transform::eulerAngles() const {
  Vector3 e = m_localEuler;
  for (const Transform* p = m_parent; p != nullptr; p = p->m_parent) {
    e.x += p->m_localEuler.x;
    e.y += p->m_localEuler.y;
    e.z += p->m_localEuler.z;
  }
  return {Mathf::Repeat360(e.x), Mathf::Repeat360(e.y), Mathf::Repeat360(e.z)};
}

void Transform::SetEulerAngles(Vector3 worldEuler) {
  Vector3 parentEuler = m_parent ? m_parent->eulerAngles() : Vector3{};
  // The difference is stored unwrapped: world 10 under a parent at 350 is kept as -340.
  m_localEuler = worldEuler - parentEuler;
}

// Rotation between levels is ignored, so under a turned parent with uneven scale this can differ
// from the stretch in localToWorld().
Vector3 Transform::lossyScale() const {
  Vector3 s = m_localScale;
  for (const Transform* p = m_parent; p != nullptr; p = p->m_parent) {
    s.x *= p->m_localScale.x;
    s.y *= p->m_localScale.y;
    s.z *= p->m_localScale.z;
  }
  return s;
}

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorld().Apply(p); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return localToWorld().Inverse().Apply(p); }

// A vector has no place, so tx, ty and tz are left out.
Vector3 Transform::TransformVector(Vector3 v) const {
  Affine m = localToWorld();
  return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y, v.z};
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  Affine m = localToWorld().Inverse();
  return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y, v.z};
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return const_cast<Transform*>(t);
}

// The walk starts at this transform, so it counts as its own child. SetParent relies on that to
// refuse an object as its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->m_parent)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds: " + std::to_string(index) + " of " + std::to_string(childCount()) +
                    " under '" + name() + "'");
    return nullptr;
  }
  return m_children[index]->transform();
}

int Transform::GetSiblingIndex() const {
  if (m_parent) {
    const auto& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
      if (siblings[i].get() == gameObject()) return static_cast<int>(i);
    return 0;
  }
  SceneData* scene = gameObject()->m_scene;
  return scene ? scene->RootIndex(gameObject()) : 0;
}

void Transform::SetSiblingIndex(int index) {
  if (m_parent) {
    auto& siblings = m_parent->m_children;
    int from = GetSiblingIndex();
    // The index is the final place, after removal. Moving A to 2 in [A, B, C] leaves [B, C], then
    // inserts at the end: [B, C, A].
    int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    auto owned = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(owned));
    return;
  }
  if (SceneData* scene = gameObject()->m_scene) {
    auto owned = scene->RemoveRoot(gameObject());
    scene->AddRoot(std::move(owned), std::max(0, index));
  }
}

void Transform::SetAsLastSibling() {
  int count = m_parent ? m_parent->childCount()
                       : (gameObject()->m_scene ? static_cast<int>(gameObject()->m_scene->roots().size()) : 1);
  SetSiblingIndex(count - 1);
}

// Each part is matched among direct children only, and the first match is followed without going
// back to a later sibling of the same name. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : current->m_children) {
      if (child->name() == part) {
        next = child->transform();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// Hands ownership to the caller; dropping the result destroys the child. Null means it was not
// found here.
std::unique_ptr<GameObject> Transform::DetachChild(GameObject* child) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() == child) {
      auto owned = std::move(*it);
      m_children.erase(it);
      owned->transform()->m_parent = nullptr;
      return owned;
    }
  }
  return nullptr;
}

void Transform::AttachChild(std::unique_ptr<GameObject> child, int index) {
  child->transform()->m_parent = this;
  // Only roots carry a scene pointer; for a child, SetParent reads it from the root.
  child->m_scene = nullptr;
  if (index < 0 || index >= childCount())
    m_children.push_back(std::move(child));
  else
    m_children.insert(m_children.begin() + index, std::move(child));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  if (parent != nullptr && parent->IsChildOf(this)) {
    Debug::LogError("Cannot parent '" + name() + "' under its own descendant '" + parent->name() + "'");
    return;
  }
  // World values depend on the old chain, so they are read before detaching.
  Vector3 worldPos = position();
  Vector3 worldEuler = eulerAngles();
  Vector3 worldScale = lossyScale();

  GameObject* object = gameObject();
  std::unique_ptr<GameObject> owned;
  SceneData* scene = nullptr;
  if (m_parent) {
    // Read before DetachChild, after which root() would be the object itself.
    scene = root()->gameObject()->m_scene;
    owned = m_parent->DetachChild(object);
  } else {
    scene = object->m_scene;
    owned = scene ? scene->RemoveRoot(object) : nullptr;
  }
  // With no owner to take it from, the object keeps its place and values.
  if (!owned) return;
  if (parent) {
    parent->AttachChild(std::move(owned));
  } else {
    // A detached object stays in the scene it was in.
    if (scene == nullptr) scene = World::Get().RootTargetScene();
    scene->AddRoot(std::move(owned));
  }

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetEulerAngles(worldEuler);
    Vector3 parentScale = m_parent ? m_parent->lossyScale() : Vector3::one();
    // World scale 6 under a parent scale of 2 gives local 3. A parent scale near zero cannot be
    // divided out, so the world scale is used as the local one.
    auto divide = [](float v, float by) { return std::fabs(by) < 1e-12f ? v : v / by; };
    m_localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                    divide(worldScale.z, parentScale.z)};
  }
  // The new parent may differ in active state, so components may have to wake or go dormant.
  if (World* world = World::Current()) world->OnActiveChanged(object);
}

void Transform::AdoptFrom(Transform& old) {
  m_parent = old.m_parent;
  m_children = std::move(old.m_children);
  // Children point at their parent transform, so they must be turned to the new one. The parent's
  // list holds game objects and needs no change.
  for (auto& child : m_children) child->transform()->m_parent = this;
  m_localPosition = old.m_localPosition;
  m_localEuler = old.m_localEuler;
  m_localScale = old.m_localScale;
}

}  // namespace engine
