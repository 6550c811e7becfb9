/*
 * Builds a graphic's triangles in local space and hands them to the render backend in target
 * pixels. A draw runs DrawGraphic, then OnPopulateMesh to fill the scratch mesh, then DrawMesh,
 * which transforms, tints, culls and submits it. The tint is not stepped each frame: a cross-fade
 * only records its two colours, start time and clock, and tint() works out the present value when
 * asked. Drawing and starting a new fade both read it there, so they agree on the colour at that
 * moment.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/render_context.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

double Now(bool unscaled) { return unscaled ? Time::unscaledTime() : Time::timeAsDouble(); }

}  // namespace

void UiMesh::AddQuad(Rect rect, Rect uv, Color color) {
  const int start = static_cast<int>(vertices.size());
  vertices.push_back({{rect.xMin(), rect.yMin()}, {uv.xMin(), uv.yMin()}, color});
  vertices.push_back({{rect.xMin(), rect.yMax()}, {uv.xMin(), uv.yMax()}, color});
  vertices.push_back({{rect.xMax(), rect.yMax()}, {uv.xMax(), uv.yMax()}, color});
  vertices.push_back({{rect.xMax(), rect.yMin()}, {uv.xMax(), uv.yMin()}, color});
  // Indices count from the vertices already in the mesh, so quads can be appended one after
  // another. With 4 vertices present the new quad gets 4, 5, 6 and 4, 6, 7, two triangles sharing
  // the bottom-left to top-right diagonal.
  indices.insert(indices.end(), {start, start + 1, start + 2, start, start + 2, start + 3});
}

void UiMesh::AddQuad(const Vector2 corners[4], const Vector2 uvs[4], Color color) {
  const int start = static_cast<int>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
  indices.insert(indices.end(), {start, start + 1, start + 2, start, start + 2, start + 3});
}

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// A disabled canvas is passed over and the walk goes on to the parents, so a graphic can end up
// belonging to a canvas further up.
Canvas* Graphic::canvas() const {
  for (Transform* t = transform(); t != nullptr; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c != nullptr && c->isEnabled()) return c;
  return nullptr;
}

bool Graphic::Raycast(Vector2 localPoint) const {
  const RectTransform* rect = rectTransform();
  return rect != nullptr && rect->rect().Contains(localPoint);
}

Color Graphic::tint() const {
  if (m_fade.duration <= 0.f) return m_fade.to;
  // Start and now must come from the same clock, which is why the fade keeps its unscaled flag.
  // Past the end the clamp holds the target colour, so a finished fade needs no clean-up.
  const float t = static_cast<float>((Now(m_fade.unscaled) - m_fade.start) / m_fade.duration);
  return Color::Lerp(m_fade.from, m_fade.to, Mathf::Clamp01(t));
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // Read before m_fade is overwritten: a fade that interrupts another then starts from the colour
  // on screen instead of jumping. Without useAlpha the present alpha also becomes the target's,
  // which freezes it midway through any earlier alpha fade.
  const Color now = tint();
  if (!useAlpha) target.a = now.a;
  m_fade.from = now;
  m_fade.to = target;
  m_fade.unscaled = ignoreTimeScale;
  m_fade.start = Now(ignoreTimeScale);
  m_fade.duration = std::max(0.f, duration);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Color target = tint();
  target.a = alpha;
  CrossFadeColor(target, duration, ignoreTimeScale, true);
}

void Graphic::OnPopulateMesh(UiMesh& mesh) {
  const RectTransform* rect = rectTransform();
  if (rect != nullptr) mesh.AddQuad(rect->rect(), Rect{0, 0, 1, 1}, color);
}

void Graphic::DrawGraphic(const UiDrawContext& context) {
  // The scratch mesh keeps its storage between draws, and OnPopulateMesh only appends, so skipping
  // the clear would draw the last geometry again.
  m_scratch.Clear();
  OnPopulateMesh(m_scratch);
  DrawMesh(context, mainTexture(), m_scratch);
}

void Graphic::DrawMesh(const UiDrawContext& context, const Texture2D* texture, const UiMesh& mesh) const {
  if (context.render == nullptr || context.render->backend == nullptr || mesh.indices.empty()) return;
  const Color multiplier = [&] {
    Color c = tint();
    c.a *= context.alpha;
    return c;
  }();
  if (multiplier.a <= 0.f) return;
  thread_local std::vector<Vertex> vertices;
  vertices.resize(mesh.vertices.size());
  const Transform::Affine& m = context.localToPixels;
  // Unrotated UI lands on whole pixels: the pieces of a sliced image then meet without a
  // seam when the backend rounds each piece's edges, and text stays sharp.
  const bool snap = m.b == 0.f && m.c == 0.f;
  // The first vertex seeds the bounds; starting from these zeros alone would stretch a box at x
  // 200 to 300 back to 0 and defeat the culling below.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const UiVertex& v = mesh.vertices[i];
    float x = m.a * v.position.x + m.c * v.position.y + m.tx;
    float y = m.b * v.position.x + m.d * v.position.y + m.ty;
    if (snap) {
      x = std::round(x);
      y = std::round(y);
    }
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y > maxY) maxY = y;
    // Textures run downwards for the backend, so v flips.
    vertices[i] = Vertex{x, y, v.uv.x, 1.f - v.uv.y, Color32::From(Multiply(v.color, multiplier))};
  }
  const IntRect view = context.clip != nullptr ? *context.clip
                                               : IntRect{0, 0, context.render->targetWidth, context.render->targetHeight};
  // Compares only the bounding box, and touching edges count as outside: a mesh ending at x = 100
  // is dropped when the view begins at 100. A mesh partly inside is submitted whole, not cut to
  // the view here.
  if (maxX <= static_cast<float>(view.x) || minX >= static_cast<float>(view.x + view.width) ||
      maxY <= static_cast<float>(view.y) || minY >= static_cast<float>(view.y + view.height))
    return;
  context.render->backend->DrawTriangles(texture, vertices.data(), static_cast<int>(vertices.size()),
                                         mesh.indices.data(), static_cast<int>(mesh.indices.size()));
}

}  // namespace engine
