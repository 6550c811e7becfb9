#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/render/text_layout.h"
#include "engine/ui/layout_element.h"

namespace engine {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

// Base of the layout groups: places the active children (those without ignoreLayout)
// inside this rect less padding, aligned by childAlignment when they do not fill it. It is
// a layout element too, so that groups nest and size fitters can read it. Children it places
// get anchors and pivot-independent positions from the top-left (SetInsetAndSizeFromParentEdge).
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return m_totalMin[0]; }
  float preferredWidth() const override { return m_totalPreferred[0]; }
  float flexibleWidth() const override { return m_totalFlexible[0]; }
  float minHeight() const override { return m_totalMin[1]; }
  float preferredHeight() const override { return m_totalPreferred[1]; }
  float flexibleHeight() const override { return m_totalFlexible[1]; }
  int layoutPriority() const override { return 0; }

 protected:
  RectTransform* rectTransform() const;
  // The children placed, collected by CalculateLayoutInputHorizontal.
  const std::vector<RectTransform*>& rectChildren() const { return m_children; }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // 0 left/top .. 1 right/bottom, along an axis, from childAlignment.
  float GetAlignmentOnAxis(int axis) const;
  // Where content of `requiredSpaceWithoutPadding` starts along an axis, padding included.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // Positions (and sizes, when size >= 0) a child from the top-left along an axis.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1.f);

 private:
  std::vector<RectTransform*> m_children;  // not owning; valid during one layout pass
  float m_totalMin[2] = {0, 0};
  float m_totalPreferred[2] = {0, 0};
  float m_totalFlexible[2] = {0, 0};
};

// Children in a row or a column with spacing between them. With childControl* the group
// sets the children's sizes from their layout sizes (min, then preferred, then flexible
// space shared by flexible weights); with childForceExpand* every child counts as
// flexible 1 at least, so spare space is shared out.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.f;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool reverseArrangement = false;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace engine
