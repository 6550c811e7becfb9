#pragma once

#include "app/simple_animation/simple_anim_base.h"

namespace Kestrova::SimpleAnimation {

// Scales its object uniformly between scaleStart (hidden) and scaleEnd (shown).
class SimpleAnimScale : public SimpleAnimBase {
 public:
  float scaleStart = 0.f;
  float scaleEnd = 1.f;

  using SimpleAnimBase::Hide;
  using SimpleAnimBase::Show;
  void Show(Callback onEndShow, bool immediately) override;
  // The hide tween starts from wherever the scale is.
  void Hide(Callback onEndHide, bool immediately) override;
};

}  // namespace Kestrova::SimpleAnimation
