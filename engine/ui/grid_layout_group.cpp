/*
 * Lays children out as equal cells in two stages: the calculate methods report how much space the
 * grid wants, and the set methods then place the children. Both stages derive rows and columns
 * from the constraint, or from how many cells fit when it is flexible. The order of passes
 * matters, because the flexible row count is read from the rect's current width, and positions
 * wait for the vertical pass, when both dimensions are known. The horizontal set pass therefore
 * only fixes anchors and sizes.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Rounds up so that a partly filled line still counts: 7 children at 3 per line need 3 lines.
int CeilDiv(int count, int per) { return per > 0 ? (count + per - 1) / per : count; }

int FittingCells(float space, int paddingSum, float spacing, float cell) {
  if (cell + spacing <= 0.f) return INT_MAX;
  // n cells have only n - 1 gaps, so one spacing is added to the space before dividing. With space
  // 340, padding 20, spacing 10 and cells of 100 this is 330.001 / 110, giving 3; the small extra
  // keeps float error from turning an exact fit into 2. At least one cell is reported even when
  // none fits.
  return std::max(1, static_cast<int>(std::floor((space - static_cast<float>(paddingSum) + spacing + 0.001f) / (cell + spacing))));
}

}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = static_cast<int>(rectChildren().size());
  const int fixed = std::max(1, constraintCount);
  int minColumns = 1, preferredColumns = 1;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = fixed;
  } else if (constraint == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(count, fixed);
  } else {
    minColumns = 1;
    // A flexible grid can shrink to one column but prefers a roughly square shape: 10 children ask
    // for 4 columns.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  const float pad = static_cast<float>(padding.horizontal());
  // Each column brings a cell and a gap, and the last gap is taken off again: 3 columns of 100
  // with spacing 10 and padding 20 make 20 + 330 - 10 = 340.
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                        pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1.f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = static_cast<int>(rectChildren().size());
  const int fixed = std::max(1, constraintCount);
  int minRows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = CeilDiv(count, fixed);
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = fixed;
  } else {
    const RectTransform* rt = rectTransform();
    const float width = rt != nullptr ? rt->rect().width : 0.f;
    // The row count depends on the width the rect has now, so the width must be settled before
    // this pass runs.
    minRows = CeilDiv(count, FittingCells(width, padding.horizontal(), spacing.x, cellSize.x));
  }
  const float space = static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
  SetLayoutInputForAxis(space, space, -1.f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& children = rectChildren();
  if (axis == 0) {
    // Sizes now; both positions on the vertical pass, when the rect's height is final.
    for (RectTransform* child : children) {
      child->SetAnchors({0.f, 1.f}, {0.f, 1.f});
      child->SetSizeDelta(cellSize);
    }
    return;
  }
  const RectTransform* rt = rectTransform();
  // An empty grid has to leave here, since the clamps below use the child count as their upper
  // bound and need it to be at least 1.
  if (rt == nullptr || children.empty()) return;
  const int count = static_cast<int>(children.size());
  const float width = rt->rect().width, height = rt->rect().height;
  const int fixed = std::max(1, constraintCount);
  int cellsX = 1, cellsY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = fixed;
    if (count > cellsX) cellsY = CeilDiv(count, cellsX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = fixed;
    if (count > cellsY) cellsX = CeilDiv(count, cellsY);
  } else {
    cellsX = FittingCells(width, padding.horizontal(), spacing.x, cellSize.x);
    cellsY = FittingCells(height, padding.vertical(), spacing.y, cellSize.y);
  }
  // Relies on the order of the Corner values: the remainder tells right from left and the quotient
  // lower from upper. Reordering the enum would break both.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis = 1, actualX = 1, actualY = 1;
  // Narrows the grid to the cells in use, so that alignment works on the occupied block: 2
  // children in a row with room for 5 are aligned as 2 cells wide.
  if (startAxis == Axis::Horizontal) {
    perMainAxis = cellsX;
    actualX = std::clamp(cellsX, 1, count);
    actualY = std::clamp(cellsY, 1, CeilDiv(count, perMainAxis));
  } else {
    perMainAxis = cellsY;
    actualY = std::clamp(cellsY, 1, count);
    actualX = std::clamp(cellsX, 1, CeilDiv(count, perMainAxis));
  }
  const float requiredX = static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x;
  const float requiredY = static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y;
  const float startX = GetStartOffset(0, requiredX);
  const float startY = GetStartOffset(1, requiredY);
  for (int i = 0; i < count; ++i) {
    // With 3 per line, child 5 lands in column 2, row 1 when filling along rows, and in column 1,
    // row 2 when filling along columns.
    int x = startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
    int y = startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
    // A right or lower start corner mirrors the index within the used block, so with 3 columns in
    // use column 0 becomes 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(children[i], 0, startX + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
    SetChildAlongAxis(children[i], 1, startY + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
  }
}

}  // namespace engine
