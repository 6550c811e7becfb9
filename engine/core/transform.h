#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;

// Position, rotation and scale of an object, and its place in the hierarchy. Rotation is
// kept as Euler angles in degrees; the 2D world uses the z angle (x and y are kept for
// callers but do not turn what is drawn). The transform owns its children's objects.
class Transform : public Component {
 public:
  Transform();
  ~Transform() override;

  Transform* parent() const { return m_parent; }  // not owning
  // Moves this object under `parent` (null: a root of its scene). With worldPositionStays
  // the world position, rotation and scale are kept; otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;

  int childCount() const { return static_cast<int>(m_children.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A descendant by name or by a path of names ("Panel/Button"); inactive objects included.
  Transform* Find(std::string_view path) const;

  Vector3 localPosition() const { return m_localPosition; }
  void SetLocalPosition(Vector3 p) { m_localPosition = p; }
  Vector3 localEulerAngles() const { return m_localEuler; }
  void SetLocalEulerAngles(Vector3 e) { m_localEuler = e; }
  Vector3 localScale() const { return m_localScale; }
  void SetLocalScale(Vector3 s) { m_localScale = s; }

  Vector3 position() const;
  void SetPosition(Vector3 worldPosition);
  // World Euler angles; z is read back in 0..360.
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 worldEuler);
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 localPoint) const;
  Vector3 InverseTransformPoint(Vector3 worldPoint) const;
  Vector3 TransformVector(Vector3 localVector) const;
  Vector3 InverseTransformVector(Vector3 worldVector) const;

  // 2D affine map from local to world: x' = a x + c y + tx, y' = b x + d y + ty; z adds up.
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    Vector3 Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    Affine Then(const Affine& outer) const;  // outer ∘ this
    Affine Inverse() const;
  };
  Affine localToWorld() const;
  Affine localMatrix() const;

 protected:
  // A specialised transform copies the hierarchy and local values of the one it replaces.
  virtual void AdoptFrom(Transform& old);

 private:
  friend class GameObject;
  friend class World;
  friend class SceneData;

  std::unique_ptr<GameObject> DetachChild(GameObject* child);
  void AttachChild(std::unique_ptr<GameObject> child, int index = -1);

  Transform* m_parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> m_children;
  Vector3 m_localPosition;
  Vector3 m_localEuler;
  Vector3 m_localScale = Vector3::one();
};

}  // namespace engine
