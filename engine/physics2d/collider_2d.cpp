/*
 * Places collider shapes in the world and tests points and segments against them. A collider's own
 * tests build a PlacedShape from the current transform on each call and ask it for the answer.
 * Circles are tested in world space, while boxes pull the query into their local frame, where they
 * are axis-aligned. Enabling and disabling put the collider in and out of the Physics2D registry
 * of the world it was enabled in.
 */
#include "engine/physics2d/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics2d/collider_shape.h"
#include "engine/physics2d/physics_2d.h"

namespace engine {

namespace {

uint64_t g_nextCreationOrder = 1;

Vector2 Apply(const Transform::Affine& m, Vector2 p) { return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty}; }

// Liang–Barsky clip of the segment p + t·d (t in 0..1) against an axis-aligned box.
std::optional<float> ClipToBox(Vector2 p, Vector2 d, Vector2 lo, Vector2 hi) {
  // The part of the segment inside the box is enter..exit, narrowed axis by axis; it is empty once
  // enter passes exit. On x, a segment from -2 to 2 against -1..1 gives t0 = 0.25 and t1 = 0.75,
  // so the answer is 0.25. A start inside the box keeps enter at 0.
  float enter = 0.f;
  float exit = 1.f;
  const float start[2] = {p.x, p.y};
  const float dir[2] = {d.x, d.y};
  const float mins[2] = {lo.x, lo.y};
  const float maxs[2] = {hi.x, hi.y};
  for (int axis = 0; axis < 2; ++axis) {
    // A segment parallel to this axis cannot be divided by its direction: it either lies within
    // the slab all along or misses.
    if (dir[axis] == 0.f) {
      if (start[axis] < mins[axis] || start[axis] > maxs[axis]) return std::nullopt;
      continue;
    }
    float t0 = (mins[axis] - start[axis]) / dir[axis];
    float t1 = (maxs[axis] - start[axis]) / dir[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return std::nullopt;
  }
  return enter;
}

}  // namespace

PlacedShape PlacedShape::Of(const Collider2D& collider, const Transform::Affine& m) {
  PlacedShape placed;
  if (collider.shape() == Collider2D::Shape::Circle) {
    const auto& circle = static_cast<const CircleCollider2D&>(collider);
    placed.circle = true;
    placed.center = Apply(m, circle.offset);
    // The lengths of the map's two columns are the world scales without their signs. Scales of 2
    // and -3 turn a radius of 0.5 into 1.5.
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    placed.radius = circle.radius * std::max(sx, sy);
    return placed;
  }
  const auto& box = static_cast<const BoxCollider2D&>(collider);
  placed.inverse = m.Inverse();
  placed.center = box.offset;
  placed.half = {std::fabs(box.size.x) * 0.5f, std::fabs(box.size.y) * 0.5f};
  return placed;
}

std::optional<float> PlacedShape::Segment(Vector2 from, Vector2 to) const {
  if (!circle) {
    // The map is affine, so fractions along the segment are the same in the local frame.
    Vector2 a = Apply(inverse, from);
    Vector2 b = Apply(inverse, to);
    return ClipToBox(a, b - a, center - half, center + half);
  }
  Vector2 f = from - center;
  Vector2 d = to - from;
  float cc = f.x * f.x + f.y * f.y - radius * radius;
  // A start inside or on the circle answers 0 at once, which also leaves only outside starts for
  // the quadratic below.
  if (cc <= 0.f) return 0.f;
  float aa = d.x * d.x + d.y * d.y;
  if (aa == 0.f) return std::nullopt;
  float bb = 2.f * (f.x * d.x + f.y * d.y);
  float disc = bb * bb - 4.f * aa * cc;
  if (disc < 0.f) return std::nullopt;
  // The smaller root is the entry point. From (-2, 0) to (2, 0) against a unit circle at the
  // origin, aa = 16, bb = -16, cc = 3 and disc = 64, so t = (16 - 8) / 32 = 0.25.
  float t = (-bb - std::sqrt(disc)) / (2.f * aa);
  if (t < 0.f || t > 1.f) return std::nullopt;
  return t;
}

Collider2D::Collider2D(Shape shape) : m_shape(shape), m_creationOrder(g_nextCreationOrder++) {}

Collider2D::~Collider2D() {
  if (m_registeredIn != nullptr) Physics2D::Unregister(*m_registeredIn, this);
}

void Collider2D::OnEnable() {
  if (m_registeredIn != nullptr) return;
  if (World* world = World::Current()) Physics2D::Register(*world, this);
}

void Collider2D::OnDisable() {
  // Uses the remembered world rather than the current one, which may have changed since OnEnable.
  if (m_registeredIn != nullptr) Physics2D::Unregister(*m_registeredIn, this);
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
  return PlacedShape::Of(*this, transform()->localToWorld()).Contains(worldPoint);
}

std::optional<float> Collider2D::IntersectSegment(Vector2 from, Vector2 to) const {
  return PlacedShape::Of(*this, transform()->localToWorld()).Segment(from, to);
}

float Collider2D::worldZ() const { return transform()->position().z; }

Vector2 CircleCollider2D::worldCenter() const { return PlacedShape::Of(*this, transform()->localToWorld()).center; }

float CircleCollider2D::worldRadius() const { return PlacedShape::Of(*this, transform()->localToWorld()).radius; }

}  // namespace engine
