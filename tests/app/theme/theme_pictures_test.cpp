#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/theme/theme_asset_collection.h"
#include "app/theme/theme_manager.h"
#include "app/theme/theme_colors.h"
#include "app/theme/themed_image.h"
#include "app/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

namespace {

// The last test reads its header colours by position in this list, so a change of order changes
// which theme each message speaks of.
const char* const kThemes[] = {"default", "halloween", "christmas"};

struct Expected {
  const char* name;
  // True when the picture must have a border on all four sides, false when at least one side must
  // have none.
  bool sliced;
};
// Every picture the settings screens take from the themed atlas "Setting".
const Expected kSettingSprites[] = {
    {"setting_panel", true},  {"setting_header", true}, {"setting_close", false},  {"toggle_on", false},
    {"toggle_off", false},    {"language_on", true},    {"language_off", true},    {"setting_deco", false},
    {"icon_music", false},    {"icon_sound", false},    {"icon_vibration", false}, {"icon_language", false},
    {"button_social", true},
};

// The engine systems run only together with the software renderer; the lookup test leaves both
// off. The pixel sampled by the card test depends on this screen size.
TestWorld::Options Baked(TestWorld::Rendering rendering = TestWorld::Rendering::Null) {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = rendering;
  options.engineSystems = rendering == TestWorld::Rendering::Software;
  options.screenWidth = 720;
  options.screenHeight = 1280;
  return options;
}

// One side without a border is enough to answer false, so a sprite with only left and right
// borders counts as not sliced.
bool HasBorder(const engine::Sprite& sprite) {
  return sprite.border.left > 0 && sprite.border.right > 0 && sprite.border.top > 0 && sprite.border.bottom > 0;
}

TEST(ThemePictures, EveryThemeHasEverySettingsPicture) {
  TestWorld tw(Baked());
  RegisterThemes(tw.world());
  ThemeManager* manager = ThemeManager::Instance();
  for (const char* id : kThemes) {
    auto theme = manager->GetTheme(id);
    ASSERT_NE(theme, nullptr) << id;
    EXPECT_EQ(theme->spriteAtlasPaths, (std::vector<std::string>{"Setting", "Title"})) << id;
    for (const Expected& expected : kSettingSprites) {
      auto sprite = theme->GetImage(expected.name);
      ASSERT_NE(sprite, nullptr) << id << "/" << expected.name;
      EXPECT_EQ(HasBorder(*sprite), expected.sliced) << id << "/" << expected.name;
    }
  }
  EXPECT_FALSE(tw.Logged(engine::LogType::Error, ""));
}

// A settings card made of the theme's pictures, as the settings screens are.
class SettingsCard {
 public:
  explicit SettingsCard(const std::string& theme) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Settings");
    root = canvas->transform();
    UiKit::Stretch(UiKit::CreateImage(root, "Backdrop", "", ThemeColorsOf(theme).backdrop)->rectTransform());
    card = Sliced(root, "Card", "setting_panel", {0, -80}, {900, 1490});
    engine::Image* header = Sliced(card->transform(), "Header", "setting_header", {}, {0, 150});
    header->rectTransform()->SetAnchors({0, 1}, {1, 1});
    header->rectTransform()->SetPivot({0.5f, 1});
    header->rectTransform()->SetAnchoredPosition({0, 0});
    Text(header->transform(), "Settings", ThemeTextRole::Title, UiKit::TextStyle::Title, {0, 6}, {600, 100});
    Picture(card->transform(), "Deco", "setting_deco", {0, 730 + 60}, {280, 200});
    Picture(card->transform(), "Close", "setting_close", {405, 720}, {112, 120});
    const char* rows[][3] = {{"icon_music", "Music", "toggle_on"},
                             {"icon_sound", "Sound", "toggle_off"},
                             {"icon_vibration", "Vibration", "toggle_on"},
                             {"icon_language", "Language", nullptr}};
    float y = 730 - 230;
    for (const auto& row : rows) {
      Picture(card->transform(), row[1], row[0], {-450 + 56 + 48, y}, {96, 96});
      engine::Label* label = Text(card->transform(), row[1], ThemeTextRole::Body, UiKit::TextStyle::Body,
                                  {-450 + 180 + 200, y}, {400, 80});
      label->alignment = engine::TextAnchor::MiddleLeft;
      if (row[2] != nullptr) Picture(card->transform(), row[2], row[2], {450 - 56 - 90, y}, {180, 96});
      y -= 130;
    }
    const char* languages[] = {"English", "Français", "Deutsch", "Español", "Italiano", "Português", "Indonesia", "Tiếng Việt"};
    y -= 10;
    for (int i = 0; i < 8; ++i) {
      const bool on = i == 0;
      float x = i % 2 == 0 ? -200.f : 200.f;
      float rowY = y - static_cast<float>(i / 2) * 128.f;
      engine::Image* entry = Sliced(card->transform(), languages[i], on ? "language_on" : "language_off", {x, rowY}, {370, 112});
      engine::Label* label = Text(entry->transform(), languages[i], on ? ThemeTextRole::OnAccent : ThemeTextRole::Entry,
                                  UiKit::TextStyle::Body, {0, 6}, {330, 90});
      label->fontSize = 42;
    }
    y -= 4 * 128.f + 10;
    Text(card->transform(), "Follow us", ThemeTextRole::Hint, UiKit::TextStyle::Small, {0, y + 20}, {600, 60});
    y -= 80;
    for (const auto& [name, x] : {std::pair{"Fanpage", -200.f}, std::pair{"TikTok", 200.f}}) {
      engine::Image* button = Sliced(card->transform(), name, "button_social", {x, y}, {370, 140});
      Text(button->transform(), name, ThemeTextRole::OnButton, UiKit::TextStyle::Button, {0, 8}, {330, 110});
    }
  }

