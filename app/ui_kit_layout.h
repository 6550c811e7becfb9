#pragma once

#include <span>

#include "engine/core/math.h"

namespace engine {
class GridLayoutGroup;
class RectTransform;
class Transform;
}  // namespace engine

// Where things sit on a screen. Every placement of the kit goes through Place, every row and
// column through PlaceInRow and PlaceInColumn, and each reads in the language's direction: the
// places below are given for left-to-right reading and mirrored in Arabic and Hebrew (see
// ui_kit_direction.h).
namespace UiKit {

// Where a rect sits in its parent: at a corner, the middle of an edge or the centre, or
// stretched along the top, middle or bottom (the Stretch… rows) or left, centre or right
// (the Stretch… columns), or over the whole parent.
enum class Anchor {
  TopLeft, Top, TopRight,
  Left, Center, Right,
  BottomLeft, Bottom, BottomRight,
  StretchTop, StretchMiddle, StretchBottom,
  StretchLeft, StretchCenter, StretchRight,
  Stretch,
};

// Sets the rect's anchors and pivot to `anchor`, its size and its position. `inset` moves it
// in from the edges it is anchored to (from the top, down; from the right, to the left); on
// an axis where it is centred, it moves it right and up. Along a stretched axis `inset` is
// the margin at both ends and `size` is not used.
engine::RectTransform* Place(engine::RectTransform* rect, Anchor anchor, engine::Vector2 size,
                             engine::Vector2 inset = {});
// Stretches a rect over its parent, `insetMin` in from the lower left, `insetMax` in from
// the upper right.
void Stretch(engine::RectTransform* rect, engine::Vector2 insetMin = {}, engine::Vector2 insetMax = {});
// Anchors a rect at the top centre of its parent, `top` pixels down and `x` to the side.
engine::RectTransform* PlaceFromTop(engine::RectTransform* rect, float top, float x = 0.f);
engine::RectTransform* PlaceFromTop(engine::RectTransform* rect, float top, engine::Vector2 size, float x = 0.f);

// Lays the rects out one after another, `gap` apart (a row left to right, a column top to
// bottom), as one block that `anchor` and `inset` place as Place does (a stretched anchor
// counts as the middle of its span). Across the line each rect lines up with the block's
// anchored side, or its middle. The rects keep their sizes; they need not share a parent's
// rect size, only a parent.
void PlaceInRow(std::span<engine::RectTransform* const> items, float gap, Anchor anchor = Anchor::Center,
                engine::Vector2 inset = {});
void PlaceInColumn(std::span<engine::RectTransform* const> items, float gap, Anchor anchor = Anchor::Top,
                   engine::Vector2 inset = {});

// One piece of a column laid down a parent: its rect (which keeps its size) and the room
// above it.
struct Stacked {
  engine::RectTransform* rect = nullptr;
  float gapAbove = 0.f;
};
// Lays the pieces down their parent, each centred across, the first `gapAbove` below `top`
// and each next one its `gapAbove` below the one before; null pieces and inactive ones take no
// room. Answers how far below the parent's top the last one ends. For cards whose texts set
// their heights: lay them out again once the texts are fitted (LabelGroup::onFitted).
float StackFromTop(std::span<const Stacked> pieces, float top);

// A grid of equal cards, filled row by row.
struct CardGrid {
  engine::Vector2 cell;
  engine::Vector2 spacing;
  int columns = 2;
  // The height of `count` cards.
  float Height(int count) const;
};
// A container whose children are laid out as the grid of `cards`, `width` wide, tall enough for
// `count` cards (more can be added: it does not clip them).
engine::GridLayoutGroup* CreateGrid(engine::Transform* parent, const char* name, const CardGrid& cards, float width,
                                    int count);
// A last row that is not full sits in the middle of the grid, not under its first columns.
// Call once the cards are in.
void CentreLastRow(engine::GridLayoutGroup* grid);

}  // namespace UiKit
