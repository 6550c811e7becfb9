#pragma once

#include <memory>

#include "engine/ui/graphic.h"

namespace engine {

class Texture2D;

// Draws a texture (or a rectangle of it, uvRect in 0..1 with v up) over its rect; a
// picture made at run time such as a doll thumbnail. Without a texture it fills the rect
// with the colour.
class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture2D> texture;
  Rect uvRect{0.f, 0.f, 1.f, 1.f};

  const Texture2D* mainTexture() const override { return texture.get(); }
  // Sizes the rect to the shown part of the texture, in pixels.
  void SetNativeSize() override;

 protected:
  void OnPopulateMesh(UiMesh& mesh) override;
};

}  // namespace engine
