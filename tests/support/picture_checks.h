#pragma once

#include <gtest/gtest.h>

#include <string>

namespace engine {
class GameObject;
class Label;
class Texture2D;
}  // namespace engine

// What a person checks on a picture of a screen, as assertions: an element is drawn, a label
// fits its place, two states look different where they should. Use them with EXPECT_TRUE.
namespace picture {

// A rectangle of a picture, in pixels from its bottom left, as screen points are.
struct Region {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// Where a UI object's rect shows on the screen (through its canvas's camera), cut to the
// screen; empty for an object without a rect or off the screen.
Region RegionOf(const engine::GameObject* object, int screenWidth = 1080, int screenHeight = 1920);
// The whole picture.
Region Whole(const engine::Texture2D& picture);

// The region holds more than one colour: something is drawn there, not just a fill. Colours
// closer than `tolerance` (0..255 on each channel) count as one.
::testing::AssertionResult NotFlat(const engine::Texture2D& picture, Region region, int tolerance = 6);
// The object's screen area is not one flat colour; names the object in the message.
::testing::AssertionResult Shows(const engine::Texture2D& picture, const engine::GameObject* object);
// At least `minPixels` pixels of the region differ between the pictures by more than
// `tolerance`; and its opposite.
::testing::AssertionResult Differ(const engine::Texture2D& a, const engine::Texture2D& b, Region region,
                                  int minPixels = 50, int tolerance = 12);
::testing::AssertionResult Same(const engine::Texture2D& a, const engine::Texture2D& b, Region region,
                                int tolerance = 12);

// The label's laid-out text fits its rect: no line dropped below it, none wider than it (no
// text running past a one-line box), and none of its letters lacks a glyph in its font.
// Checks its current text and size; lay it out first (a drawn frame, or label->mesh()).
::testing::AssertionResult Fits(engine::Label* label);
// The label shows a localized text, not its key (keys are upper case with underscores).
::testing::AssertionResult Localized(const engine::Label* label);
// Every active label under `root` fits its rect, and shows no key.
::testing::AssertionResult EveryLabelFits(const engine::GameObject* root);

}  // namespace picture
