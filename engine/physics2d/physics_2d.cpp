/*
 * Answers point and ray queries by walking the flat list of colliders registered for the current
 * world. Each entry caches its placed shape with the local transform and shape values it was built
 * from, and a query rebuilds the shape when any of those differ. Layer masks are tested first,
 * then geometry, and IsInFront settles which of several hits wins. Colliders enter and leave
 * through Register and Unregister, which keep each collider's stored slot equal to its place in
 * the list.
 */
#include "engine/physics2d/physics_2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/collider_shape.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

// A registered collider with its shape placed in the world. Queries check the cached local
// values up the transform chain instead of recomputing the world map: the comparison costs
// far less than the trigonometry of Transform::localToWorld. Entries sit side by side so a
// query streams through them.
struct Entry {
  static constexpr int MaxLevels = 4;  // deeper chains are placed afresh on every query

  Collider2D* collider = nullptr;      // not owning
  const GameObject* object = nullptr;  // not owning
  int depth = 0;             // levels cached; 0: place afresh
  const Transform* chain[MaxLevels] = {};
  float values[MaxLevels][6] = {};  // position x, y, z; z angle; scale x, y
  float shapeValues[4] = {};        // offset x, y; size x, y or radius
  PlacedShape placed;
};

using Registry = std::vector<Entry>;

std::map<const World*, Registry>& Registries() {
  static std::map<const World*, Registry> registries;
  return registries;
}

Registry* RegistryOf(const World* world) {
  auto& registries = Registries();
  auto it = registries.find(world);
  return it == registries.end() ? nullptr : &it->second;
}

void LocalValues(const Transform* t, float* out) {
  Vector3 p = t->localPosition();
  Vector3 s = t->localScale();
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
  out[3] = t->localEulerAngles().z;
  out[4] = s.x;
  out[5] = s.y;
}

void ShapeValues(const Collider2D& c, float* out) {
  out[0] = c.offset.x;
  out[1] = c.offset.y;
  if (c.shape() == Collider2D::Shape::Box) {
    const auto& box = static_cast<const BoxCollider2D&>(c);
    out[2] = box.size.x;
    out[3] = box.size.y;
  } else {
    out[2] = static_cast<const CircleCollider2D&>(c).radius;
    out[3] = 0.f;
  }
}

// Bitwise comparisons: a NaN or a signed zero only costs a rebuild.
const PlacedShape& Placed(Entry& e) {
  float shapeNow[4];
  ShapeValues(*e.collider, shapeNow);
  // A depth of 0 marks an entry not yet placed or too deep to cache, so it goes straight to the
  // rebuild.
  bool same = e.depth > 0 && std::memcmp(shapeNow, e.shapeValues, sizeof shapeNow) == 0;
  const Transform* t = e.object->transform();
  for (int i = 0; same && i < e.depth; ++i) {
    // Comparing the pointers as well as the values catches a change of parent, even when the new
    // parent has the same local values.
    if (e.chain[i] != t) {
      same = false;
      break;
    }
    float now[6];
    LocalValues(t, now);
    same = std::memcmp(now, e.values[i], sizeof now) == 0;
    t = t->parent();
  }
  // A non-null t here means the chain now goes on past the cached levels, for instance when the
  // old root was given a parent, so the cached shape is stale though every cached level matched.
  if (same && t == nullptr) return e.placed;

  const Transform* own = e.object->transform();
  e.depth = 0;
  for (t = own; t != nullptr; t = t->parent()) {
    // A fifth level does not fit the cache. Going back to depth 0 makes the next query rebuild
    // too, since a change in an uncached ancestor would go unnoticed.
    if (e.depth == Entry::MaxLevels) {
      e.depth = 0;
      break;
    }
    e.chain[e.depth] = t;
    LocalValues(t, e.values[e.depth]);
    ++e.depth;
  }
  std::memcpy(e.shapeValues, shapeNow, sizeof shapeNow);
  e.placed = PlacedShape::Of(*e.collider, own->localToWorld());
  return e.placed;
}

bool InMask(const Entry& e, int layerMask) {
  // This shortcut also admits layers outside 0..31, which the bit test below rejects.
  if (layerMask == Physics2D::AllLayers) return true;
  int layer = e.object->layer();
  // Bit n of the mask admits layer n: a mask of 5 has bits 0 and 2 set and so admits layers 0 and
  // 2. The range check keeps the shift defined.
  return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

struct DrawRank {
  int layerValue = 0;
  int order = 0;
};

DrawRank RankOf(const Collider2D& c) {
  const GameObject* object = c.gameObject();
  const Renderer* renderer = object->GetComponent<Renderer>();
  if (renderer == nullptr) renderer = object->GetComponentInChildren<Renderer>();
  if (renderer == nullptr) return {SortingLayer::GetLayerValue(0), 0};
  return {SortingLayer::GetLayerValue(renderer->sortingLayerID), renderer->sortingOrder};
}

}  // namespace

