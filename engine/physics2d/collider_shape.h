#pragma once

#include <optional>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

class Collider2D;

// A collider's shape placed in the world, ready for point and segment tests. Physics2D keeps
// one per registered collider and rebuilds it only when the collider or a transform up its
// chain changed.
struct PlacedShape {
  bool circle = false;
  // Box: world-to-local map, centre and half size in local units.
  Transform::Affine inverse;
  Vector2 center;
  Vector2 half;
  // Circle: world centre and radius.
  float radius = 0.f;

  static PlacedShape Of(const Collider2D& collider, const Transform::Affine& localToWorld);

  bool Contains(Vector2 p) const {
    if (circle) {
      Vector2 d = p - center;
      return d.x * d.x + d.y * d.y <= radius * radius;
    }
    float x = inverse.a * p.x + inverse.c * p.y + inverse.tx - center.x;
    float y = inverse.b * p.x + inverse.d * p.y + inverse.ty - center.y;
    return (x < 0 ? -x : x) <= half.x && (y < 0 ? -y : y) <= half.y;
  }
  std::optional<float> Segment(Vector2 from, Vector2 to) const;
};

}  // namespace engine
