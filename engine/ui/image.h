#pragma once

#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"

namespace engine {

class Sprite;

// Draws a sprite into its rect, tinted by colour. Without a sprite it draws a plain colour
// (a panel or a shield; filled images still fill).
// - Simple: the sprite stretched over the rect (or fitted inside it with preserveAspect).
// - Sliced: nine pieces from the sprite's border; corners keep their size (scaled down
//   together when the rect is smaller than the border), edges and centre stretch.
//   fillCenter false leaves the middle out.
// - Filled: a part of the simple picture, fillAmount 0..1 of it, cut horizontally
//   (fillOrigin Left/Right), vertically (Bottom/Top) or as a pie (Radial360, starting at
//   fillOrigin Bottom/Right/Top/Left and turning clockwise or not).
// A sprite of 100 pixels per unit shows one canvas unit per sprite pixel (native size, layout
// sizes, sliced borders); sliced borders are further divided by pixelsPerUnitMultiplier.
class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // fillOrigin values per method.
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.f;
  bool fillClockwise = true;
  int fillOrigin = 0;
  float pixelsPerUnitMultiplier = 1.f;  // sliced borders are divided by this

  const Texture2D* mainTexture() const override;
  void SetNativeSize() override;

  // ILayoutElement: the sprite's size (sliced: its border), no flexibility.
  float minWidth() const override;
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.f; }
  float minHeight() const override;
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.f; }
  int layoutPriority() const override { return 0; }

 protected:
  void OnPopulateMesh(UiMesh& mesh) override;

 private:
  void PopulateSimple(UiMesh& mesh, Rect rect, Rect uv) const;
  void PopulateSliced(UiMesh& mesh, Rect rect) const;
  void PopulateFilled(UiMesh& mesh, Rect rect, Rect uv) const;
  Rect DrawingRect() const;  // the rect, fitted to the sprite's aspect when asked
  Rect SpriteUv() const;
};

}  // namespace engine
