#include "app/ui_kit_layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace UiKit {

namespace {

// The point of the parent an anchor sits at, per axis: 0, 0.5 or 1; -1 where it stretches.
engine::Vector2 AnchorPoint(Anchor anchor) {
  switch (anchor) {
    case Anchor::TopLeft: return {0.f, 1.f};
    case Anchor::Top: return {0.5f, 1.f};
    case Anchor::TopRight: return {1.f, 1.f};
    case Anchor::Left: return {0.f, 0.5f};
    case Anchor::Center: return {0.5f, 0.5f};
    case Anchor::Right: return {1.f, 0.5f};
    case Anchor::BottomLeft: return {0.f, 0.f};
    case Anchor::Bottom: return {0.5f, 0.f};
    case Anchor::BottomRight: return {1.f, 0.f};
    case Anchor::StretchTop: return {-1.f, 1.f};
    case Anchor::StretchMiddle: return {-1.f, 0.5f};
    case Anchor::StretchBottom: return {-1.f, 0.f};
    case Anchor::StretchLeft: return {0.f, -1.f};
    case Anchor::StretchCenter: return {0.5f, -1.f};
    case Anchor::StretchRight: return {1.f, -1.f};
    case Anchor::Stretch: break;
  }
  return {-1.f, -1.f};
}

// The move of `inset` in from an edge at `point` (0 or 1), or along a centred axis.
float InsetAlong(float point, float inset) { return point == 1.f ? -inset : inset; }

}  // namespace

engine::RectTransform* Place(engine::RectTransform* rect, Anchor anchor, engine::Vector2 size, engine::Vector2 inset) {
  const engine::Vector2 point = AnchorPoint(anchor);
  engine::Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
  for (int axis = 0; axis < 2; ++axis) {
    const float p = axis == 0 ? point.x : point.y;
    float& min = axis == 0 ? anchorMin.x : anchorMin.y;
    float& max = axis == 0 ? anchorMax.x : anchorMax.y;
    float& piv = axis == 0 ? pivot.x : pivot.y;
    float& delta = axis == 0 ? sizeDelta.x : sizeDelta.y;
    float& at = axis == 0 ? position.x : position.y;
    const float in = axis == 0 ? inset.x : inset.y;
    if (p < 0.f) {
      min = 0.f;
      max = 1.f;
      piv = 0.5f;
      delta = -2.f * in;
      at = 0.f;
    } else {
      min = max = piv = p;
      delta = axis == 0 ? size.x : size.y;
      at = InsetAlong(p, in);
    }
  }
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(sizeDelta);
  rect->SetAnchoredPosition(position);
  return rect;
}

void Stretch(engine::RectTransform* rect, engine::Vector2 insetMin, engine::Vector2 insetMax) {
  rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetOffsetMin(insetMin);
  rect->SetOffsetMax({-insetMax.x, -insetMax.y});
}

engine::RectTransform* PlaceFromTop(engine::RectTransform* rect, float top, float x) {
  return Place(rect, Anchor::Top, rect->sizeDelta(), {x, top});
}

engine::RectTransform* PlaceFromTop(engine::RectTransform* rect, float top, engine::Vector2 size, float x) {
  return Place(rect, Anchor::Top, size, {x, top});
}

namespace {

// One block of rects along `axis` (0: a row left to right, 1: a column top to bottom).
void PlaceInLine(std::span<engine::RectTransform* const> items, int axis, float gap, Anchor anchor, engine::Vector2 inset) {
  if (items.empty()) return;
  engine::Vector2 point = AnchorPoint(anchor);
  if (point.x < 0.f) point.x = 0.5f;
  if (point.y < 0.f) point.y = 0.5f;
  engine::Vector2 block;
  for (const engine::RectTransform* item : items) {
    const engine::Vector2 size = item->sizeDelta();
    if (axis == 0) {
      block.x += size.x;
      block.y = std::max(block.y, size.y);
    } else {
      block.y += size.y;
      block.x = std::max(block.x, size.x);
    }
  }
  (axis == 0 ? block.x : block.y) += gap * static_cast<float>(items.size() - 1);
  const engine::Vector2 blockAt{InsetAlong(point.x, inset.x), InsetAlong(point.y, inset.y)};
  // The block's lower left corner, from the anchor point.
  const engine::Vector2 corner{blockAt.x - point.x * block.x, blockAt.y - point.y * block.y};
  float along = 0.f;
  for (engine::RectTransform* item : items) {
    const engine::Vector2 size = item->sizeDelta();
    engine::Vector2 lowerLeft;
    if (axis == 0) {
      lowerLeft = {along, point.y * (block.y - size.y)};
      along += size.x + gap;
    } else {
      lowerLeft = {point.x * (block.x - size.x), block.y - along - size.y};
      along += size.y + gap;
    }
    item->SetAnchors(point, point);
    item->SetPivot(point);
    item->SetAnchoredPosition(
        {corner.x + lowerLeft.x + point.x * size.x, corner.y + lowerLeft.y + point.y * size.y});
  }
}

}  // namespace

void PlaceInRow(std::span<engine::RectTransform* const> items, float gap, Anchor anchor, engine::Vector2 inset) {
  PlaceInLine(items, 0, gap, anchor, inset);
}

void PlaceInColumn(std::span<engine::RectTransform* const> items, float gap, Anchor anchor, engine::Vector2 inset) {
  PlaceInLine(items, 1, gap, anchor, inset);
}

float CardGrid::Height(int count) const {
  const int columnCount = std::max(1, columns);
  const int rows = (std::max(0, count) + columnCount - 1) / columnCount;
  return rows == 0 ? 0.f : static_cast<float>(rows) * (cell.y + spacing.y) - spacing.y;
}

engine::GridLayoutGroup* CreateGrid(engine::Transform* parent, const char* name, const CardGrid& cards, float width,
                                    int count) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  object->SetLayer(engine::LayerMask::NameToLayer("UI"));
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({width, cards.Height(count)});
  auto* grid = object->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = cards.cell;
  grid->spacing = cards.spacing;
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = std::max(1, cards.columns);
  return grid;
}

void CentreLastRow(engine::GridLayoutGroup* grid) {
  if (grid == nullptr || grid->constraint != engine::GridLayoutGroup::Constraint::FixedColumnCount ||
      grid->constraintCount < 2)
    return;
  std::vector<engine::RectTransform*> cards;
  engine::Transform* container = grid->transform();
  for (int i = 0; i < container->childCount(); ++i) {
    auto* card = dynamic_cast<engine::RectTransform*>(container->GetChild(i));
    if (card != nullptr && card->gameObject()->activeSelf() && !engine::LayoutUtility::IgnoresLayout(card))
      cards.push_back(card);
  }
  const size_t columns = static_cast<size_t>(grid->constraintCount);
  const size_t last = cards.size() % columns;
  if (last == 0) return;
  const float row = static_cast<float>(cards.size() / columns);
  const float top = static_cast<float>(grid->padding.top) + row * (grid->cellSize.y + grid->spacing.y);
  std::vector<engine::RectTransform*> lastRow(cards.end() - static_cast<std::ptrdiff_t>(last), cards.end());
  for (engine::RectTransform* card : lastRow) {
    card->gameObject()->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    card->SetSizeDelta(grid->cellSize);
  }
  PlaceInRow(lastRow, grid->spacing.x, Anchor::Top, {0.f, top});
}

}  // namespace UiKit
