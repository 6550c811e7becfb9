/*
 * Resizes the object's own rect, one axis at a time, to the minimum or preferred size
 * LayoutUtility reports for it.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::SetLayoutHorizontal() { HandleSelfFitting(0); }
void ContentSizeFitter::SetLayoutVertical() { HandleSelfFitting(1); }

void ContentSizeFitter::HandleSelfFitting(int axis) {
  const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  auto* rect = dynamic_cast<RectTransform*>(transform());
  // An unconstrained axis returns before any write, so its size stays under the control of anchors
  // or other code.
  if (fit == FitMode::Unconstrained || rect == nullptr) return;
  const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                             : LayoutUtility::GetPreferredSize(rect, axis);
  rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace engine
