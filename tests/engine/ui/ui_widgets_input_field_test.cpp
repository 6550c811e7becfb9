/*
 * Drives one InputField through simulated presses, text and keys, and checks its text, caret,
 * focus and events. Each test builds its own FieldScene, whose event handlers append to one
 * ordered log, so an assertion on that log checks both which events came and their order. Scene
 * helpers send an input and then advance a frame, and assertions read the result afterwards. A
 * field must be focused before typed text reaches it, so most tests press it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/text_unicode.h"
#include "engine/render/texture.h"
#include "tests/engine/ui/ui_widgets_fixture.h"

using namespace engine;
using namespace widgets;

namespace {

// A 400×70 field in the middle of the screen (x 70..470, y 445..515); every event is
// written as "<event>:<text>".
struct FieldScene {
  // The handlers capture the scene's own address, so a scene has to stay where it was constructed
  // and must not be copied or moved.
  UiHarness ui;
  Canvas* canvas = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> fired;
  std::vector<Subscription> subscriptions;

  // Tests that read only state keep the Null default. The caret test asks for Software because it
  // captures the screen and reads a pixel.
  explicit FieldScene(TestWorld::Rendering rendering = TestWorld::Rendering::Null) : ui(540, 960, rendering) {
    canvas = UiHarness::NewCanvas("Canvas");
    // The backdrop spans the whole canvas, so a press outside the field still lands on something.
    Panel(UiHarness::NewRect("Backdrop", canvas->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), kLilac, false);
    field = MakeInputField(canvas->transform(), "Field", {0, 0}, {400, 70});
    subscriptions.push_back(field->onValueChanged.Subscribe([this](const std::string& t) { fired.push_back("changed:" + t); }));
    subscriptions.push_back(field->onSubmit.Subscribe([this](const std::string& t) { fired.push_back("submit:" + t); }));
    subscriptions.push_back(field->onEndEdit.Subscribe([this](const std::string& t) { fired.push_back("end:" + t); }));
    ui.world.Step();
  }
  // On a 540×960 screen this point is the exact centre, which is also where the field is centred.
  void Focus() { ui.Click({270, 480}); }
  void Type(const std::string& text) {
    ui.driver->TypeText(text);
    ui.world.Step();
  }
  void Key(engine::Key key) {
    ui.driver->PressKey(key);
    ui.world.Step();
  }
};

}  // namespace

TEST(UiWidgetsInputField, APressFocusesAndTypingStopsAtTheCharacterLimit) {
  FieldScene scene;
  scene.field->characterLimit = 5;
  scene.Type("ignored");
  EXPECT_EQ(scene.field->text(), "") << "text typed before the field is focused goes nowhere";

  scene.Focus();
  ASSERT_TRUE(scene.field->isFocused());
  // The typed text has 11 characters in 13 bytes. Five characters keep "héllo", which is 6 bytes
  // long; a limit counted in bytes would have stopped at "héll".
  scene.Type("h\xC3\xA9llo w\xC3\xB6rld");  // "héllo wörld": the limit counts characters, not bytes
  EXPECT_EQ(scene.field->text(), "h\xC3\xA9llo");
  scene.Type("!");
  EXPECT_EQ(scene.field->text(), "h\xC3\xA9llo");
  EXPECT_EQ(scene.fired, (std::vector<std::string>{"changed:h\xC3\xA9llo"})) << "one change, nothing for the refused key";

  // Backspace leaves "héll" with the caret at 4, and two Lefts bring it to 2, between é and the
  // first l. The x goes in there and the caret moves on to 3, a count of characters: in bytes it
  // would be 4.
  scene.Key(Key::Backspace);
  scene.Key(Key::Left);
  scene.Key(Key::Left);
  scene.Type("x");
  EXPECT_EQ(scene.field->text(), "h\xC3\xA9xll");
  EXPECT_EQ(scene.field->caretPosition(), 3);
  // Decoding matters for the count: "héxll" is 6 bytes of UTF-8 but 5 code points.
  EXPECT_EQ(TextUnicode::Decode(scene.field->textComponent()->text()).size(), 5u) << "the label shows the text";

  scene.field->SetText("abcdefgh");
  EXPECT_EQ(scene.field->text(), "abcde") << "text set by code is held to the limit too";
}

TEST(UiWidgetsInputField, ReturnSubmitsAndEndsTheEditOnce) {
  FieldScene scene;
  scene.Focus();
  scene.Type("Mia");
  // Typing logged "changed:Mia"; clearing here leaves only what Return causes.
  scene.fired.clear();
  scene.Key(Key::Return);
  // The order is part of the check: the submit handler hears the text before the edit is reported
  // as over.
  EXPECT_EQ(scene.fired, (std::vector<std::string>{"submit:Mia", "end:Mia"}));
  EXPECT_FALSE(scene.field->isFocused());
  scene.Type("x");
  scene.Key(Key::Return);
  EXPECT_EQ(scene.field->text(), "Mia") << "no longer editing";
  EXPECT_EQ(scene.fired.size(), 2u);

  scene.Focus();  // still selected: pressing it again edits again
  EXPECT_TRUE(scene.field->isFocused());
}

TEST(UiWidgetsInputField, EscapeOrAPressElsewhereEndsTheEditWithoutSubmitting) {
  FieldScene scene;
  scene.Focus();
  scene.Type("Ada");
  scene.fired.clear();
  scene.Key(Key::Escape);
  // Escape keeps what was typed; it does not go back to the empty text the edit began with.
  EXPECT_EQ(scene.fired, (std::vector<std::string>{"end:Ada"}));
  EXPECT_FALSE(scene.field->isFocused());
  EXPECT_EQ(scene.field->text(), "Ada");

  scene.Focus();
  // The new edit continues after the existing text, so "Ada" becomes "Adam".
  scene.Type("m");
  scene.fired.clear();
  scene.ui.Click({270, 800});  // the backdrop
  EXPECT_EQ(scene.fired, (std::vector<std::string>{"end:Adam"}));
  EXPECT_FALSE(scene.field->isFocused());
  // No edit is open at this second outside press, so the log must stay at the single entry from
  // the first.
  scene.ui.Click({270, 100});
  EXPECT_EQ(scene.fired.size(), 1u) << "ending twice is ending once";
}

TEST(UiWidgetsInputField, IntegerFieldsTakeDigitsAndALeadingMinus) {
  struct Case {
    const char* typed;
    const char* expected;
  };
  // A minus counts only as the first character kept. In "-12a-3" the first minus and the digits
  // stay while the letter and the later minus are dropped, giving "-123". "4.5e2" loses both the
  // point and the exponent letter, so it becomes 452 and not 450.
  const Case cases[] = {{"-12a-3", "-123"}, {"5-", "5"}, {"--7", "-7"}, {"4.5e2", "452"}, {"abc", ""}};
  for (const Case& c : cases) {
    // A fresh scene for each case keeps one case's text and focus out of the next.
    FieldScene scene;
    scene.field->contentType = InputField::ContentType::IntegerNumber;
    scene.Focus();
    scene.Type(c.typed);
    EXPECT_EQ(scene.field->text(), c.expected) << "typed " << c.typed;
  }
  FieldScene scene;
  scene.field->contentType = InputField::ContentType::IntegerNumber;
  // Text set by code passes the same filter. The x is dropped first, so the minus after it is the
  // leading character and stays; the second minus does not, which leaves "-42".
  scene.field->SetText("x-4-2");
  EXPECT_EQ(scene.field->text(), "-42");
  scene.Focus();
  // The text is three characters long, so three Lefts reach position 0 wherever the caret starts.
  // A 9 there would give "9-42", which is no integer, so it is refused.
  scene.Key(Key::Left);
  scene.Key(Key::Left);
  scene.Key(Key::Left);
  scene.Type("9");
  EXPECT_EQ(scene.field->text(), "-42") << "no digit before the minus";
}

TEST(UiWidgetsInputField, PlaceholderAndNotifying) {
  FieldScene scene;
  Graphic* hint = scene.field->placeholder();
  EXPECT_TRUE(hint->isEnabled());
  // The silent setter skips the event but still has to refresh what is shown, so the placeholder
  // goes away.
  scene.field->SetTextWithoutNotify("Kiki");
  EXPECT_FALSE(hint->isEnabled());
  EXPECT_TRUE(scene.fired.empty());
  // Going from "Kiki" to nothing is a change like any other: the event fires with an empty text,
  // logged as "changed:".
  scene.field->SetText("");
  EXPECT_TRUE(hint->isEnabled());
  EXPECT_EQ(scene.fired, (std::vector<std::string>{"changed:"}));

  scene.field->SetInteractable(false);
  scene.Focus();
  EXPECT_FALSE(scene.field->isFocused()) << "a field that is not interactable cannot be edited";
}

TEST(UiWidgetsInputField, TheCaretFollowsTheTextBlinksAndIsDrawn) {
  FieldScene scene(TestWorld::Rendering::Software);
  // CaretRect reports whether the caret is showing at this moment and fills the rectangle when it
  // is. It returns false both outside an edit and during the hidden half of a blink.
  Rect caret;
  EXPECT_FALSE(scene.field->CaretRect(caret)) << "no caret until editing";
  scene.Focus();
  ASSERT_TRUE(scene.field->CaretRect(caret));
  const float empty = caret.center().x;
  scene.Type("Lulu");
  ASSERT_TRUE(scene.field->CaretRect(caret));
  const float after = caret.center().x;
  EXPECT_GT(after, empty + 30.f);
  EXPECT_GT(caret.height, 20.f);

  // On screen: the label is inset evenly, so its local origin is the field's centre, the screen's.
  auto screen = scene.ui.world.CaptureScreen();
  ASSERT_TRUE(screen);
  // Canvas units equal pixels in this scene, so adding the caret's local x to the centre, 270,
  // gives its screen column. Row 480 is the middle of the field's height.
  const int x = static_cast<int>(std::floor(270.f + after)), y = 480;
  const Color drawn = screen->GetPixel(x, y);
  // The three channels sum to 3 for white, so a sum under 1.6 can only be a clearly darker pixel
  // than the light field around it.
  EXPECT_LT(drawn.r + drawn.g + drawn.b, 1.6f) << "the caret is a dark bar over the cream field";

  scene.Key(Key::Left);
  ASSERT_TRUE(scene.field->CaretRect(caret));
  EXPECT_LT(caret.center().x, after);

  // Counted from the Left key, the caret is hidden at 0.7 s and visible again at 1.25 s. Changing
  // the blink rate means choosing both waits anew.
  scene.ui.world.StepSeconds(0.7);  // past half a blink
  EXPECT_FALSE(scene.field->CaretRect(caret));
  scene.ui.world.StepSeconds(0.55);
  EXPECT_TRUE(scene.field->CaretRect(caret));

  // The caret was visible just before this, so its absence comes from the edit ending and not from
  // the blink.
  scene.Key(Key::Return);
  EXPECT_FALSE(scene.field->CaretRect(caret));
}
