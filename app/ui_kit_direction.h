#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/render/text_layout.h"

namespace engine {
class GridLayoutGroup;
class Image;
class Label;
class RectTransform;
class Slider;
}  // namespace engine

// Reading direction. In Arabic and Hebrew a screen reads from the right: rows run right to
// left, text starts at the right, bars fill from the right and pictures that point along the
// line turn round. What the kit lays out follows the game's language by itself: its
// placements (Place, Stretch, PlaceFromTop, PlaceInRow, PlaceInColumn), its grids and bars,
// text aligned with AlignToStart and pictures marked with TurnsWithDirection. A screen built
// with them mirrors with no code of its own; a position or an alignment set by hand does not.
namespace UiKit {

enum class Direction { LeftToRight, RightToLeft };

// Right to left for "Arabic" and "Hebrew".
Direction DirectionOf(std::string_view language);
// The direction of the game's language now.
Direction CurrentDirection();

// A part of a screen that follows the reading direction. The kit adds them.
class DirectionFollower : public engine::Behaviour {
 public:
  // Brings the object to `direction`; does nothing when it is there already.
  virtual void Follow(Direction direction) = 0;
};

// What the kit laid out on one object, kept in the reading direction: the rect's place across
// its parent (mirrored), the side its label's text starts from, the corner its grid fills
// from, the end its bar fills from.
class MirroredLayout final : public DirectionFollower {
 public:
  void Follow(Direction direction) override;

  // The kit has just placed the rect for left-to-right reading.
  void PlacedLeftToRight();
  // The label's text starts at the start side.
  void TextAtStart();
  // The grid fills from its top start corner; the bar from its start end.
  void GridFromStart();
  void BarFromStart();

 private:
  bool m_placed = false;
  Direction m_placedFor = Direction::LeftToRight;  // what the rect's place reads as now
  bool m_textAtStart = false;
  bool m_grid = false;
  bool m_bar = false;
};

// A picture that points along the line (an arrow, a back button, a switch's knob), turned
// round in right-to-left languages by a negative x scale about its middle: its pivot is kept
// in the middle of its rect (the rect stays where it is placed). A scale tween on the same
// object would undo the turn: turn a child picture instead.
class DirectionalPicture final : public DirectionFollower {
 public:
  void Follow(Direction direction) override;
  // Moves the pivot to the middle across, keeping the rect where it is.
  void CentrePivot();

 private:
  Direction m_shown = Direction::LeftToRight;
};

// Puts the label's text at the start side of its line, left or right by the direction; its
// vertical placement stays.
engine::Label* AlignToStart(engine::Label* label);
// Marks the picture as pointing along the line (DirectionalPicture).
engine::Image* TurnsWithDirection(engine::Image* picture);
// Keeps a grid filling from its top start corner, a bar filling from its start end.
void FollowDirection(engine::GridLayoutGroup* grid);
void FollowDirection(engine::Slider* bar);

// After the game's language changed: every loaded screen localizes its texts again, follows
// the new language's direction and fits its label groups to the new texts.
void ApplyLanguage();

namespace detail {
// The kit's placements call this once they have placed a rect for left-to-right reading.
void Placed(engine::RectTransform* rect);
}  // namespace detail

}  // namespace UiKit
