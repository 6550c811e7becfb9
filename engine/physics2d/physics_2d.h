#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class Transform;
class World;

struct RaycastHit2D {
  Collider2D* collider = nullptr;  // not owning; valid within the frame it was answered
  Vector2 point;                   // where the ray first touches the shape
  float distance = 0.f;            // from the origin along the ray
  float fraction = 0.f;            // distance over the ray's length (0 for a zero-length ray)
  explicit operator bool() const { return collider != nullptr; }
  Transform* transform() const;
};

// Point and ray queries over the current world's colliders.
//
// Front-most rule, so a query answers what the player sees on top: a collider is in front of
// another when its renderer (one on the same object, else the first in its children) is in
// a later sorting layer, else has a higher order in layer, else the collider's object is
// nearer the camera (smaller world z), else it was created later. An object without a
// renderer sorts as order 0 of the Default layer.
class Physics2D {
 public:
  static constexpr int AllLayers = ~0;

  // The front-most collider containing the point whose object's layer is in the mask; null when none.
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = AllLayers);
  // Every collider containing the point, front-most first.
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = AllLayers);
  // A ray from `origin` along `direction` for `distance`. A zero direction or distance is a
  // point query at the origin. Otherwise the first collider along the ray, front-most on ties.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction = {}, float distance = 0.f,
                              int layerMask = AllLayers);

  // True when `a` is drawn in front of `b` by the rule above.
  static bool IsInFront(const Collider2D& a, const Collider2D& b);
  // Colliders the current world can find.
  static size_t colliderCount();

 private:
  friend class Collider2D;
  static void Register(World& world, Collider2D* collider);
  static void Unregister(World& world, Collider2D* collider);
};

}  // namespace engine
