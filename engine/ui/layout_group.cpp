/*
 * Arranges child rects in a row or column in two phases. The input phase totals the children's
 * min, preferred and flexible sizes for an axis; the set phase divides the group's real size among
 * them and places each from the left or top edge. The child list is collected only in the
 * horizontal input step, so that step must run first. Both group kinds share the same code, with
 * isVertical telling whether an axis runs along the stacking direction or across it.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

float SizeOn(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }
float On(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

struct ChildSizes {
  float min = 0, preferred = 0, flexible = 0;
};

// Without size control, the child's sizeDelta serves as both min and preferred, so the group
// cannot shrink it. Force expand raises flexible to at least 1: 0 becomes 1, but 3 stays 3.
ChildSizes GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand) {
  ChildSizes s;
  if (!controlSize) {
    s.min = On(child->sizeDelta(), axis);
    s.preferred = s.min;
  } else {
    s.min = LayoutUtility::GetMinSize(child, axis);
    s.preferred = LayoutUtility::GetPreferredSize(child, axis);
    s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (forceExpand) s.flexible = std::max(s.flexible, 1.f);
  return s;
}

}  // namespace

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Starts from an empty list, skipping children that are inactive, have no RectTransform or ignore
// layout. Those keep their place and take no space or spacing.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  m_children.clear();
  const Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    auto* child = dynamic_cast<RectTransform*>(t->GetChild(i));
    if (child == nullptr || !child->gameObject()->activeInHierarchy()) continue;
    if (LayoutUtility::IgnoresLayout(child)) continue;
    m_children.push_back(child);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  m_totalMin[axis] = totalMin;
  m_totalPreferred[axis] = totalPreferred;
  m_totalFlexible[axis] = totalFlexible;
}

// Gives 0, 0.5 or 1 for left, centre, right or top, middle, bottom. Alignment value 5 is column 2
// and row 1, so 1 horizontally and 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Expects the space without padding and adds the padding itself. With a width of 200, padding 10
// on each side and 100 required, the surplus is 80, so centred content starts at 10 + 40 = 50. A
// negative surplus moves the start back, and centred content then overflows on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding +
                         static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const RectTransform* rt = rectTransform();
  const float available = rt != nullptr ? SizeOn(rt->rect(), axis) : 0.f;
  const float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  if (child == nullptr) return;
  // A negative size means the child keeps its own; only its position changes.
  if (size < 0.f) size = On(child->sizeDelta(), axis);
  child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.f;
  // True for the width of a column or the height of a row. There the largest child decides the
  // total; along the stacking direction the sizes add up.
  const bool alongOtherAxis = isVertical != (axis == 1);
  const auto& children = rectChildren();
  for (const RectTransform* child : children) {
    const ChildSizes s = GetChildSizes(child, axis, controlSize, forceExpand);
    if (alongOtherAxis) {
      totalMin = std::max(s.min + combinedPadding, totalMin);
      totalPreferred = std::max(s.preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(s.flexible, totalFlexible);
    } else {
      totalMin += s.min + spacing;
      totalPreferred += s.preferred + spacing;
      totalFlexible += s.flexible;
    }
  }
  if (!alongOtherAxis && !children.empty()) {
    // The loop adds spacing after each child, including the last, so one is taken back. Preferred
    // sizes 50 and 30 with spacing 10 and padding 20 in all give 20 + 60 + 40 - 10 = 110.
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const float size = SizeOn(rt->rect(), axis);
  const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical != (axis == 1);
  const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  // Reverses a copy, so the collected order stays as it is for the next pass.
  std::vector<RectTransform*> children = rectChildren();
  if (reverseArrangement) std::reverse(children.begin(), children.end());

  if (alongOtherAxis) {
    const float inner = size - combinedPadding;
    for (RectTransform* child : children) {
      const ChildSizes s = GetChildSizes(child, axis, controlSize, forceExpand);
      // A flexible child may fill the inner space, others stop at their preferred size. With size
      // 100 and padding 20, a child with min 10 and preferred 40 gets 40, or 80 when flexible.
      const float required = Mathf::Clamp(inner, s.min, s.flexible > 0.f ? size : s.preferred);
      const float start = GetStartOffset(axis, required);
      if (controlSize) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // The child keeps its size and is aligned inside the cell it was given.
        const float offsetInCell = (required - On(child->sizeDelta(), axis)) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }

  const float totalMin = axis == 0 ? minWidth() : minHeight();
  const float totalPreferred = axis == 0 ? preferredWidth() : preferredHeight();
  const float totalFlexible = axis == 0 ? flexibleWidth() : flexibleHeight();
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexibleMultiplier = 0.f;
  // The totals include padding, so size is compared with them directly. Spare space goes to
  // flexible children in proportion; with none, the whole block is aligned instead. A surplus of
  // 60 over a total flexible of 3 gives a child of flexible 2 an extra 40.
  const float surplus = size - totalPreferred;
  if (surplus > 0.f) {
    if (totalFlexible == 0.f)
      pos = GetStartOffset(axis, totalPreferred - combinedPadding);
    else if (totalFlexible > 0.f)
      flexibleMultiplier = surplus / totalFlexible;
  }
  float minMaxLerp = 0.f;
  // Between min and preferred, all children shrink by the same fraction. For totals 100 and 200
  // and a size of 150 it is 0.5, so a child with min 20 and preferred 60 gets 40. Equal totals
  // skip the division by zero; each child's min then equals its preferred, so 0 is right. Below
  // the total min, children keep their min and overflow.
  if (totalMin != totalPreferred) minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
  for (RectTransform* child : children) {
    const ChildSizes s = GetChildSizes(child, axis, controlSize, forceExpand);
    const float childSize = Mathf::LerpUnclamped(s.min, s.preferred, minMaxLerp) + s.flexible * flexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      const float offsetInCell = (childSize - On(child->sizeDelta(), axis)) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    // Advances by the cell, not the child's own size, so an uncontrolled child still takes up its
    // full share.
    pos += childSize + spacing;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // Must come first: the totals below are worked out from the list it collects.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
// Uses the children collected by the horizontal step. A wrapping Label's preferred height depends
// on its current width, so changing widths after this leaves the height totals out of date.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  // As in the horizontal group, the child list has to be fresh before widths are totalled; here
  // the widest child decides.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

}  // namespace engine
