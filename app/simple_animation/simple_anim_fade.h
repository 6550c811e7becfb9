#pragma once

#include "app/simple_animation/simple_anim_base.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
}

namespace Kestrova::SimpleAnimation {

// Fades the UI group on its object between opacityStart (hidden) and opacityEnd (shown).
class SimpleAnimFade : public SimpleAnimBase {
 public:
  float opacityStart = 0.f;
  float opacityEnd = 1.f;
  // The group on the same object; one is added when the object has none.
  engine::Ref<engine::CanvasGroup> canvasGroup;

  using SimpleAnimBase::Hide;
  using SimpleAnimBase::Show;
  void Show(Callback onEndShow, bool immediately) override;
  void Hide(Callback onEndHide, bool immediately) override;

 protected:
  void Init() override;

 private:
  engine::CanvasGroup* Group();
};

}  // namespace Kestrova::SimpleAnimation
