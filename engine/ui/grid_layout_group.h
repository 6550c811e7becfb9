#pragma once

#include "engine/core/math.h"
#include "engine/ui/layout_group.h"

namespace engine {

// Children in a grid of equal cells, filled from startCorner along startAxis. The number of
// columns (or rows) comes from the constraint, or, when flexible, from how many fit.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Vector2 cellSize{100.f, 100.f};
  Vector2 spacing{0.f, 0.f};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  void SetCellsAlongAxis(int axis);
};

}  // namespace engine
