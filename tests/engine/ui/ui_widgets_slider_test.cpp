/*
 * Checks a slider from two sides: values set by code and values brought in by simulated presses
 * and moves. SliderScene builds a world with one canvas and one slider and collects what
 * onValueChanged reports, so a test acts, then compares the value, the fill and handle anchors and
 * the collected list. Pointer input goes through ui.driver and is checked after ui.world.Step(),
 * while the setters are checked straight after the call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ui/ui_widgets_fixture.h"

using namespace engine;
using namespace widgets;

namespace {

// A 400×40 slider in the middle of the screen: its handle (40 wide) travels from x = 90 to
// x = 450, so a press at x maps to (x − 90) / 360.
struct SliderScene {
  // Declared first, so the harness and its world exist before the next initialiser calls
  // NewCanvas.
  UiHarness ui{540, 960};
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  Slider* slider = nullptr;
  std::vector<float> fired;
  // Declared last and therefore destroyed first: the callback writes to fired through this, so the
  // list has to outlive the subscription. A scene must also stay where it was built, since a moved
  // one would leave the callback with the old address.
  Subscription subscription;

  explicit SliderScene(Vector2 size = {400, 40}) {
    slider = MakeSlider(canvas->transform(), "Slider", {0, 0}, size);
    subscription = slider->onValueChanged.Subscribe([this](float v) { fired.push_back(v); });
    ui.world.Step();
  }
  void Drag(Vector2 from, Vector2 to) {
    ui.driver->Press(from);
    ui.world.Step();
    ui.driver->Move(to);
    ui.world.Step();
    ui.driver->Release();
    ui.world.Step();
  }
};

}  // namespace

TEST(UiWidgetsSlider, WholeNumbersRoundAndTheRangeClamps) {
  SliderScene scene;
  Slider* s = scene.slider;
  s->SetMaxValue(10.f);
  s->SetWholeNumbers(true);
  struct Case {
    float set, expected;
  };
  // The range is 0 to 10 here. 9.51 reaches 10 by rounding and 12 reaches it by clamping; 3.5 goes
  // up to 4.
  for (const Case c : {Case{3.4f, 3.f}, Case{3.5f, 4.f}, Case{9.51f, 10.f}, Case{12.f, 10.f}, Case{-2.f, 0.f}, Case{0.49f, 0.f}}) {
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected) << "set " << c.set;
  }

  s->SetWholeNumbers(false);
  s->SetValue(2.6f);
  // Cleared after 2.6 is stored, so the list holds just the event raised by the switch below.
  scene.fired.clear();
  s->SetWholeNumbers(true);
  EXPECT_FLOAT_EQ(s->value(), 3.f);
  EXPECT_EQ(scene.fired, (std::vector<float>{3.f})) << "switching whole numbers on rounds the value it had";

  scene.fired.clear();
  // A maximum below the current 3 pulls the value down to 2 and reports it. On the new range that
  // is (2 − 0) / (2 − 0) = 1.
  s->SetMaxValue(2.f);
  EXPECT_FLOAT_EQ(s->value(), 2.f);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 1.f);
  EXPECT_EQ(scene.fired, (std::vector<float>{2.f}));
}

TEST(UiWidgetsSlider, APressJumpsThereAndADragFollows) {
  SliderScene scene;
  Slider* s = scene.slider;
  s->SetMaxValue(100.f);
  scene.ui.driver->Press({180, 480});
  scene.ui.world.Step();
  // (180 − 90) / 360 = 0.25, which a maximum of 100 turns into 25. The anchors hold the normalised
  // 0.25, not the value.
  EXPECT_NEAR(s->value(), 25.f, 0.01f);
  EXPECT_NEAR(s->fillRect()->anchorMax().x, 0.25f, 1e-5f);
  EXPECT_NEAR(s->handleRect()->anchorMin().x, 0.25f, 1e-5f);

  scene.ui.driver->Move({363, 484});  // past no threshold: a slider follows at once
  scene.ui.world.Step();
  // (363 − 90) / 360 = 0.7583; the change in y plays no part.
  EXPECT_NEAR(s->value(), 75.83f, 0.01f);
  scene.ui.driver->Move({520, 470});
  scene.ui.world.Step();
  // x = 520 lies past the end of the travel at 450, so the value stops at the maximum.
  EXPECT_FLOAT_EQ(s->value(), 100.f);
  scene.ui.driver->Release();
  scene.ui.world.Step();
  // One event for the press and one for each of the two moves; the release changes no value and
  // adds none.
  ASSERT_EQ(scene.fired.size(), 3u);
  EXPECT_FLOAT_EQ(scene.fired.back(), 100.f);

  // On screen the handle sits where the value says.
  Vector3 corners[4];
  s->handleRect()->GetWorldCorners(corners);
  // Corners 0 and 2 are diagonal opposites, so the mean of their x is the centre of the handle.
  EXPECT_NEAR((corners[0].x + corners[2].x) / 2, 450.f, 0.01f);
}

TEST(UiWidgetsSlider, GrabbingTheHandleOffCentreKeepsTheOffset) {
  SliderScene scene;
  scene.slider->SetValue(0.5f);  // handle centred at x = 270
  scene.fired.clear();
  // The handle covers x = 250 to 290, so this press lands on it, 12 to the right of its centre.
  scene.ui.driver->Press({282, 480});
  scene.ui.world.Step();
  EXPECT_FLOAT_EQ(scene.slider->value(), 0.5f) << "no jump to the press";
  EXPECT_TRUE(scene.fired.empty());
  scene.ui.driver->Move({318, 480});
  scene.ui.world.Step();
  // The 12 grabbed at the press is taken off again: (318 − 12 − 90) / 360 = 0.6. Without the
  // offset it would be 0.633.
  EXPECT_NEAR(scene.slider->value(), 0.6f, 1e-4f);
}

TEST(UiWidgetsSlider, DirectionsMapPressesAlongTheirAxis) {
  struct Case {
    Slider::Direction direction;
    Vector2 size;
    Vector2 press;
    float expected;
  };
  // The vertical slider is 40×400: its handle travels from y = 300 to y = 660.
  const Case cases[] = {
      {Slider::Direction::LeftToRight, {400, 40}, {180, 480}, 0.25f},
      {Slider::Direction::RightToLeft, {400, 40}, {180, 480}, 0.75f},
      {Slider::Direction::BottomToTop, {40, 400}, {270, 390}, 0.25f},
      {Slider::Direction::TopToBottom, {40, 400}, {270, 390}, 0.75f},
  };
  for (const Case& c : cases) {
    // A new scene for each direction, so no value or anchor carries over from the case before.
    SliderScene scene(c.size);
    Slider* s = scene.slider;
    s->SetDirection(c.direction);
    scene.ui.driver->Press(c.press);
    scene.ui.world.Step();
    EXPECT_NEAR(s->value(), c.expected, 1e-4f) << "direction " << static_cast<int>(c.direction);
    // The longer side tells which anchor component the fill moves along: 0 for x, 1 for y.
    const int axis = c.size.y > c.size.x ? 1 : 0;
    const bool reversed = c.direction == Slider::Direction::RightToLeft || c.direction == Slider::Direction::TopToBottom;
    const Vector2 fillMin = s->fillRect()->anchorMin(), fillMax = s->fillRect()->anchorMax();
    const float start = axis == 0 ? fillMin.x : fillMin.y;
    const float end = axis == 0 ? fillMax.x : fillMax.y;
    // A reversed fill grows from the far end. For 0.75 right to left it spans 0.25 to 1, where a
    // forward fill of 0.25 spans 0 to 0.25.
    EXPECT_NEAR(start, reversed ? 1.f - c.expected : 0.f, 1e-5f);
    EXPECT_NEAR(end, reversed ? 1.f : c.expected, 1e-5f);
  }
}

TEST(UiWidgetsSlider, NotifyingAndNot) {
  SliderScene scene;
  Slider* s = scene.slider;
  s->SetValueWithoutNotify(0.4f);
  EXPECT_FLOAT_EQ(s->value(), 0.4f);
  EXPECT_NEAR(s->fillRect()->anchorMax().x, 0.4f, 1e-6f) << "visuals follow without notifying";
  EXPECT_TRUE(scene.fired.empty());
  s->SetValue(0.4f);
  EXPECT_TRUE(scene.fired.empty()) << "no change, no event";
  s->SetValue(0.7f);
  // 2 is clamped to 1, and the event carries the clamped value.
  s->SetNormalizedValue(2.f);
  EXPECT_EQ(scene.fired, (std::vector<float>{0.7f, 1.f}));

  s->SetInteractable(false);
  scene.fired.clear();
  // On an interactable slider this press would give (100 − 90) / 360, about 0.03, so a value still
  // at 1 shows that it was ignored.
  scene.ui.driver->Press({100, 480});
  scene.ui.world.Step();
  scene.ui.driver->Release();
  scene.ui.world.Step();
  EXPECT_FLOAT_EQ(s->value(), 1.f);
  EXPECT_TRUE(scene.fired.empty()) << "a slider that is not interactable ignores the pointer";
}

TEST(UiWidgetsSlider, AFilledFillImageFollowsByItsAmount) {
  SliderScene scene;
  Image* fill = scene.slider->fillRect()->gameObject()->GetComponent<Image>();
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  // Stretched by hand first: with a filled image the slider writes fillAmount and leaves these
  // anchors alone, so they must already span the whole area.
  scene.slider->fillRect()->SetAnchors({0, 0}, {1, 1});
  scene.slider->SetValue(0.3f);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
  EXPECT_FLOAT_EQ(scene.slider->fillRect()->anchorMax().x, 1.f) << "the rect stays whole";
}
