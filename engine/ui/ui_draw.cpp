/*
 * Walks a canvas's objects depth first and draws their graphics, parents before children. Visit
 * reads an object's components first, so a group or mask counts whatever its place in the list,
 * then draws, then narrows the clip for the children. The clip is shared state of the walk and is
 * put back after each masked subtree, while alpha is passed down as an argument.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

IntRect Intersect(const IntRect& a, const IntRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not meet give a size of 0, not a negative one: 0..100 and 150..200 yield x
  // 150, width 0.
  return IntRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The rectangle a camera draws into, as the render system clips it.
IntRect ViewClip(const RenderContext& context) {
  if (context.camera == nullptr) return IntRect{0, 0, context.targetWidth, context.targetHeight};
  const Rect pixels = context.camera->pixelRect();
  // The edges are rounded, not the size, so neighbouring views that share an edge leave no gap
  // between them.
  const int x0 = static_cast<int>(std::lround(pixels.x));
  const int y0 = static_cast<int>(std::lround(pixels.y));
  const int x1 = static_cast<int>(std::lround(pixels.x + pixels.width));
  const int y1 = static_cast<int>(std::lround(pixels.y + pixels.height));
  // The camera's rectangle counts up from the bottom and the clip down from the top: with a target
  // 1000 high, a view from 0 to 400 starts at y 600.
  return IntRect{x0, context.targetHeight - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The upright box around the four projected corners; for a rotated rect it is larger than the rect
// itself.
IntRect PixelBounds(const RectTransform& rect, const RenderContext& context) {
  Vector3 corners[4];
  rect.GetWorldCorners(corners);
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const Vector2 p = context.ToPixels(corners[i]);
    if (i == 0 || p.x < minX) minX = p.x;
    if (i == 0 || p.y < minY) minY = p.y;
    if (i == 0 || p.x > maxX) maxX = p.x;
    if (i == 0 || p.y > maxY) maxY = p.y;
  }
  const int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
  const int x1 = static_cast<int>(std::lround(maxX)), y1 = static_cast<int>(std::lround(maxY));
  return IntRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

class TreeDrawer {
 public:
  TreeDrawer(const RenderContext& context, IntRect view) : m_context(context), m_clip(view) {}

  void Visit(Transform* t, float parentAlpha, bool isRoot) {
    GameObject* object = t->gameObject();
    // The object's own flag is enough, since the walk does not go below an inactive parent.
    if (!object->activeSelf()) return;
    float alpha = parentAlpha;
    bool clips = false;
    const Mask* mask = nullptr;
    Graphic* graphics[4];
    int graphicCount = 0;
    for (const auto& component : object->components()) {
      Component* c = component.get();
      if (auto* graphic = dynamic_cast<Graphic*>(c)) {
        // At most four enabled graphics of one object are drawn, in component order.
        if (graphic->isEnabled() && graphicCount < 4) graphics[graphicCount++] = graphic;
      } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        // A parent alpha of 0.5 and a group of 0.8 give 0.4, or 0.8 when the group ignores its
        // parents.
        if (group->isEnabled()) alpha = (group->ignoreParentGroups ? 1.f : alpha) * group->alpha;
      } else if (auto* m = dynamic_cast<Mask*>(c)) {
        if (m->isEnabled()) {
          clips = true;
          mask = m;
        }
      } else if (auto* m2 = dynamic_cast<RectMask2D*>(c)) {
        if (m2->isEnabled()) clips = true;
      } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
        // Leaves out the whole subtree, before anything of this object is drawn. The canvas the
        // walk started from is exempt, or it would skip itself.
        if (!isRoot && canvas->isEnabled() && canvas->overrideSorting) return;
      }
    }
    auto* rect = dynamic_cast<RectTransform*>(t);
    // With alpha 0 the children are still visited, as a group further down may ignore its parents
    // and be visible.
    if (graphicCount > 0 && rect != nullptr && alpha > 0.f && m_clip.width > 0 && m_clip.height > 0) {
      UiDrawContext draw;
      draw.render = &m_context;
      draw.localToPixels = t->localToWorld().Then(m_context.toPixels);
      draw.alpha = alpha;
      draw.clip = &m_clip;
      for (int i = 0; i < graphicCount; ++i) {
        // A hidden mask graphic is not drawn, but its rect still clips the children.
        if (mask != nullptr && !mask->showMaskGraphic && mask->graphic() == graphics[i]) continue;
        graphics[i]->DrawGraphic(draw);
      }
    }
    if (t->childCount() == 0) return;
    const IntRect saved = m_clip;
    if (clips && rect != nullptr) {
      m_clip = Intersect(m_clip, PixelBounds(*rect, m_context));
      // Nothing below could show. The backend has not been given the empty clip yet, so restoring
      // the member is enough.
      if (m_clip.width <= 0 || m_clip.height <= 0) {
        m_clip = saved;
        return;
      }
      SetClip(m_clip);
    }
    for (int i = 0; i < t->childCount(); ++i) Visit(t->GetChild(i), alpha, false);
    // Siblings visited next must not inherit this mask.
    if (clips && rect != nullptr) {
      m_clip = saved;
      SetClip(m_clip);
    }
  }

 private:
  void SetClip(const IntRect& clip) {
    if (m_context.backend == nullptr) return;
    // A clip as large as the target is passed as null, meaning no clipping.
    const bool whole = clip == IntRect{0, 0, m_context.targetWidth, m_context.targetHeight};
    m_context.backend->SetClip(whole ? nullptr : &clip);
  }

  const RenderContext& m_context;
  IntRect m_clip;
};

}  // namespace

void DrawCanvasTree(Canvas& canvas, const RenderContext& context) {
  const IntRect view = ViewClip(context);
  TreeDrawer drawer(context, view);
  // Groups above a nested canvas still fade it.
  float alpha = 1.f;
  if (Transform* parent = canvas.transform()->parent(); parent != nullptr && !canvas.isRootCanvas())
    alpha = CanvasGroup::AlphaAt(parent);
  drawer.Visit(canvas.transform(), alpha, true);
}

}  // namespace engine
