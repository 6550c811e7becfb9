#pragma once

namespace engine {

class RectTransform;

// The layout pass over a tree of rect transforms: layout inputs bottom-up then controllers
// top-down, horizontal before vertical (so heights can depend on widths, as wrapped text does).
class LayoutRebuilder {
 public:
  static void Rebuild(RectTransform* root);
};

}  // namespace engine