Transform* RaycastHit2D::transform() const { return collider ? collider->transform() : nullptr; }

void Physics2D::Register(World& world, Collider2D* collider) {
  Registry& registry = Registries()[&world];
  collider->m_registeredIn = &world;
  // The size before push_back is the slot the new entry will take.
  collider->m_registryIndex = registry.size();
  Entry entry;
  entry.collider = collider;
  entry.object = collider->gameObject();
  registry.push_back(entry);
}

void Physics2D::Unregister(World& world, Collider2D* collider) {
  // Cleared before the early returns, so the collider counts as unregistered on each path and can
  // be registered again.
  collider->m_registeredIn = nullptr;
  auto& registries = Registries();
  auto it = registries.find(&world);
  if (it == registries.end()) return;
  Registry& registry = it->second;
  size_t index = collider->m_registryIndex;
  if (index >= registry.size() || registry[index].collider != collider) return;
  // Registry order carries no meaning (ties go by creation order), so the last entry moves in.
  if (index + 1 != registry.size()) {
    // With three entries, removing slot 0 copies entry 2 into it and sets that collider's index to
    // 0. Without the index update, its own removal would later look in the wrong slot.
    registry[index] = registry.back();
    registry[index].collider->m_registryIndex = index;
  }
  registry.pop_back();
  // Erasing the map entry ends the life of `registry`, so nothing may use that reference
  // afterwards.
  if (registry.empty()) registries.erase(it);
}

size_t Physics2D::colliderCount() {
  Registry* registry = RegistryOf(World::Current());
  return registry ? registry->size() : 0;
}

bool Physics2D::IsInFront(const Collider2D& a, const Collider2D& b) {
  DrawRank ra = RankOf(a);
  DrawRank rb = RankOf(b);
  if (ra.layerValue != rb.layerValue) return ra.layerValue > rb.layerValue;
  if (ra.order != rb.order) return ra.order > rb.order;
  float za = a.worldZ();
  float zb = b.worldZ();
  if (za != zb) return za < zb;
  // Constructors hand out increasing creation numbers, so two different colliders do not tie here.
  // OverlapPointAll relies on this for the strict ordering std::sort needs.
  return a.creationOrder() > b.creationOrder();
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  Registry* registry = RegistryOf(World::Current());
  if (registry == nullptr) return nullptr;
  Collider2D* best = nullptr;
  for (Entry& e : *registry) {
    // The order of tests matters for cost: the mask is cheapest, and IsInFront, which looks up
    // renderers, runs only for colliders that contain the point.
    if (!InMask(e, layerMask) || !Placed(e).Contains(point)) continue;
    if (best == nullptr || IsInFront(*e.collider, *best)) best = e.collider;
  }
  return best;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
  std::vector<Collider2D*> hits;
  Registry* registry = RegistryOf(World::Current());
  if (registry == nullptr) return hits;
  for (Entry& e : *registry)
    if (InMask(e, layerMask) && Placed(e).Contains(point)) hits.push_back(e.collider);
  std::sort(hits.begin(), hits.end(), [](const Collider2D* a, const Collider2D* b) { return IsInFront(*a, *b); });
  return hits;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  RaycastHit2D hit;
  float length = direction.magnitude();
  // Written as a negation so that a NaN distance also becomes a point query, along with zero and
  // negative ones. On this path, point is the origin even when nothing is hit, and distance and
  // fraction stay 0.
  if (length == 0.f || !(distance > 0.f)) {
    hit.collider = OverlapPoint(origin, layerMask);
    hit.point = origin;
    return hit;
  }
  Registry* registry = RegistryOf(World::Current());
  if (registry == nullptr) return hit;
  // An endless ray is clipped to a length far beyond any stage.
  if (!std::isfinite(distance)) distance = 1e6f;
  // Dividing by the length makes distance count in world units whatever the direction's size:
  // direction (0, 2) and distance 5 from the origin end at (0, 5).
  Vector2 end = origin + direction / length * distance;
  // Starts above the largest possible fraction, 1, so the first hit is taken by the less-than test
  // and hit.collider is set before a tie dereferences it.
  float bestFraction = 2.f;
  for (Entry& e : *registry) {
    if (!InMask(e, layerMask)) continue;
    auto fraction = Placed(e).Segment(origin, end);
    if (!fraction) continue;
    if (*fraction < bestFraction || (*fraction == bestFraction && IsInFront(*e.collider, *hit.collider))) {
      bestFraction = *fraction;
      hit.collider = e.collider;
    }
  }
  if (hit.collider != nullptr) {
    hit.fraction = bestFraction;
    hit.distance = bestFraction * distance;
    hit.point = Vector2::Lerp(origin, end, bestFraction);
  }
  return hit;
}

}  // namespace engine
