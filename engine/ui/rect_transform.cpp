/*
 * Works out a rectangle from its parent's rectangle and the stored anchors, pivot and size, and
 * rewrites the stored local position when those change. Nothing is cached: a call to rect() walks
 * up through the parent rects. The setters here all end in SetAll, which records the anchored
 * positions of dependent children before it touches the fields and restores them afterwards.
 * Screen points pass through a world point and a local point to the containment test, and a
 * failure at one step makes the later ones return false.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/layout_rebuilder.h"

namespace engine {

namespace {

// With equal anchors the parent's size drops out of rect(), so only a rect with differing anchors
// changes size along with its parent.
bool Stretches(const RectTransform& rect) {
  return rect.anchorMin().x != rect.anchorMax().x || rect.anchorMin().y != rect.anchorMax().y;
}

float& AxisValue(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

Rect RectTransform::parentRect() const {
  if (const auto* parentRect = dynamic_cast<const RectTransform*>(parent())) return parentRect->rect();
  return Rect{};
}

// With a parent at x -200, 400 wide, and anchors 0.25 and 0.75, pivot 0 gives -100 and pivot 1
// gives 100.
Vector2 RectTransform::AnchorReference(const Rect& p) const {
  return {p.x + p.width * (m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x),
          p.y + p.height * (m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y)};
}

Rect RectTransform::rect() const {
  const Rect p = parentRect();
  // A parent 400 wide, anchors 0 and 1 and a sizeDelta of -20 give 380; with pivot 0.5 the rect
  // then starts at x -190.
  const float w = p.width * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x;
  const float h = p.height * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y;
  return Rect{-m_pivot.x * w, -m_pivot.y * h, w, h};
}

Vector2 RectTransform::anchoredPosition() const {
  const Vector3 p = localPosition();
  return Vector2{p.x, p.y} - AnchorReference(parentRect());
}

// Descends only through stretching children, because the rect of any other child stays the same
// and so do the references of what lies below it. A child that is no RectTransform is skipped with
// its subtree: rects directly under it see an empty parent rect whatever happens here.
void RectTransform::SaveDependents(std::vector<Saved>& out) const {
  for (int i = 0; i < childCount(); ++i) {
    auto* child = dynamic_cast<RectTransform*>(GetChild(i));
    if (child == nullptr) continue;
    out.push_back({child, child->anchoredPosition()});
    if (Stretches(*child)) child->SaveDependents(out);
  }
}

// Must run once the new fields are in place, as the reference points are computed afresh from the
// changed rects. The z of each local position is kept.
void RectTransform::Restore(const std::vector<Saved>& saved) {
  for (const Saved& s : saved) {
    const Vector2 reference = s.rect->AnchorReference(s.rect->parentRect());
    const Vector3 p = s.rect->localPosition();
    s.rect->SetLocalPosition({reference.x + s.anchoredPosition.x, reference.y + s.anchoredPosition.y, p.z});
  }
}

void RectTransform::SetAll(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta, Vector2 anchored) {
  const bool rectChanges =
      anchorMin != m_anchorMin || anchorMax != m_anchorMax || pivot != m_pivot || sizeDelta != m_sizeDelta;
  if (!rectChanges && anchored == anchoredPosition()) return;
  std::vector<Saved> saved;
  // Has to come before the assignments below, since anchoredPosition() is measured against the
  // current rects. A mere move leaves rect() as it was, so the children then need no correction.
  if (rectChanges) SaveDependents(saved);
  m_anchorMin = anchorMin;
  m_anchorMax = anchorMax;
  m_pivot = pivot;
  m_sizeDelta = sizeDelta;
  // Uses the new anchors and pivot, so the same anchored offset may land on a different local
  // position.
  const Vector2 reference = AnchorReference(parentRect());
  const Vector3 p = localPosition();
  SetLocalPosition({reference.x + anchored.x, reference.y + anchored.y, p.z});
  Restore(saved);
}

// In this group of setters anchoredPosition() is evaluated as an argument, against the old anchors
// and pivot, and SetAll then applies that offset to the new reference point.
void RectTransform::SetAnchorMin(Vector2 v) { SetAll(v, m_anchorMax, m_pivot, m_sizeDelta, anchoredPosition()); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAll(m_anchorMin, v, m_pivot, m_sizeDelta, anchoredPosition()); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) { SetAll(min, max, m_pivot, m_sizeDelta, anchoredPosition()); }
void RectTransform::SetPivot(Vector2 v) { SetAll(m_anchorMin, m_anchorMax, v, m_sizeDelta, anchoredPosition()); }
void RectTransform::SetSizeDelta(Vector2 v) { SetAll(m_anchorMin, m_anchorMax, m_pivot, v, anchoredPosition()); }
void RectTransform::SetAnchoredPosition(Vector2 v) { SetAll(m_anchorMin, m_anchorMax, m_pivot, m_sizeDelta, v); }

// An anchored x of 10, size 100 and pivot 0.5 give -40 here and 60 from offsetMax().
Vector2 RectTransform::offsetMin() const {
  const Vector2 a = anchoredPosition();
  return {a.x - m_sizeDelta.x * m_pivot.x, a.y - m_sizeDelta.y * m_pivot.y};
}

Vector2 RectTransform::offsetMax() const {
  const Vector2 a = anchoredPosition();
  return {a.x + m_sizeDelta.x * (1.f - m_pivot.x), a.y + m_sizeDelta.y * (1.f - m_pivot.y)};
}

// Moves the lower-left corner and leaves the upper-right one in place. From the offsets -40 and 60
// with pivot 0.5, setting x to -20 shrinks the size from 100 to 80 and moves the anchored x from
// 10 to 20, so offsetMax stays 20 + 40 = 60.
void RectTransform::SetOffsetMin(Vector2 v) {
  const Vector2 offset = v - offsetMin();
  const Vector2 size{m_sizeDelta.x - offset.x, m_sizeDelta.y - offset.y};
  const Vector2 a = anchoredPosition();
  SetAll(m_anchorMin, m_anchorMax, m_pivot, size,
         {a.x + offset.x * (1.f - m_pivot.x), a.y + offset.y * (1.f - m_pivot.y)});
}

// The counterpart of SetOffsetMin: the size grows by the offset and the pivot moves by its own
// fraction of it, which holds the lower-left corner still.
void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 offset = v - offsetMax();
  const Vector2 size{m_sizeDelta.x + offset.x, m_sizeDelta.y + offset.y};
  const Vector2 a = anchoredPosition();
  SetAll(m_anchorMin, m_anchorMax, m_pivot, size, {a.x + offset.x * m_pivot.x, a.y + offset.y * m_pivot.y});
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  const Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0.f};
  corners[1] = {r.xMin(), r.yMax(), 0.f};
  corners[2] = {r.xMax(), r.yMax(), 0.f};
  corners[3] = {r.xMax(), r.yMin(), 0.f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  const Affine m = localToWorld();
  for (int i = 0; i < 4; ++i) corners[i] = m.Apply(corners[i]);
}

// Changes one axis only; the anchors, size and position of the other are passed on as they were.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.f : 0.f;
  Vector2 anchorMin = m_anchorMin, anchorMax = m_anchorMax, sizeDelta = m_sizeDelta;
  Vector2 anchored = anchoredPosition();
  AxisValue(anchorMin, axis) = anchor;
  AxisValue(anchorMax, axis) = anchor;
  AxisValue(sizeDelta, axis) = size;
  const float pivot = axis == 0 ? m_pivot.x : m_pivot.y;
  // The pivot lies inside the rect, so its share of the size is added to the inset. For the right
  // edge with inset 10, size 100 and pivot 0.5 this is -60, and the rect covers -110 to -10
  // measured from that edge.
  AxisValue(anchored, axis) = end ? -inset - size * (1.f - pivot) : inset + size * pivot;
  SetAll(anchorMin, anchorMax, m_pivot, sizeDelta, anchored);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Rect p = parentRect();
  Vector2 sizeDelta = m_sizeDelta;
  const float parentSize = i == 0 ? p.width : p.height;
  const float span = i == 0 ? m_anchorMax.x - m_anchorMin.x : m_anchorMax.y - m_anchorMin.y;
  // With a parent 400 wide and anchors 0 and 1, asking for 300 stores -100. The stored value is
  // relative, so a later change of the parent's size changes this rect too.
  AxisValue(sizeDelta, i) = size - parentSize * span;
  SetSizeDelta(sizeDelta);
}

// The result takes its z from this rect's own position, not from the camera. On failure worldPoint
// is left untouched.
bool RectTransform::ScreenPointToWorldPoint(Vector2 screenPoint, const Camera* camera, Vector3& worldPoint) const {
  const float z = position().z;
  if (camera == nullptr) {
    worldPoint = {screenPoint.x, screenPoint.y, z};
    return true;
  }
  const Vector3 w = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.f});
  if (!std::isfinite(w.x) || !std::isfinite(w.y)) return false;
  worldPoint = {w.x, w.y, z};
  return true;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, const Camera* camera, Vector2& localPoint) const {
  Vector3 world;
  if (!ScreenPointToWorldPoint(screenPoint, camera, world)) return false;
  const Affine m = localToWorld();
  // A rect scaled to nothing (a popup at the start of its show animation) has no inside.
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
  const Vector3 local = m.Inverse().Apply(world);
  localPoint = {local.x, local.y};
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint, const Camera* camera) const {
  Vector2 local;
  return ScreenPointToLocalPoint(screenPoint, camera, local) && rect().Contains(local);
}

Vector2 RectTransform::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (camera == nullptr) return {worldPoint.x, worldPoint.y};
  const Vector3 s = camera->WorldToScreenPoint(worldPoint);
  return {s.x, s.y};
}

void RectTransform::ForceRebuildLayout() { LayoutRebuilder::Rebuild(this); }

// Adding the reference point makes anchoredPosition() read back the x and y that the local
// position held after the base call. With a reference of 200, a local x of 30 becomes 230.
void RectTransform::AdoptFrom(Transform& old) {
  Transform::AdoptFrom(old);
  const Vector3 p = localPosition();
  const Vector2 reference = AnchorReference(parentRect());
  SetLocalPosition({reference.x + p.x, reference.y + p.y, p.z});
}

}  // namespace engine
