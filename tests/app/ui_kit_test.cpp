#include <gtest/gtest.h>

#include <string>

#include "app/audio/register_audio.h"
#include "app/theme/theme_colors.h"
#include "app/ui_kit.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

namespace {

// The common starting point of these tests. The sheet test takes a copy and changes only the
// rendering mode, so an option added here reaches all of them.
TestWorld::Options KitOptions() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.engineSystems = true;
  return options;
}

// Pins size and border together, because the borders decide how much of a picture is left to
// stretch. The panel is 192 wide with 64 taken on each side, leaving a 64 wide middle; its height
// leaves 200 - 80 - 56 = 64. The bar fill, 48 × 48 with borders of 24, has no middle at all.
TEST(UiKit, EveryPictureOfTheKitIsBakedWithItsSlicedBorder) {
  TestWorld w(KitOptions());
  struct Expected {
    const char* path;
    float width, height;
    // The order is left, bottom, right, top, so the second border number in a row is the bottom
    // one: 80 for the panel, against 56 at the top.
    float left, bottom, right, top;
  };
  const Expected pictures[] = {
      {"UI/panel", 192, 200, 64, 80, 64, 56},
      {"UI/panel_header", 160, 120, 48, 8, 48, 48},
      {"UI/button_primary", 160, 152, 56, 64, 56, 56},
      {"UI/button_secondary", 160, 152, 56, 64, 56, 56},
      {"UI/button_danger", 160, 152, 56, 64, 56, 56},
      {"UI/button_close", 112, 120, 0, 0, 0, 0},
      {"UI/bar_track", 64, 48, 24, 24, 24, 24},
      {"UI/bar_fill", 48, 48, 24, 24, 24, 24},
      {"UI/badge", 56, 56, 0, 0, 0, 0},
  };
  for (const Expected& picture : pictures) {
    SCOPED_TRACE(picture.path);
    auto sprite = UiKit::LoadSprite(picture.path);
    // A missing sprite ends the whole test here, as the lines below dereference it. A wrong size
    // or border only records a failure, and the loop goes on to the next picture.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect().width, picture.width);
    EXPECT_EQ(sprite->rect().height, picture.height);
    EXPECT_EQ(sprite->border.left, picture.left);
    EXPECT_EQ(sprite->border.bottom, picture.bottom);
    EXPECT_EQ(sprite->border.right, picture.right);
    EXPECT_EQ(sprite->border.top, picture.top);
  }
  EXPECT_FALSE(w.Logged(engine::LogType::Warning, "UiKit"));
}

TEST(UiKit, AMissingPictureIsReportedAndTheImageFallsBackToItsColour) {
  TestWorld w(KitOptions());
  // The warning is expected, so the console is muted only while the image is created. It is
  // switched back on before the checks, because the switch is static and would otherwise stay off
  // for later tests. The last check relies on the world's log still receiving the warning.
  engine::Debug::SetConsoleEnabled(false);
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
  engine::Image* image = UiKit::CreateImage(canvas->transform(), "Ghost", "UI/no_such_picture", UiKit::Colors::Mint);
  engine::Debug::SetConsoleEnabled(true);
  EXPECT_EQ(image->sprite, nullptr);
  EXPECT_EQ(image->color, UiKit::Colors::Mint);
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "UI/no_such_picture"));
}

TEST(UiKit, AButtonClicksAndCarriesItsCaptionInItsFirstLabel) {
  TestWorld w(KitOptions());
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
  engine::Button* button = UiKit::CreateButton(canvas->transform(), "Go", "Let's go", UiKit::ButtonStyle::Secondary);
  int clicks = 0;
  // The listener holds a reference to the local counter, so the counter has to outlive every tap
  // on this button.
  button->onClick.AddListener([&] { ++clicks; });
  auto* image = button->gameObject()->GetComponent<engine::Image>();
  EXPECT_EQ(image->type, engine::Image::Type::Sliced);
  EXPECT_EQ(button->gameObject()->GetComponentInChildren<engine::Label>(true)->text(), "Let's go");
  w.Step();
  // The tap finds its target by path: the scene's name, then the names given to the canvas and the
  // button when they were created. Renaming either means changing this string.
  ASSERT_TRUE(w.Tap(canvas->gameObject()->scene().name() + "/Root/Go"));
  EXPECT_EQ(clicks, 1);
}

TEST(UiKit, AProgressBarFillsToItsValueAndTakesNoTaps) {
  TestWorld w(KitOptions());
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
  engine::Slider* bar = UiKit::CreateProgressBar(canvas->transform(), "Bar", {800.f, 48.f});
  w.Step();
  const float areaWidth = bar->fillRect()->parentRect().width;
  // With an area of zero width each expected width below would be zero too, and an empty bar would
  // pass.
  ASSERT_GT(areaWidth, 0.f);
  for (float value : {0.f, 0.25f, 0.9f, 1.f}) {
    bar->SetValue(value);
    // No frame runs inside the loop, so the fill is refreshed by hand before it is measured. In an
    // area 760 wide, 0.25 would have to give 190, within half a unit.
    bar->UpdateVisuals();
    EXPECT_NEAR(bar->fillRect()->rect().width, areaWidth * value, 0.5f) << value;
  }
  bar->SetValue(0.2f);
  ASSERT_TRUE(w.Tap(canvas->gameObject()->scene().name() + "/Root/Bar"));
  EXPECT_FLOAT_EQ(bar->value(), 0.2f) << "a tap does not move a progress bar";
}

