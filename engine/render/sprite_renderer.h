#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/color_target.h"
#include "engine/render/renderer.h"

namespace engine {

class Sprite;

enum class SpriteDrawMode { Simple, Sliced };

// Draws a sprite at its object's transform (rotation and negative scale included),
// multiplied by a colour, optionally mirrored around the pivot. A null sprite draws nothing.
class SpriteRenderer : public Renderer, public IColorTarget {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  Color GetAnimatedColor() const override { return color; }
  void SetAnimatedColor(const Color& value) override { color = value; }
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  // Sliced mode: the drawn size in local units; the sprite's borders keep their size.
  Vector2 size{1.f, 1.f};

  Bounds bounds() const override;
  void Draw(const RenderContext& context) override;

 private:
  // The sprite's rectangle in local units, around the pivot, flips applied.
  Rect LocalRect() const;
};

}  // namespace engine
