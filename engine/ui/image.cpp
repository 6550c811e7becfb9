/*
 * Turns a sprite, or a plain colour when there is none, into UI geometry. OnPopulateMesh picks the
 * builder by image type: one quad, up to nine patches that keep the borders' size, or a part of
 * the image cut by the fill amount. The builders cut position and texture coordinates at matching
 * places, so a fill uncovers the picture without squeezing it. The size methods use the same
 * pixel-to-canvas scale as the sliced borders, so layout and drawing measure a sprite alike.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Canvas units per sprite pixel: a sprite of 100 pixels per unit draws one canvas pixel per
// texture pixel.
float CanvasUnitsPerPixel(const Sprite& sprite) {
  // A sprite of 50 pixels per unit gets 2 canvas units per pixel; a density of zero or less falls
  // back to 1.
  return sprite.pixelsPerUnit() > 0.f ? 100.f / sprite.pixelsPerUnit() : 1.f;
}

Vector2 Lerp(Rect r, float nx, float ny) { return {r.x + r.width * nx, r.y + r.height * ny}; }

// Where a ray from the centre of the unit square at `degrees` leaves it.
Vector2 SquareEdge(float degrees) {
  const float radians = degrees * Mathf::Deg2Rad;
  const float dx = std::cos(radians), dy = std::sin(radians);
  // Scales the direction until its longer component reaches half the square's side. At 0 degrees
  // this gives (1, 0.5), at 45 degrees the corner (1, 1). Sine and cosine are never both zero, so
  // the divisor stays positive.
  const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + dx * t, 0.5f + dy * t};
}

}  // namespace

const Texture2D* Image::mainTexture() const { return sprite ? sprite->texture().get() : nullptr; }

Rect Image::SpriteUv() const {
  if (!sprite || !sprite->texture()) return Rect{0, 0, 1, 1};
  const float w = static_cast<float>(sprite->texture()->width());
  const float h = static_cast<float>(sprite->texture()->height());
  if (w <= 0.f || h <= 0.f) return Rect{0, 0, 1, 1};
  const Rect r = sprite->rect();
  // A 32 by 32 sprite at (64, 0) in a 128 by 64 texture becomes x 0.5, y 0, width 0.25, height
  // 0.5.
  return Rect{r.x / w, r.y / h, r.width / w, r.height / h};
}

Rect Image::DrawingRect() const {
  const RectTransform* rt = rectTransform();
  Rect r = rt != nullptr ? rt->rect() : Rect{};
  if (!preserveAspect || !sprite || sprite->rect().width <= 0.f || sprite->rect().height <= 0.f) return r;
  const float spriteRatio = sprite->rect().width / sprite->rect().height;
  const float rectRatio = r.height > 0.f ? r.width / r.height : 0.f;
  const Vector2 pivot = rt->pivot();
  // Shrinks the side that is too long and shares the freed space out by the pivot, so the pivot
  // point stays put. A square sprite in a 200 by 100 rect takes the other branch: the width drops
  // to 100, and with pivot 0.5 x moves by 50.
  if (spriteRatio > rectRatio) {
    const float old = r.height;
    r.height = r.width / spriteRatio;
    r.y += (old - r.height) * pivot.y;
  } else {
    const float old = r.width;
    r.width = r.height * spriteRatio;
    r.x += (old - r.width) * pivot.x;
  }
  return r;
}

void Image::OnPopulateMesh(UiMesh& mesh) {
  // The builders below, and the pivot lookup in DrawingRect, count on a rect transform being
  // there.
  if (rectTransform() == nullptr) return;
  switch (type) {
    case Type::Simple: PopulateSimple(mesh, DrawingRect(), SpriteUv()); break;
    case Type::Sliced:
      // PopulateSliced dereferences the sprite, so an image without one is drawn as a plain quad.
      // Sliced images take the full rect and ignore preserveAspect.
      if (sprite)
        PopulateSliced(mesh, rectTransform()->rect());
      else
        PopulateSimple(mesh, rectTransform()->rect(), SpriteUv());
      break;
    case Type::Filled: PopulateFilled(mesh, DrawingRect(), SpriteUv()); break;
  }
}

void Image::PopulateSimple(UiMesh& mesh, Rect rect, Rect uv) const { mesh.AddQuad(rect, uv, color); }

void Image::PopulateSliced(UiMesh& mesh, Rect rect) const {
  const Sprite::Border& b = sprite->border;
  if (b.left <= 0.f && b.right <= 0.f && b.top <= 0.f && b.bottom <= 0.f) {
    PopulateSimple(mesh, rect, SpriteUv());
    return;
  }
  // A larger multiplier makes thinner borders: 20 pixels at 100 pixels per unit with a multiplier
  // of 2 take 10 canvas units.
  const float k = CanvasUnitsPerPixel(*sprite) / (pixelsPerUnitMultiplier > 0.f ? pixelsPerUnitMultiplier : 1.f);
  float left = b.left * k, right = b.right * k, bottom = b.bottom * k, top = b.top * k;
  // A rect smaller than its corners shrinks them together rather than overlapping them.
  if (left + right > rect.width && left + right > 0.f) {
    // Borders of 30 and 10 in a width of 20 are both halved, to 15 and 5, which keeps their
    // proportion and leaves no middle column. A negative width counts as zero.
    const float s = std::max(0.f, rect.width) / (left + right);
    left *= s;
    right *= s;
  }
  if (bottom + top > rect.height && bottom + top > 0.f) {
    const float s = std::max(0.f, rect.height) / (bottom + top);
    bottom *= s;
    top *= s;
  }
  const Rect outer = SpriteUv();
  const Texture2D* texture = sprite->texture().get();
  const float tw = texture != nullptr && texture->width() > 0 ? static_cast<float>(texture->width()) : 1.f;
  const float th = texture != nullptr && texture->height() > 0 ? static_cast<float>(texture->height()) : 1.f;
  const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
  const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
  // Texture cuts use the border in texture pixels, not the scaled sizes above, so a shrunken
  // corner still shows its whole border area.
  const float us[4] = {outer.xMin(), outer.xMin() + b.left / tw, outer.xMax() - b.right / tw, outer.xMax()};
  const float vs[4] = {outer.yMin(), outer.yMin() + b.bottom / th, outer.yMax() - b.top / th, outer.yMax()};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1 && !fillCenter) continue;
      // A missing border or a used-up middle leaves a column or row without extent, which adds no
      // quad.
      if (xs[x + 1] - xs[x] <= 0.f || ys[y + 1] - ys[y] <= 0.f) continue;
      mesh.AddQuad(Rect{xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]},
                   Rect{us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]}, color);
    }
  }
}

void Image::PopulateFilled(UiMesh& mesh, Rect rect, Rect uv) const {
  const float amount = Mathf::Clamp01(fillAmount);
  if (amount <= 0.f) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    const bool fromEnd = fillOrigin == 1;
    // Filling 0.25 from the far end covers 0.75 to 1 of the side. The same two fractions cut the
    // rect and the texture area.
    const float n0 = fromEnd ? 1.f - amount : 0.f, n1 = fromEnd ? 1.f : amount;
    if (fillMethod == FillMethod::Horizontal) {
      mesh.AddQuad(Rect{rect.x + rect.width * n0, rect.y, rect.width * (n1 - n0), rect.height},
                   Rect{uv.x + uv.width * n0, uv.y, uv.width * (n1 - n0), uv.height}, color);
    } else {
      mesh.AddQuad(Rect{rect.x, rect.y + rect.height * n0, rect.width, rect.height * (n1 - n0)},
                   Rect{uv.x, uv.y + uv.height * n0, uv.width, uv.height * (n1 - n0)}, color);
    }
    return;
  }
  // Radial: a fan from the centre over the part of the square's edge the sweep covers,
  // worked out in the unit square so that a quarter always ends at a corner.
  static constexpr float kOriginDegrees[4] = {-90.f, 0.f, 90.f, 180.f};
  const float start = kOriginDegrees[std::clamp(fillOrigin, 0, 3)];
  const float sweep = amount * 360.f;
  const float direction = fillClockwise ? -1.f : 1.f;
  std::vector<float> offsets{0.f};
  // The fan needs a vertex at each corner the sweep passes, or a triangle would cut straight
  // across it. Clockwise from 90 degrees with amount 0.25, only the corner at 45 lies inside the
  // 90 degree sweep, so the offsets become 0, 45, 90 and give two triangles.
  for (float corner : {45.f, 135.f, 225.f, 315.f}) {
    const float offset = Mathf::Repeat360((corner - start) * direction);
    if (offset > 0.f && offset < sweep) offsets.push_back(offset);
  }
  // The corners come in a fixed order that need not match the sweep's, and the fan joins
  // neighbours, so they are sorted. The sweep's end goes in afterwards because the kept offsets
  // are strictly smaller.
  std::sort(offsets.begin(), offsets.end());
  offsets.push_back(sweep);
  auto vertex = [&](Vector2 n) { return UiVertex{Lerp(rect, n.x, n.y), Lerp(uv, n.x, n.y), color}; };
  const int centre = mesh.AddVertex(vertex({0.5f, 0.5f}));
  int previous = mesh.AddVertex(vertex(SquareEdge(start)));
  for (size_t i = 1; i < offsets.size(); ++i) {
    const int next = mesh.AddVertex(vertex(SquareEdge(start + direction * offsets[i])));
    mesh.AddTriangle(centre, previous, next);
    previous = next;
  }
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite || rt == nullptr) return;
  const float k = CanvasUnitsPerPixel(*sprite);
  // The anchors are brought together first so that the size delta stands for the whole size, not
  // an addition to a stretched one. A 64 by 32 sprite at 50 pixels per unit becomes 128 by 64.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({sprite->rect().width * k, sprite->rect().height * k});
}

float Image::minWidth() const {
  // Only sliced images ask for a minimum, the room for their two side borders; other types may
  // shrink to nothing.
  if (!sprite || type != Type::Sliced) return 0.f;
  return (sprite->border.left + sprite->border.right) * CanvasUnitsPerPixel(*sprite) / pixelsPerUnitMultiplier;
}

float Image::minHeight() const {
  if (!sprite || type != Type::Sliced) return 0.f;
  return (sprite->border.bottom + sprite->border.top) * CanvasUnitsPerPixel(*sprite) / pixelsPerUnitMultiplier;
}

// Takes the sprite's full size whatever the image type; without a sprite the image asks for no
// room of its own.
float Image::preferredWidth() const { return sprite ? sprite->rect().width * CanvasUnitsPerPixel(*sprite) : 0.f; }

float Image::preferredHeight() const { return sprite ? sprite->rect().height * CanvasUnitsPerPixel(*sprite) : 0.f; }

}  // namespace engine
