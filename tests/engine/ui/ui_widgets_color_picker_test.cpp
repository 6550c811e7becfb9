/*
 * Checks the colour picker from its conversions up to its drawn tracks. PickerScene builds a
 * picker on a live canvas and records each colour its change event sends, so tests can compare
 * what the picker answers, what its sliders hold and how often it notified. Input comes both from
 * setters and from pointer presses at screen positions that the scene works out from the layout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/raw_image.h"
#include "tests/engine/ui/ui_widgets_fixture.h"

using namespace engine;
using namespace widgets;

namespace {

// The default tolerance suits pure arithmetic; callers widen it where a pointer position or stored
// texture pixels come in between.
void ExpectColor(Color actual, Color expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// A 400×240 picker in the middle of the screen (y 360..600): three rows of 80, hue on top.
struct PickerScene {
  // Member order matters: each initializer uses the members above it. Destruction runs in reverse,
  // so the subscription goes before the list its callback fills. That callback holds this scene's
  // address, so a scene must not be copied or moved.
  UiHarness ui{540, 960};
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  ColorPicker* picker = ColorPicker::Create(canvas->transform(), {400, 240});
  std::vector<Color> fired;
  Subscription subscription = picker->onValueChanged.Subscribe([this](Color c) { fired.push_back(c); });

  // Runs a frame first, so that the layout exists before a test presses at a screen position.
  PickerScene() { ui.world.Step(); }
  // The screen y of a row's centre (0 hue, 1 saturation, 2 value) and the x of a slider value:
  // handles are 56 wide, so they travel from x = 98 to x = 442.
  static float RowY(int row) { return 480.f + 80.f - 80.f * static_cast<float>(row); }
  // The picker covers x 70 to 470, and half a handle (28) at each end leaves 98 to 442. A value of
  // 0.5 lands on x = 270.
  static float X(float value) { return 98.f + 344.f * value; }
};

}  // namespace

TEST(UiWidgetsColorPicker, HsvConversions) {
  struct Case {
    Color rgb;
    HSV hsv;
  };
  // Hue is a fraction of a full turn, and greys are given hue 0. In the last case the maximum is
  // 0.8 and the spread 0.4, so s = 0.5; (g - b) / spread = -0.5 sixths of a turn, or -1/12, which
  // wraps to 11/12.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 1}},          {{0, 1, 0}, {1.f / 3, 1, 1}},  {{0, 0, 1}, {2.f / 3, 1, 1}},
      {{1, 1, 0}, {1.f / 6, 1, 1}},    {{1, 0, 1}, {5.f / 6, 1, 1}},  {{1, 1, 1}, {0, 0, 1}},
      {{0, 0, 0}, {0, 0, 0}},          {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
      {{0.8f, 0.4f, 0.6f}, {11.f / 12, 0.5f, 0.8f}},
  };
  for (const Case& c : cases) {
    const HSV hsv = RGBToHSV(c.rgb);
    EXPECT_NEAR(hsv.h, c.hsv.h, 1e-5f) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
    EXPECT_NEAR(hsv.s, c.hsv.s, 1e-5f);
    EXPECT_NEAR(hsv.v, c.hsv.v, 1e-5f);
    ExpectColor(HSVToRGB(c.hsv.h, c.hsv.s, c.hsv.v), c.rgb);
  }
  ExpectColor(HSVToRGB(1.f, 1.f, 1.f), {1, 0, 0});  // hue 1 is red again
  // Whole turns of hue drop out: 1.25 must match 0.25.
  ExpectColor(HSVToRGB(0.25f, 0.6f, 0.9f, 0.3f), HSVToRGB(1.25f, 0.6f, 0.9f, 0.3f));
}

TEST(UiWidgetsColorPicker, AnswersTheColourItWasGivenAndNotifiesOnlyWhenAsked) {
  PickerScene scene;
  const Color lilac{0.71f, 0.62f, 0.93f, 0.5f};
  scene.picker->SetCurrentColorWithoutNotify(lilac);
  EXPECT_EQ(scene.picker->CurrentColor(), lilac) << "exactly, not through the sliders";
  EXPECT_TRUE(scene.fired.empty());
  // The sliders hold the converted parts, while the colour itself is kept as given, so no rounding
  // from the conversion shows in the answer.
  const HSV hsv = RGBToHSV(lilac);
  EXPECT_FLOAT_EQ(scene.picker->hueSlider()->value(), hsv.h);
  EXPECT_FLOAT_EQ(scene.picker->saturationSlider()->value(), hsv.s);
  EXPECT_FLOAT_EQ(scene.picker->valueSlider()->value(), hsv.v);

  scene.picker->SetCurrentColor(lilac);
  EXPECT_TRUE(scene.fired.empty()) << "no change";
  const Color mint{0.6f, 0.9f, 0.75f, 1.f};
  scene.picker->SetCurrentColor(mint);
  ASSERT_EQ(scene.fired.size(), 1u);
  EXPECT_EQ(scene.fired[0], mint);

  // Converting a grey yields hue 0, which would throw the hue slider back to red. It must stay at
  // mint's 2.5 / 6, about 0.417.
  scene.picker->SetCurrentColorWithoutNotify(Color{0.5f, 0.5f, 0.5f, 1.f});
  EXPECT_FLOAT_EQ(scene.picker->hueSlider()->value(), RGBToHSV(mint).h) << "a grey keeps the hue";
  scene.picker->SetCurrentColorWithoutNotify(Color::black());
  EXPECT_FLOAT_EQ(scene.picker->saturationSlider()->value(), 0.f) << "the grey had no saturation";
  EXPECT_FLOAT_EQ(scene.picker->valueSlider()->value(), 0.f);
}

TEST(UiWidgetsColorPicker, MovingASliderFiresTheSlidersColourKeepingAlpha) {
  PickerScene scene;
  scene.picker->SetCurrentColorWithoutNotify(Color{1.f, 0.f, 0.f, 0.8f});
  // Saturation and value are both 1 here, so a hue of a third is pure green. The alpha of 0.8 has
  // no slider and must be carried over from the old colour.
  scene.picker->hueSlider()->SetValue(1.f / 3);
  ASSERT_EQ(scene.fired.size(), 1u);
  ExpectColor(scene.fired[0], {0, 1, 0, 0.8f});
  ExpectColor(scene.picker->CurrentColor(), {0, 1, 0, 0.8f});

  // Pressing the track is enough to move the slider there. The release must add no second event,
  // hence exactly two colours in the list.
  scene.ui.driver->Press({PickerScene::X(0.5f), PickerScene::RowY(1)});  // saturation to a half
  scene.ui.world.Step();
  scene.ui.driver->Release();
  scene.ui.world.Step();
  ASSERT_EQ(scene.fired.size(), 2u);
  ExpectColor(scene.fired[1], {0.5f, 1.f, 0.5f, 0.8f}, 1e-3f);

  // The pointer is still held when the colour is read, so the change has to arrive with the press.
  scene.ui.driver->Press({PickerScene::X(0.f), PickerScene::RowY(2)});  // value to nothing
  scene.ui.world.Step();
  ExpectColor(scene.picker->CurrentColor(), {0, 0, 0, 0.8f}, 1e-3f);
}

TEST(UiWidgetsColorPicker, TheTracksShowWhereEachSliderLeads) {
  PickerScene scene;
  scene.picker->SetCurrentColorWithoutNotify(HSVToRGB(2.f / 3, 0.5f, 0.8f));
  RawImage* hue = scene.picker->hueSlider()->transform()->Find("Background")->gameObject()->GetComponent<RawImage>();
  RawImage* saturation =
      scene.picker->saturationSlider()->transform()->Find("Background")->gameObject()->GetComponent<RawImage>();
  RawImage* value = scene.picker->valueSlider()->transform()->Find("Background")->gameObject()->GetComponent<RawImage>();
  // An ASSERT, because the lines below dereference these textures.
  ASSERT_TRUE(hue->texture && saturation->texture && value->texture);
  // Looks the texture up on each call, so it also reads the ramp correctly after a redraw.
  const auto last = [](const RawImage* image) { return image->texture->GetPixel(image->texture->width() - 1, 0); };
  ExpectColor(hue->texture->GetPixel(0, 0), {1, 0, 0}, 0.01f);
  ExpectColor(saturation->texture->GetPixel(0, 0), {0.8f, 0.8f, 0.8f}, 0.01f);  // no saturation: grey
  // Each ramp varies its own component and takes the other two from the current colour: this one
  // ends at (0, 0, 0.8), the value ramp at (0.5, 0.5, 1).
  ExpectColor(last(saturation), HSVToRGB(2.f / 3, 1.f, 0.8f), 0.01f);
  ExpectColor(value->texture->GetPixel(0, 0), {0, 0, 0}, 0.01f);
  ExpectColor(last(value), HSVToRGB(2.f / 3, 0.5f, 1.f), 0.01f);

  const uint64_t before = saturation->texture->version();
  // No step follows, so the ramp must be redrawn within the call. Hue 0 at full saturation and
  // value 0.8 gives (0.8, 0, 0).
  scene.picker->hueSlider()->SetValue(0.f);
  EXPECT_GT(saturation->texture->version(), before);
  ExpectColor(last(saturation), {0.8f, 0.f, 0.f}, 0.01f);  // the saturation ramp follows the hue
}
