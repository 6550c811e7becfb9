#pragma once

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/render_backend.h"

namespace engine {

class Camera;

// What a drawable needs while a camera (or the overlay pass) draws it.
struct RenderContext {
  IRenderBackend* backend = nullptr;
  const Camera* camera = nullptr;  // null in the screen-overlay pass
  int targetWidth = 0;             // pixels of the current target
  int targetHeight = 0;
  // World (or, in the overlay pass, screen) coordinates to target pixels, origin top-left.
  Transform::Affine toPixels;

  Vector2 ToPixels(Vector3 p) const {
    Vector3 q = toPixels.Apply(p);
    return {q.x, q.y};
  }
  // Draws a textured quad given its four corners (bottom-left, bottom-right, top-right,
  // top-left) in the context's input space and its texture rectangle in 0..1 (v up).
  void DrawQuad(const Texture2D* texture, const Vector3 corners[4], Rect uv, Color color,
                BlendMode blend = BlendMode::Alpha) const;
};

}  // namespace engine
