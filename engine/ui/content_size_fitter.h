#pragma once

#include "engine/core/component.h"
#include "engine/ui/layout_element.h"

namespace engine {

// Sizes its own rect to its layout size (the layout group or label on the same object),
// per axis: the list content that grows with its cells, the label that grows with its text.
class ContentSizeFitter : public Behaviour, public ILayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  bool IsSelfController() const override { return true; }

 private:
  void HandleSelfFitting(int axis);
};

}  // namespace engine
