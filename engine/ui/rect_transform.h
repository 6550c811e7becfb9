#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

class Camera;

// The transform of every UI object: a rectangle placed inside its parent's rectangle.
//
// anchorMin/anchorMax are fractions of the parent rect (0,0 = its bottom-left corner);
// pivot is a fraction of this rect; anchoredPosition is where the pivot sits relative to
// the anchor reference point (the anchors' rectangle at the pivot's fraction); sizeDelta is
// how much larger this rect is than the anchors' rectangle. Units are the parent's local
// units: canvas pixels under a canvas (screen pixels divided by the canvas scale factor).
//
// localPosition stays the stored value, so tweens and code that move localPosition or
// position keep working; anchoredPosition is read back from it. Changing anchors, pivot or
// size keeps anchoredPosition and moves localPosition; children keep their own anchored
// positions when this rect changes. Reparenting keeps localPosition (and, with
// worldPositionStays, the world position), so anchoredPosition is re-derived against the
// new parent.
//
// Add it with AddComponent<RectTransform>(), which replaces the plain transform; the plain
// transform's local x/y become the anchored position.
class RectTransform : public Transform {
 public:
  RectTransform();
  ~RectTransform() override;

  enum class Edge { Left, Right, Top, Bottom };
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin() const { return m_anchorMin; }
  Vector2 anchorMax() const { return m_anchorMax; }
  Vector2 pivot() const { return m_pivot; }
  Vector2 sizeDelta() const { return m_sizeDelta; }
  Vector2 anchoredPosition() const;
  void SetAnchorMin(Vector2 anchorMin);
  void SetAnchorMax(Vector2 anchorMax);
  void SetAnchors(Vector2 anchorMin, Vector2 anchorMax);
  void SetPivot(Vector2 pivot);
  void SetSizeDelta(Vector2 sizeDelta);
  void SetAnchoredPosition(Vector2 anchoredPosition);

  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 offsetMin);
  void SetOffsetMax(Vector2 offsetMax);

  // This rect in its own local space: the pivot is the origin.
  Rect rect() const;
  // The parent's rect (zero at the origin when the parent is no rect transform).
  Rect parentRect() const;
  // Corners in local / world space, in the order bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;

  // Anchors this rect to one edge of the parent, `inset` from it, `size` long across it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Makes the rect `size` long on an axis, keeping anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Screen points are pixels, origin bottom-left. `camera` is the canvas's event camera:
  // null for screen-overlay canvases (screen points are then world points).
  bool ContainsScreenPoint(Vector2 screenPoint, const Camera* camera) const;
  // The point on this rect's plane under a screen point, in this rect's local space.
  // False when the camera cannot see the point's plane.
  bool ScreenPointToLocalPoint(Vector2 screenPoint, const Camera* camera, Vector2& localPoint) const;
  bool ScreenPointToWorldPoint(Vector2 screenPoint, const Camera* camera, Vector3& worldPoint) const;
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);

  // Runs the layout of this rect and everything below it now, instead of before the
  // next draw; use it to read sizes a layout group or size fitter sets.
  void ForceRebuildLayout();

 protected:
  void AdoptFrom(Transform& old) override;

 private:
  struct Saved {
    RectTransform* rect;
    Vector2 anchoredPosition;
  };
  void SetAll(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta, Vector2 anchoredPosition);
  // The local position of the pivot when anchoredPosition is zero.
  Vector2 AnchorReference(const Rect& parent) const;
  // Children (and, under stretching children, their children) whose anchored positions
  // must survive a change of this rect.
  void SaveDependents(std::vector<Saved>& out) const;
  static void Restore(const std::vector<Saved>& saved);

  Vector2 m_anchorMin{0.5f, 0.5f};
  Vector2 m_anchorMax{0.5f, 0.5f};
  Vector2 m_pivot{0.5f, 0.5f};
  Vector2 m_sizeDelta{100.f, 100.f};
};

}  // namespace engine
