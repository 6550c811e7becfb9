#pragma once

#include "engine/core/math.h"

namespace engine {

// Something a clip can colour or fade: images, labels, sprite renderers, canvas groups all
// implement it.
// A component implements this to receive the "color.*" and "alpha" curves of a clip.
class IColorTarget {
 public:
  enum class Kind {
    Color,       // a tint (image, label, sprite): takes "color.r/g/b/a", and "alpha" when the object has no group
    GroupAlpha,  // the alpha of a group (canvas group): only the alpha is meaningful; takes "alpha"
  };

  virtual ~IColorTarget() = default;
  virtual Kind colorTargetKind() const { return Kind::Color; }
  virtual Color GetAnimatedColor() const = 0;
  // A group-alpha target reads only `color.a`.
  virtual void SetAnimatedColor(const Color& color) = 0;
};

}  // namespace engine
