/*
 * Drives a button through its interaction states with a simulated pointer and checks the tint it
 * puts on its target graphic. Each state change is followed by steps of world time, because a tint
 * fades in and settles on its ColorBlock entry later.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "tests/engine/ui/ui_core_harness.h"

using namespace engine;

namespace {

// Reads the tint, which is kept apart from the graphic's own colour; the text names the state that
// failed.
void ExpectTint(const Graphic& graphic, Color expected, const char* what) {
  const Color t = graphic.tint();
  EXPECT_NEAR(t.r, expected.r, 1e-3f) << what;
  EXPECT_NEAR(t.g, expected.g, 1e-3f) << what;
  EXPECT_NEAR(t.b, expected.b, 1e-3f) << what;
  EXPECT_NEAR(t.a, expected.a, 1e-3f) << what;
}

}  // namespace

TEST(UiCoreSelectable, TintFollowsHoverPressSelectionAndInteractability) {
  UiHarness ui(270, 480);
  Canvas* canvas = UiHarness::NewCanvas("Canvas", 0, true);
  Image* image = UiHarness::NewImage("Button", canvas->transform(), {0, 0}, {400, 200}, Color::white());
  auto* button = image->gameObject()->AddComponent<Button>();
  // A reference into the button, so the expected colours are the ones it really uses.
  ColorBlock& c = button->colors;
  ui.world.Step();
  ExpectTint(*image, c.normalColor, "normal");

  ui.driver->Hover({135, 240});
  // 0.2 seconds is longer than the fade, so the final colour can be compared.
  ui.world.StepSeconds(0.2);
  ExpectTint(*image, c.highlightedColor, "hovered");
  ui.driver->Press({135, 240});
  ui.world.Step();
  // Half-way through the fade.
  ui.world.Step(2);
  // Three frames after the press the red must lie strictly between both states, which a jump or a
  // finished fade would fail.
  const Color halfway = image->tint();
  EXPECT_LT(halfway.r, c.highlightedColor.r);
  EXPECT_GT(halfway.r, c.pressedColor.r);
  ui.world.StepSeconds(0.2);
  ExpectTint(*image, c.pressedColor, "pressed");
  ui.driver->Release();
  ui.world.StepSeconds(0.2);
  ExpectTint(*image, c.selectedColor, "selected after the click");

  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  ui.world.StepSeconds(0.2);
  ExpectTint(*image, c.disabledColor, "disabled by a group");
  group->interactable = true;
  // No step runs between the group's release and this call, so the button passes straight from one
  // reason for being disabled to the other.
  button->SetInteractable(false);
  ui.world.StepSeconds(0.2);
  ExpectTint(*image, c.disabledColor, "disabled by its flag");
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);

  button->SetInteractable(true);
  button->SetEnabled(false);
  // Checked without a step: disabling removes the tint at once, with no fade.
  ExpectTint(*image, Color::white(), "a disabled component leaves no tint");
  EXPECT_EQ(image->color, Color::white());  // tints never touch the colour itself
}

TEST(UiCoreSelectable, ASeparateTargetGraphicOrNone) {
  UiHarness ui(270, 480);
  Canvas* canvas = UiHarness::NewCanvas("Canvas", 0, true);
  Image* frame = UiHarness::NewImage("Frame", canvas->transform(), {0, 0}, {400, 200}, Color::white());
  Image* face = UiHarness::NewImage("Face", frame->transform(), {0, 0}, {300, 150}, Color::white());
  auto* button = frame->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(face);
  button->SetInteractable(false);
  // One step is enough here, as the state was set before the world first ran.
  ui.world.Step();
  ExpectTint(*face, button->colors.disabledColor, "the target");
  ExpectTint(*frame, Color::white(), "the frame");

  button->SetTargetGraphic(nullptr);
  button->SetInteractable(true);
  ui.world.Step();
  ExpectTint(*frame, Color::white(), "no target");
}
