#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

class World;

// A 2D shape fixed to its object, for point and ray queries (there are no dynamics). Shapes
// live in the object's local frame and follow its world transform, rotation and negative
// scale included. Physics2D finds a collider while it is enabled and its object is active; its
// queries are the fast way to search many colliders (the tests here recompute the world map).
class Collider2D : public Behaviour {
 public:
  enum class Shape { Box, Circle };

  ~Collider2D() override;

  Vector2 offset;  // centre of the shape in the object's local frame

  Shape shape() const { return m_shape; }
  bool OverlapPoint(Vector2 worldPoint) const;
  // Where the segment from `from` to `to` first touches the shape, as a fraction 0..1 of
  // its length (0 when `from` is inside); nothing when it misses.
  std::optional<float> IntersectSegment(Vector2 from, Vector2 to) const;
  // World z of the object, for front-to-back ordering.
  float worldZ() const;
  uint64_t creationOrder() const { return m_creationOrder; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider2D(Shape shape);

 private:
  friend class Physics2D;
  Shape m_shape;
  uint64_t m_creationOrder;
  World* m_registeredIn = nullptr;  // not owning
  size_t m_registryIndex = 0;       // slot in the registry of m_registeredIn
};

// A rectangle of `size` (local units) centred on `offset`.
class BoxCollider2D : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(Shape::Box) {}

  Vector2 size{1.f, 1.f};
};

// A circle of `radius` centred on `offset`; the radius grows with the larger of the object's
// two world scales, so a circle stays round under non-uniform scale.
class CircleCollider2D : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(Shape::Circle) {}

  float radius = 0.5f;

  Vector2 worldCenter() const;
  float worldRadius() const;
};

}  // namespace engine
