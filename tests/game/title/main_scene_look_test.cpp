#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "game/game.h"
#include "app/theme/theme_manager.h"
#include "data/catalogue_enums.h"
#include "data/cosmetic_item_data.h"
#include "dolls/i_character_cosmetic_control.h"
#include "game/title/main_controller.h"
#include "game/title/title_screen_look.h"
#include "app/view/manager.h"
#include "data/non_fatal_report.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "tests/support/package_services.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

namespace {

constexpr const char* kRoot = "Main/MainController";
constexpr const char* kSafeArea = "Main/MainController/SafeArea";
constexpr const char* kStart = "Main/MainController/SafeArea/BtnStart";
constexpr const char* kHint = "Main/MainController/SafeArea/TapToStart";
constexpr const char* kCaption = "Main/MainController/SafeArea/TxtLoading";
constexpr const char* kBar = "Main/MainController/SafeArea/LoadProgress";
constexpr const char* kSocial = "Main/MainController/SafeArea/SocialButton";

TestWorld::Options LookOptions(const std::string& language = "English") {
  TestWorld::Options options;
  options.systemLanguage = language;
  options.engineSystems = true;
  options.packagePath = TestWorld::BakedPackage();
  options.localServices = true;
  options.rendering = TestWorld::Rendering::Software;
  return options;
}

bool Shows(const TestWorld& w, const char* path) {
  const engine::GameObject* object = w.Find(path);
  return object != nullptr && object->activeInHierarchy();
}

class MainSceneLook : public ::testing::Test {
 protected:
  void Boot(TestWorld& w) {
    engine::Debug::SetConsoleEnabled(false);
    RegisterGame(w.world());
    w.world().LoadScene(kFirstScene, engine::LoadSceneMode::Single);
    w.Step(2);
    ASSERT_NE(w.Find(kRoot), nullptr);
  }
  void StepUntilStartShows(TestWorld& w) {
    ASSERT_TRUE(StepUntil(w, [&] { return Shows(w, kStart); }, 30.0)) << "start-up never showed Start";
    // Let the bar and the breathing Start button settle into a typical frame.
    w.Step(3);
  }
  // The screen as drawn, written for a person to look at, after the checks every title frame
  // passes: the logo and whatever of the start-up shows is drawn, and every label fits.
  static std::shared_ptr<engine::Texture2D> Save(TestWorld& w, const std::string& name) {
    auto screen = w.CaptureScreen();
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    TestWorld::SavePng(*screen, name);
    for (const char* part : {"Logo/Frame", "Logo/Mascot", "Logo/Ribbon", "Logo/Logotype", "Logo/Subtitle"})
      EXPECT_TRUE(picture::Shows(*screen, w.Find(std::string(kRoot) + "/" + part)));
    for (const char* path : {kStart, kHint, kCaption, kBar, kSocial}) {
      if (Shows(w, path)) {
        EXPECT_TRUE(picture::Shows(*screen, w.Find(path)));
      }
    }
    EXPECT_TRUE(picture::EveryLabelFits(w.Find(kRoot)));
    return screen;
  }
  void TearDown() override {
    engine::Debug::SetConsoleEnabled(true);
  }
};

TEST_F(MainSceneLook, FirstLaunchLoadsThenOffersStart) {
  TestWorld w(LookOptions());
  Boot(w);
  w.Step(4);
  EXPECT_TRUE(Shows(w, kCaption));
  EXPECT_TRUE(Shows(w, kBar));
  EXPECT_FALSE(Shows(w, kStart)) << "Start waits for the start-up";
  EXPECT_FALSE(Shows(w, kHint));
  EXPECT_FALSE(Shows(w, kSocial)) << "no social button on the very first launch";
  EXPECT_EQ(w.Find(kCaption)->GetComponent<engine::Label>()->text(), "Loading...");
  Save(w, "title_loading");

  StepUntilStartShows(w);
  EXPECT_TRUE(Shows(w, kHint));
  EXPECT_FALSE(Shows(w, kCaption)) << "the caption gives way to Start";
  EXPECT_FALSE(Shows(w, kSocial));
  EXPECT_EQ(w.Find(kStart)->transform()->Find("Label")->gameObject()->GetComponent<engine::Label>()->text(), "Start");
  EXPECT_GT(w.Find(kBar)->GetComponent<engine::Slider>()->value(), 0.f) << "the bar crept while loading";

  // Start, its hint and the bar sit one above the other without touching.
  const engine::Vector2 start = TestWorld::ScreenPointOf(w.Find(kStart));
  const engine::Vector2 hint = TestWorld::ScreenPointOf(w.Find(kHint));
  const engine::Vector2 bar = TestWorld::ScreenPointOf(w.Find(kBar));
  EXPECT_NEAR(start.x, 540.f, 1.f);
  EXPECT_GT(std::abs(start.y - hint.y), 88.f + 35.f);
  EXPECT_GT(std::abs(hint.y - bar.y), 35.f + 24.f);
  Save(w, "title_ready");
}

// The doll in the frame is the game's own, from the rig, in the outfit of the first doll,
// and the name on the ribbon is drawn lettering, not a typed label.
TEST_F(MainSceneLook, TheMascotIsTheGamesDollAndTheNameIsDrawn) {
  TestWorld w(LookOptions());
  Boot(w);
  StepUntilStartShows(w);
  engine::GameObject* mascot = w.Find(std::string(kRoot) + "/Logo/Mascot");
  ASSERT_NE(mascot, nullptr);
  auto* doll = mascot->GetComponent<ICharacterCosmeticControl>();
  ASSERT_NE(doll, nullptr);
  ASSERT_NE(doll->GetCharacterData(), nullptr) << "the doll was dressed";
  for (const auto& [category, item] : {std::pair{CosmeticCategories::hair_f, 580}, std::pair{CosmeticCategories::hair_b, 324},
                                       std::pair{CosmeticCategories::eyes, 536}, std::pair{CosmeticCategories::lip, 153},
                                       std::pair{CosmeticCategories::brows, 524}}) {
    const std::optional<CosmeticItemData> worn = doll->GetEquipItemData(category);
    ASSERT_TRUE(worn.has_value()) << static_cast<int>(category);
    EXPECT_EQ(worn->id, item);
  }
  const auto withDoll = w.CaptureScreen();
  mascot->SetActive(false);
  w.Step();
  const auto withoutDoll = w.CaptureScreen();
  ASSERT_NE(withDoll, nullptr);
  ASSERT_NE(withoutDoll, nullptr);
  const picture::Region frame = picture::RegionOf(w.Find(std::string(kRoot) + "/Logo/Frame"));
  EXPECT_TRUE(picture::Differ(*withDoll, *withoutDoll, frame, frame.width * frame.height / 5))
      << "the doll fills much of the frame";
  EXPECT_TRUE(w.Find(std::string(kRoot) + "/Logo")->GetComponentsInChildren<engine::Label>(true).size() == 1u)
      << "the tagline is the logo's only label";
}

TEST_F(MainSceneLook, LaterLaunchShowsTheSocialButtonInTheCorner) {
  TestWorld w(LookOptions());
  engine::PlayerPrefs::SetInt(MainController::OPEN_COUNT, 3);
  Boot(w);
  w.Step(2);
  EXPECT_TRUE(Shows(w, kSocial)) << "the social button shows from the start on later launches";
  StepUntilStartShows(w);
  EXPECT_TRUE(Shows(w, kSocial));
  const engine::Vector2 social = TestWorld::ScreenPointOf(w.Find(kSocial));
  EXPECT_GT(social.x, 1080.f - 40.f - 136.f);
  EXPECT_LT(social.x, 1080.f);
  Save(w, "title_later_launch");
}

TEST_F(MainSceneLook, KeepsClearOfTheNotchAndTheHomeBar) {
  // 110 pixels of notch at the top and 60 of home bar at the bottom.
  TestWorld w(LookOptions());
  engine::Screen::SetSafeArea({0.f, 60.f, 1080.f, 1920.f - 170.f});
  engine::PlayerPrefs::SetInt(MainController::OPEN_COUNT, 1);
  Boot(w);
  StepUntilStartShows(w);
  auto* safeArea = w.Find(kSafeArea)->GetComponent<engine::RectTransform>();
  EXPECT_NEAR(safeArea->anchorMin().y, 60.f / 1920.f, 1e-4f);
  EXPECT_NEAR(safeArea->anchorMax().y, 1810.f / 1920.f, 1e-4f);
  // The logo stays clear of the Start button.
  const engine::Vector2 subtitle = TestWorld::ScreenPointOf(w.Find("Main/MainController/Logo/Subtitle"));
  const engine::Vector2 start = TestWorld::ScreenPointOf(w.Find(kStart));
  EXPECT_GT(std::abs(start.y - subtitle.y), 70.f + 88.f + 60.f);
  // The backdrop still covers the whole screen, notch included.
  auto* backdrop = w.Find("Main/MainController/Backdrop")->GetComponent<engine::RectTransform>();
  EXPECT_EQ(backdrop->anchorMin(), (engine::Vector2{0.f, 0.f}));
  EXPECT_EQ(backdrop->anchorMax(), (engine::Vector2{1.f, 1.f}));
  Save(w, "title_safe_area");
}

TEST_F(MainSceneLook, FollowsTheThemeSetDuringStartUp) {
  TestWorld w(LookOptions());
  Boot(w);
  StepUntilStartShows(w);
  auto* look = w.Find(kRoot)->GetComponent<TitleScreenLook>();
  ASSERT_NE(look, nullptr);
  auto* backdrop = w.Find("Main/MainController/Backdrop")->GetComponent<engine::Image>();
  std::shared_ptr<engine::Texture2D> before = w.CaptureScreen();
  // The top band of the sky, where nothing but the backdrop is drawn.
  const picture::Region sky{0, 1800, 1080, 100};
  auto region = [&w](const std::string& part) { return picture::RegionOf(w.Find(std::string(kRoot) + "/" + part)); };
  for (const std::string theme : {"halloween", "christmas", "default"}) {
    SCOPED_TRACE(theme);
    // The title sets the theme without refreshing themed items, as the remote handler does.
    ThemeManager::Instance()->SetTheme(theme, false);
    w.Step(2);
    EXPECT_EQ(look->AppliedTheme(), theme);
    ASSERT_NE(backdrop->sprite, nullptr);
    std::shared_ptr<engine::Texture2D> shot = Save(w, "title_theme_" + theme);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(picture::Differ(*before, *shot, sky, sky.width * sky.height / 2)) << "the backdrop changed";
    // The frame, the ribbon and the Start button change with the theme, together.
    for (const char* part : {"Logo/Frame", "Logo/Ribbon", "SafeArea/BtnStart"}) {
      const picture::Region where = region(part);
      EXPECT_TRUE(picture::Differ(*before, *shot, where, where.width * where.height / 10)) << part;
    }
    for (const char* part : {"Logo/Ribbon", "Logo/Logotype"})
      EXPECT_EQ(w.Find(std::string(kRoot) + "/" + part)->GetComponent<engine::Image>()->color, engine::Color::white())
          << part << " is shown in its own colours";
    before = shot;
  }
}

TEST_F(MainSceneLook, LongAndTallScriptsFitTheirPlaces) {
  // The longest captions and the tallest lines of the shipped languages.
  for (const std::string language : {"Russian", "Arabic", "Thai", "Vietnamese"}) {
    SCOPED_TRACE(language);
    TestWorld w(LookOptions(language));
    Boot(w);
    StepUntilStartShows(w);
    for (const char* path : {"Main/MainController/SafeArea/BtnStart/Label", kHint,
                             "Main/MainController/Logo/Subtitle"}) {
      const auto* label = w.Find(path)->GetComponent<engine::Label>();
      ASSERT_NE(label, nullptr) << path;
      EXPECT_NE(label->text().rfind("TITLE_", 0), 0u) << path << " shows its key";
      EXPECT_LE(label->preferredSize().x, label->rectTransform()->rect().width + 1.f) << path << ": " << label->text();
    }
    Save(w, "title_ready_" + language);
  }
}

}  // namespace