  engine::Transform* root = nullptr;
  engine::Image* card = nullptr;

 private:
  // The size is set before the themed component is added, since ThemedImage::Add keeps the size it
  // finds.
  static engine::Image* Picture(engine::Transform* parent, const std::string& name, const std::string& sprite,
                                engine::Vector2 position, engine::Vector2 size) {
    engine::Image* image = UiKit::CreateImage(parent, name, "");
    image->rectTransform()->SetSizeDelta(size);
    image->rectTransform()->SetAnchoredPosition(position);
    image->preserveAspect = true;
    ThemedImage::Add(image, sprite);
    return image;
  }
  // Aspect keeping is switched off again because these pictures are stretched to their rectangle,
  // as the header is across the card.
  static engine::Image* Sliced(engine::Transform* parent, const std::string& name, const std::string& sprite,
                               engine::Vector2 position, engine::Vector2 size) {
    engine::Image* image = Picture(parent, name, sprite, position, size);
    image->preserveAspect = false;
    return image;
  }
  // The text doubles as the object's name, and the role picks the colour for each theme.
  static engine::Label* Text(engine::Transform* parent, const std::string& text, ThemeTextRole role, UiKit::TextStyle style,
                             engine::Vector2 position, engine::Vector2 size) {
    engine::Label* label = UiKit::CreateLabel(parent, text, text, style);
    label->rectTransform()->SetSizeDelta(size);
    label->rectTransform()->SetAnchoredPosition(position);
    AddThemeTextColors(label, role);
    return label;
  }
};

float Distance(engine::Color a, engine::Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

TEST(ThemePictures, TheSettingsCardInEachTheme) {
  std::vector<engine::Color> headers;
  for (const char* id : kThemes) {
    SCOPED_TRACE(id);
    TestWorld tw(Baked(TestWorld::Rendering::Software));
    RegisterThemes(tw.world());
    // No update is asked for, because the card is built afterwards and takes the current theme as
    // it wakes.
    ThemeManager::Instance()->SetTheme(id, false);
    SettingsCard card(id);
    tw.Step(2);
    auto screen = tw.CaptureScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(TestWorld::SavePng(*screen, std::string("theme_settings_") + id).empty());
    for (const Expected& expected : kSettingSprites) {
      // The card uses each picture of the table, so a warning that mentions one of these names
      // fails the theme that caused it.
      EXPECT_FALSE(tw.Logged(engine::LogType::Warning, expected.name));
    }
    // The middle of the header band, left of the title.
    headers.push_back(screen->GetPixel(screen->width() / 2 - 250, screen->height() - 210));
  }
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_GT(Distance(headers[0], headers[1]), 0.3f) << "halloween restyles the header";
  EXPECT_GT(Distance(headers[0], headers[2]), 0.3f) << "christmas restyles the header";
  EXPECT_GT(Distance(headers[1], headers[2]), 0.3f);
}

}  // namespace
