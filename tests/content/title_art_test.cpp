#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "app/theme/theme_colors.h"
#include "app/ui_kit.h"
#include "dolls/doll_factory.h"
#include "dolls/i_character_cosmetic_control.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/skeletal/skeleton_graphic.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/content/doll_stage.h"
#include "tests/content/tile_checks.h"

namespace {

const char* const kThemes[] = {"default", "halloween", "christmas"};

TestWorld::Options PackageOptions() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  return options;
}

std::shared_ptr<engine::SpriteAtlas> TitleAtlas(const std::string& theme) {
  return engine::Resources::Load<engine::SpriteAtlas>("ThemedSpriteAtlases/" + theme + "/Title");
}

// Hue in degrees, saturation and value 0..1 of a colour.
struct Hsv {
  float h = 0, s = 0, v = 0;
};
Hsv ToHsv(float r, float g, float b) {
  float top = std::max({r, g, b});
  float bottom = std::min({r, g, b});
  Hsv out;
  out.v = top;
  out.s = top > 0 ? (top - bottom) / top : 0;
  if (top == bottom) return out;
  if (top == r) {
    out.h = 60.f * std::fmod((g - b) / (top - bottom) + 6.f, 6.f);
  } else if (top == g) {
    out.h = 60.f * ((b - r) / (top - bottom) + 2.f);
  } else {
    out.h = 60.f * ((r - g) / (top - bottom) + 4.f);
  }
  return out;
}

// Share of a sprite's pixels that are mostly opaque.
float OpaqueShare(const engine::Sprite& sprite) {
  const engine::Rect& rect = sprite.rect();
  int opaque = 0;
  for (int y = 0; y < static_cast<int>(rect.height); ++y) {
    for (int x = 0; x < static_cast<int>(rect.width); ++x) {
      opaque += sprite.texture()->GetPixel32(static_cast<int>(rect.x) + x, static_cast<int>(rect.y) + y).a > 128;
    }
  }
  return static_cast<float>(opaque) / (rect.width * rect.height);
}

float HueApart(float a, float b) {
  float d = std::fabs(a - b);
  return std::min(d, 360.f - d);
}

// The mean colour of a sprite's pixels in a box given from the sprite's top left.
Hsv ColourIn(const engine::Sprite& sprite, int left, int top, int width, int height) {
  Tile tile = Tile::Of(sprite);
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      size_t i = (static_cast<size_t>(y) * tile.width + x) * 3;
      for (int c = 0; c < 3; ++c) sum[c] += tile.rgb[i + c];
      ++count;
    }
  }
  return ToHsv(static_cast<float>(sum[0] / count / 255.0), static_cast<float>(sum[1] / count / 255.0),
               static_cast<float>(sum[2] / count / 255.0));
}

// The theme's own colours (its palette in the UI kit) that the title's pictures may take.
bool InThePalette(const Hsv& colour, const ThemeColors& palette) {
  for (const engine::Color& c : {palette.accent, palette.accentDeep, palette.highlight, palette.backdropDeep}) {
    Hsv p = ToHsv(c.r, c.g, c.b);
    if (HueApart(colour.h, p.h) <= 24.f && std::fabs(colour.s - p.s) <= 0.35f) return true;
  }
  return false;
}

std::string Describe(const Hsv& c) {
  return "hue " + std::to_string(static_cast<int>(c.h)) + ", saturation " + std::to_string(c.s).substr(0, 4);
}

TEST(TitleArt, EveryThemeDrawsTheTitlePicturesAtOneSize) {
  struct Expected {
    const char* name;
    float width, height;
    bool sliced;
  };
  const Expected pictures[] = {{"title_frame", 620, 720, false},
                               {"title_ribbon", 920, 240, false},
                               {"title_logo", 780, 230, false},
                               {"button_start", 160, 152, true}};
  TestWorld tw(PackageOptions());
  for (const char* theme : kThemes) {
    auto atlas = TitleAtlas(theme);
    ASSERT_TRUE(atlas) << theme;
    for (const Expected& expected : pictures) {
      SCOPED_TRACE(std::string(theme) + " " + expected.name);
      auto sprite = atlas->GetSprite(expected.name);
      ASSERT_TRUE(sprite);
      EXPECT_EQ(sprite->rect().width, expected.width);
      EXPECT_EQ(sprite->rect().height, expected.height);
      if (expected.sliced) {
        EXPECT_EQ(sprite->border.left, 56.f);
        EXPECT_EQ(sprite->border.bottom, 64.f);
        EXPECT_EQ(sprite->border.right, 56.f);
        EXPECT_EQ(sprite->border.top, 56.f);
      }
      EXPECT_GT(OpaqueShare(*sprite), 0.25f) << "next to nothing is drawn";
    }
  }
}

