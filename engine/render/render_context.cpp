/*
 * Turns a quad in the context's input space into four tinted vertices and two triangles in target
 * pixels, then hands them to the backend.
 */
#include "engine/render/render_context.h"

namespace engine {

void RenderContext::DrawQuad(const Texture2D* texture, const Vector3 corners[4], Rect uv, Color color,
                             BlendMode blend) const {
  if (backend == nullptr) return;
  const Color32 tint = Color32::From(color);
  // A fully transparent tint is skipped for blended quads only; with BlendMode::None it still
  // reaches the backend.
  if (tint.a == 0 && blend != BlendMode::None) return;
  // Texture rows run downwards for the backend, so v flips.
  const float u0 = uv.x, u1 = uv.x + uv.width;
  const float v0 = 1.f - uv.y, v1 = 1.f - (uv.y + uv.height);
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v0, v0, v1, v1};
  Vertex vertices[4];
  for (int i = 0; i < 4; ++i) {
    Vector2 p = ToPixels(corners[i]);
    vertices[i] = Vertex{p.x, p.y, us[i], vs[i], tint};
  }
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  backend->DrawTriangles(texture, vertices, 4, kIndices, 6, blend);
}

}  // namespace engine
