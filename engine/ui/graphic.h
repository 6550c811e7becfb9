#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/color_target.h"
#include "engine/render/render_backend.h"

namespace engine {

class Canvas;
class RectTransform;
struct RenderContext;
class Texture2D;

// A corner of UI geometry in the graphic's local space (the rect transform's, pivot at the
// origin, y up); uv in 0..1 with v up (v = 0 is the texture's bottom row).
struct UiVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

// Triangles a graphic draws, built each time it draws.
class UiMesh {
 public:
  std::vector<UiVertex> vertices;
  std::vector<int> indices;  // three per triangle

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  int AddVertex(const UiVertex& vertex) {
    vertices.push_back(vertex);
    return static_cast<int>(vertices.size()) - 1;
  }
  void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
  // An axis-aligned quad of `rect` showing `uv` of the texture.
  void AddQuad(Rect rect, Rect uv, Color color);
  // A quad from corners bottom-left, top-left, top-right, bottom-right and their uvs.
  void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], Color color);
};

// What a graphic needs while its canvas draws it.
struct UiDrawContext {
  const RenderContext* render = nullptr;
  Transform::Affine localToPixels;  // the graphic's local space to target pixels
  float alpha = 1.f;                // canvas groups above, multiplied
  const IntRect* clip = nullptr;    // the mask rectangle in target pixels, or null
};

// Base of everything a canvas draws: a colour, whether raycasts hit it, and geometry built
// in its rect transform's local space. A graphic draws while it is enabled and active
// under a canvas.
//
// Colour drawn = vertex colour × tint × canvas-group alpha. The tint belongs to selectable
// transitions (CrossFadeColor/CrossFadeAlpha) and leaves `color` alone.
//
// Subclasses either override OnPopulateMesh (geometry with one texture, mainTexture()) or,
// for several textures, DrawGraphic itself using DrawMesh.
class Graphic : public Behaviour, public IColorTarget {
 public:
  Graphic();
  ~Graphic() override;

  Color color = Color::white();
  Color GetAnimatedColor() const override { return color; }
  void SetAnimatedColor(const Color& value) override { color = value; }
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) this object; null when none.
  Canvas* canvas() const;

  virtual const Texture2D* mainTexture() const { return nullptr; }
  // Sizes the rect to the content's natural size (sprite or texture pixels).
  virtual void SetNativeSize() {}
  // Whether a point in local space hits the graphic (the rect by default).
  virtual bool Raycast(Vector2 localPoint) const;

  // Fades the tint to `target` (its alpha only when useAlpha) over `duration` seconds of
  // real time (scaled time unless ignoreTimeScale). 0 is at once.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale = true, bool useAlpha = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale = true);
  // The tint now (white when none was set).
  Color tint() const;

  // Draws the graphic; the canvas calls it in hierarchy order.
  virtual void DrawGraphic(const UiDrawContext& context);

 protected:
  // The geometry to draw with mainTexture(); the default is the rect in `color`.
  virtual void OnPopulateMesh(UiMesh& mesh);
  // Draws mesh vertices through the context (colour × tint × alpha), culled when entirely
  // outside the clip rectangle.
  void DrawMesh(const UiDrawContext& context, const Texture2D* texture, const UiMesh& mesh) const;

 private:
  struct Fade {
    Color from = Color::white();
    Color to = Color::white();
    double start = 0;
    float duration = 0;
    bool unscaled = true;
  };
  Fade m_fade;
  UiMesh m_scratch;
};

}  // namespace engine
