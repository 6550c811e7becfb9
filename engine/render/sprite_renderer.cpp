/*
 * Places a sprite in its object's local space, finds the world box around it and draws it as one
 * quad or as a grid of up to nine. Both bounds() and Draw() start from LocalRect(), so size, pivot
 * and flips agree between them, and both then pass corners through the local-to-world transform.
 * Positions and texture coordinates are kept as separate edge arrays, which lets mirroring reverse
 * the texture without reversing the quads.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/texture.h"

namespace engine {

Rect SpriteRenderer::LocalRect() const {
  if (!sprite) return {};
  float width, height;
  if (drawMode == SpriteDrawMode::Sliced) {
    width = size.x;
    height = size.y;
  } else {
    width = sprite->rect().width / sprite->pixelsPerUnit();
    height = sprite->rect().height / sprite->pixelsPerUnit();
  }
  // The pivot lands on the local origin. With width 2 and pivot 0.25 the rectangle spans -0.5 to
  // 1.5; flipped, x becomes 0.5 - 2 = -1.5 and it spans -1.5 to 0.5.
  float x = -sprite->pivot().x * width;
  float y = -sprite->pivot().y * height;
  // Mirroring happens around the pivot (the object's origin).
  if (flipX) x = -x - width;
  if (flipY) y = -y - height;
  return {x, y, width, height};
}

Bounds SpriteRenderer::bounds() const {
  const Transform* t = gameObject() != nullptr ? transform() : nullptr;
  if (!sprite || t == nullptr) return Bounds{t != nullptr ? t->position() : Vector3(), Vector3()};
  const Rect r = LocalRect();
  const Transform::Affine m = t->localToWorld();
  // All four corners are needed because rotation can make any of them the extreme: a unit square
  // turned 45 degrees in its plane has a box about 1.41 wide.
  const Vector3 corners[4] = {m.Apply({r.xMin(), r.yMin(), 0}), m.Apply({r.xMax(), r.yMin(), 0}),
                              m.Apply({r.xMax(), r.yMax(), 0}), m.Apply({r.xMin(), r.yMax(), 0})};
  Vector3 lo = corners[0], hi = corners[0];
  for (const Vector3& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), lo.z};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), hi.z};
  }
  return Bounds{(lo + hi) / 2, hi - lo};
}

void SpriteRenderer::Draw(const RenderContext& context) {
  if (!sprite || !sprite->texture()) return;
  const Texture2D& texture = *sprite->texture();
  if (texture.width() == 0 || texture.height() == 0) return;
  const Transform::Affine m = transform()->localToWorld();
  const Rect local = LocalRect();
  const Rect& pixels = sprite->rect();
  const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());

  // Column and row edges, in local units and in texture coordinates. Simple mode is the
  // one-cell case of sliced.
  float xs[4], ys[4], us[4], vs[4];
  int columns = 1, rows = 1;
  const Sprite::Border& b = sprite->border;
  const bool sliced = drawMode == SpriteDrawMode::Sliced && (b.left > 0 || b.right > 0 || b.bottom > 0 || b.top > 0);
  if (!sliced) {
    xs[0] = local.xMin(), xs[1] = local.xMax();
    ys[0] = local.yMin(), ys[1] = local.yMax();
    us[0] = pixels.x / tw, us[1] = pixels.xMax() / tw;
    vs[0] = pixels.y / th, vs[1] = pixels.yMax() / th;
  } else {
    columns = rows = 3;
    const float ppu = sprite->pixelsPerUnit();
    // Borders shrink together when the drawn size is smaller than both of them.
    const float sx = std::min(1.f, local.width / std::max(1e-6f, (b.left + b.right) / ppu));
    // The tiny floor avoids dividing by zero when an axis has no borders. Borders of 30 and 10
    // pixels at scale 100 need 0.4 units; in a width of 0.2 the factor is 0.5, giving 0.15 and
    // 0.05.
    const float sy = std::min(1.f, local.height / std::max(1e-6f, (b.bottom + b.top) / ppu));
    const float left = b.left / ppu * sx, right = b.right / ppu * sx;
    const float bottom = b.bottom / ppu * sy, top = b.top / ppu * sy;
    float x0 = local.xMin(), x3 = local.xMax(), y0 = local.yMin(), y3 = local.yMax();
    // A flipped rectangle runs its borders the other way.
    const float l = flipX ? right : left, r = flipX ? left : right;
    const float bt = flipY ? top : bottom, tp = flipY ? bottom : top;
    xs[0] = x0, xs[1] = x0 + l, xs[2] = x3 - r, xs[3] = x3;
    ys[0] = y0, ys[1] = y0 + bt, ys[2] = y3 - tp, ys[3] = y3;
    // Texture edges use the full pixel borders even when the drawn borders shrink, so the corners
    // are scaled down and not cropped.
    const float ub[4] = {pixels.x, pixels.x + b.left, pixels.xMax() - b.right, pixels.xMax()};
    const float vb[4] = {pixels.y, pixels.y + b.bottom, pixels.yMax() - b.top, pixels.yMax()};
    for (int i = 0; i < 4; ++i) {
      us[i] = ub[i] / tw;
      vs[i] = vb[i] / th;
    }
  }
  // Mirrored, the texture runs the other way across the same edges.
  if (flipX) std::reverse(us, us + columns + 1);
  if (flipY) std::reverse(vs, vs + rows + 1);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Skips cells without area, such as the column of a zero border or the middle when the
      // borders fill the whole size.
      if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
      const Vector3 corners[4] = {m.Apply({xs[column], ys[row], 0}), m.Apply({xs[column + 1], ys[row], 0}),
                                  m.Apply({xs[column + 1], ys[row + 1], 0}), m.Apply({xs[column], ys[row + 1], 0})};
      const Rect uv{us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]};
      context.DrawQuad(&texture, corners, uv, color, BlendMode::Alpha);
    }
  }
}

}  // namespace engine