TEST(UiKit, ASheetOfEveryPiece) {
  TestWorld::Options options = KitOptions();
  options.rendering = TestWorld::Rendering::Software;
  TestWorld w(options);
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
  engine::Transform* root = canvas->transform();
  UiKit::Stretch(UiKit::CreateImage(root, "Background", "", UiKit::Colors::Cream)->rectTransform());

  engine::RectTransform* panel = UiKit::CreatePanel(root, "Panel", {880.f, 1500.f});
  panel->SetAnchoredPosition({0.f, 60.f});
  UiKit::CreatePanelHeader(panel);
  engine::Label* title = UiKit::CreateLabel(panel, "Title", "The UI kit", UiKit::TextStyle::Title, UiKit::Colors::OnAccent);
  title->rectTransform()->SetSizeDelta({700.f, 120.f});
  title->rectTransform()->SetAnchoredPosition({0.f, 682.f});
  engine::Label* body = UiKit::CreateLabel(panel, "Body", "Body text is plum on white, 46 pixels, and wraps inside the panel's padding.");
  body->rectTransform()->SetSizeDelta({768.f, 180.f});
  body->rectTransform()->SetAnchoredPosition({0.f, 480.f});
  const UiKit::ButtonStyle styles[] = {UiKit::ButtonStyle::Primary, UiKit::ButtonStyle::Secondary, UiKit::ButtonStyle::Danger};
  const char* captions[] = {"Primary", "Secondary", "Danger"};
  for (int i = 0; i < 3; ++i) {
    engine::Button* button = UiKit::CreateButton(panel, captions[i], captions[i], styles[i], {520.f, UiKit::Metrics::ButtonHeight});
    button->gameObject()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.f, 270.f - 190.f * static_cast<float>(i)});
  }
  const float values[] = {0.03f, 0.4f, 1.f};
  for (int i = 0; i < 3; ++i) {
    engine::Slider* bar = UiKit::CreateProgressBar(panel, "Bar" + std::to_string(i), {700.f, UiKit::Metrics::BarHeight},
                                                   ThemeColorsOf(i == 2 ? "christmas" : i == 1 ? "halloween" : "default").accent);
    bar->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.f, -250.f - 90.f * static_cast<float>(i)});
    bar->SetValue(values[i]);
  }
  UiKit::CreateCloseButton(panel)->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-150.f, -600.f});
  engine::Image* badge = UiKit::CreateBadge(panel);
  badge->rectTransform()->SetAnchoredPosition({150.f, -600.f});
  badge->GetComponentInChildren<engine::Label>()->SetText("3");
  w.Step(2);
  auto screen = w.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "ui_kit_sheet.png");
  const std::string sheet = canvas->gameObject()->scene().name() + "/Root/Panel/";
  for (const char* piece : {"Background", "Header", "Title", "Body", "Primary", "Secondary", "Danger", "Bar0", "Bar1",
                            "Bar2", "CloseButton", "Badge"})
    EXPECT_TRUE(picture::Shows(*screen, w.Find(sheet + piece)));
  EXPECT_TRUE(picture::EveryLabelFits(canvas->gameObject()));
}

TEST(UiKitButtons, EveryButtonOfTheKitPlaysTheTapSound) {
  TestWorld w(KitOptions());
  RegisterAudio(w.world());
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
  UiKit::Place(UiKit::RectOf(UiKit::CreateButton(canvas->transform(), "Button", "Go")), UiKit::Anchor::Top, {400, 152}, {0, 200});
  UiKit::Place(UiKit::RectOf(UiKit::CreateCloseButton(canvas->transform(), "Close")), UiKit::Anchor::Center, {112, 120});
  engine::Image* picture = UiKit::CreateImage(canvas->transform(), "Picture", "", UiKit::Colors::Mint);
  UiKit::Place(picture->rectTransform(), UiKit::Anchor::Bottom, {200, 200}, {0, 200});
  UiKit::MakeButton(picture);
  w.Step();
  auto& recorder = *engine::AudioSystem::Current()->recorder();
  int taps = 0;
  for (const char* name : {"Button", "Close", "Picture"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(w.Tap(canvas->gameObject()->scene().name() + "/Root/" + name));
    EXPECT_EQ(static_cast<int>(recorder.PlaysOf("sfx_button_tap").size()), ++taps) << "one tap, one sound";
  }
}

}  // namespace