// The frame, the ribbon and the Start button of a theme wear that theme's colours, and
// themes differ: halloween puts no pink frame or button under its orange ribbon.
TEST(TitleArt, TheFrameTheRibbonAndTheButtonOfAThemeBelongTogether) {
  TestWorld tw(PackageOptions());
  std::map<std::string, Hsv> ribbons;
  for (const char* theme : kThemes) {
    SCOPED_TRACE(theme);
    auto atlas = TitleAtlas(theme);
    ASSERT_TRUE(atlas);
    const ThemeColors& palette = ThemeColorsOf(theme);
    Hsv ribbon = ColourIn(*atlas->GetSprite("title_ribbon"), 380, 110, 160, 40);     // the band's face
    Hsv button = ColourIn(*atlas->GetSprite("button_start"), 50, 60, 60, 40);        // the button's face
    Hsv frame = ColourIn(*atlas->GetSprite("title_frame"), 52, 340, 12, 60);         // the frame's left side
    EXPECT_TRUE(InThePalette(ribbon, palette)) << "ribbon: " << Describe(ribbon);
    EXPECT_TRUE(InThePalette(button, palette)) << "button: " << Describe(button);
    EXPECT_TRUE(InThePalette(frame, palette)) << "frame: " << Describe(frame);
    ribbons[theme] = ribbon;
  }
  EXPECT_GT(HueApart(ribbons["default"].h, ribbons["halloween"].h), 30.f);
}

// The title as the three themes draw it, with the game's doll from the rig in the mirror, for
// a person to look at: backdrop, frame, doll, ribbon with the drawn name, Start button.
class TitleArtPicture : public DollStage {
 protected:
  int ScreenWidth() const override { return 540; }
  int ScreenHeight() const override { return 960; }
};

TEST_F(TitleArtPicture, TheTitleInEachTheme) {
  ASSERT_NE(rig(), nullptr);
  CharacterData mascot = doll_outfits::FirstLaunch();
  for (const char* theme : kThemes) {
    SCOPED_TRACE(theme);
    auto atlas = TitleAtlas(theme);
    ASSERT_TRUE(atlas);
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Title");
    auto place = [&](const std::string& name, const std::shared_ptr<engine::Sprite>& sprite, float top,
                     engine::Vector2 size) {
      engine::Image* image = UiKit::CreateImage(canvas->transform(), name, "");
      image->sprite = sprite;
      if (sprite && sprite->border.left > 0) image->type = engine::Image::Type::Sliced;
      UiKit::PlaceFromTop(image->rectTransform(), top, size);
      return image;
    };
    engine::Image* backdrop = UiKit::CreateImage(canvas->transform(), "Backdrop", "LoadingScreen/backdrop_" + std::string(theme));
    UiKit::Stretch(backdrop->rectTransform());
    place("Frame", atlas->GetSprite("title_frame"), 230.f, {558.f, 648.f});

    engine::GameObject* doll = CreateDoll(DollView::Canvas, DollRig::Single, canvas->transform(), "Mascot");
    auto* dollRect = doll->GetComponent<engine::RectTransform>();
    dollRect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    dollRect->SetAnchoredPosition({0.f, -945.f});  // her feet behind the ribbon
    ASSERT_NE(doll->GetComponent<engine::SkeletonGraphic>()->skeleton(), nullptr);
    doll->GetComponent<ICharacterCosmeticControl>()->Setup(mascot);
    dollRect->SetLocalScale({0.55f, 0.55f, 1.f});

    place("Ribbon", atlas->GetSprite("title_ribbon"), 800.f, {920.f, 240.f});
    place("Logo", atlas->GetSprite("title_logo"), 808.f, {702.f, 207.f});
    engine::Image* start = place("Start", atlas->GetSprite("button_start"), 1362.f, {620.f, 176.f});
    engine::Label* caption = UiKit::CreateLabel(start->transform(), "Label", "Start", UiKit::TextStyle::Button,
                                                UiKit::Colors::OnAccent);
    caption->fontSize = 72;
    UiKit::Stretch(caption->rectTransform(), {0.f, 16.f}, {0.f, 0.f});

    auto screen = Frame();
    ASSERT_NE(screen, nullptr);
    TestWorld::SavePng(*screen, std::string("title_art_") + theme);
    engine::Destroy(canvas->gameObject());
    tw().Step();
  }
}

}  // namespace
