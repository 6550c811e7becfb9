/*
 * Draws a whole wardrobe screen offscreen, saves it as a PNG, then probes a few pixels and one
 * click. Small helpers paint the sprites in code as white or gold shapes with soft alpha edges,
 * and the UI images tint and slice them. The test builds the tree from back to front, steps the
 * world, captures the screen and checks the picture before it sends any input. Positions are in
 * canvas units, two to a screen pixel here: the button centred 760 units below the middle is
 * clicked at y = 480 - 380 = 100.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/raw_image.h"
#include "tests/engine/ui/ui_core_harness.h"

using namespace engine;

namespace {

// Splits 0xRRGGBB into channels from 0 to 1; the alpha comes separately. 0xFDE2EC gives r = 253 /
// 255, about 0.99.
Color Hex(unsigned rgb, float a = 1.f) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.f, static_cast<float>((rgb >> 8) & 255) / 255.f,
          static_cast<float>(rgb & 255) / 255.f, a};
}

// White with an anti-aliased rounded outline, for sliced panels and buttons.
std::shared_ptr<Sprite> RoundedSprite(int size, float radius) {
  // The radius may be at most half the size, since std::clamp needs its lower bound not to exceed
  // its upper one. At exactly half, the bounds meet and the shape is a circle.
  auto texture = std::make_shared<Texture2D>(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // The nearest point of the inner rectangle that holds the corner centres. For pixels along
      // the straight sides only one axis differs, so the same distance test serves edges and
      // corners.
      const float cx = std::clamp(px, radius, static_cast<float>(size) - radius);
      const float cy = std::clamp(py, radius, static_cast<float>(size) - radius);
      const float d = std::hypot(px - cx, py - cy);
      // The half pixel centres the soft edge on the outline: a pixel centre exactly one radius
      // away gets coverage 0.5, which is stored as alpha 128.
      const float coverage = std::clamp(radius - d + 0.5f, 0.f, 1.f);
      texture->SetPixel32(x, y, Color32{255, 255, 255, static_cast<uint8_t>(std::lround(coverage * 255))});
    }
  }
  texture->Apply();
  auto sprite = Sprite::Create(texture, Rect{0, 0, static_cast<float>(size), static_cast<float>(size)});
  // Two extra pixels keep the soft edge inside the unstretched border. With size 96, radius 36
  // leaves a middle of 96 - 2 * 38 = 20 pixels to stretch, and radius 46 makes the borders meet at
  // 48.
  const float border = radius + 2;
  sprite->border = {border, border, border, border};
  return sprite;
}

// A gold coin with a darker rim and a highlight.
std::shared_ptr<Sprite> CoinSprite(int size) {
  auto texture = std::make_shared<Texture2D>(size, size);
  const float r = static_cast<float>(size) / 2.f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
      // Here the fade lies wholly inside the radius, so the disc reaches zero alpha at the
      // texture's edge rather than being cut off there.
      const float coverage = std::clamp(r - d, 0.f, 1.f);
      // The rim takes the outer 22% of the radius: for a 64 pixel coin, whatever lies farther than
      // 24.96 from the centre.
      Color c = d > r * 0.78f ? Color{0.85f, 0.60f, 0.16f} : Color{0.98f, 0.78f, 0.27f};
      // Tested after the rim so that the highlight wins. For a 64 pixel coin it is a spot of
      // radius 5.76 around (24, 41.6), left of the centre and above it.
      if (std::hypot(static_cast<float>(x) - r * 0.75f, static_cast<float>(y) - r * 1.3f) < r * 0.18f)
        c = Color{1.f, 0.95f, 0.75f};
      // Set last, because each colour chosen above arrives with its own alpha and would otherwise
      // fill the square corners.
      c.a = coverage;
      texture->SetPixel(x, y, c);
    }
  }
  texture->Apply();
  return Sprite::Create(texture, Rect{0, 0, static_cast<float>(size), static_cast<float>(size)});
}

// A pill the shape of a bar, for a bar that fills (a filled image is not sliced).
std::shared_ptr<Sprite> BarSprite(int width, int height) {
  auto texture = std::make_shared<Texture2D>(width, height);
  const float radius = static_cast<float>(height) / 2.f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // Clamping x alone measures the distance to a horizontal centre line, which rounds both ends
      // by half the height. The width must be at least the height for the clamp bounds to be in
      // order.
      const float cx = std::clamp(px, radius, static_cast<float>(width) - radius);
      const float coverage = std::clamp(radius - std::hypot(px - cx, py - radius) + 0.5f, 0.f, 1.f);
      texture->SetPixel32(x, y, Color32{255, 255, 255, static_cast<uint8_t>(std::lround(coverage * 255))});
    }
  }
  texture->Apply();
  // No border is set, so the round ends belong to the picture itself. The 340×25 bar is later
  // drawn at 680×50 units, which is one texel per screen pixel.
  return Sprite::Create(texture, Rect{0, 0, static_cast<float>(width), static_cast<float>(height)});
}

std::shared_ptr<Texture2D> VerticalGradient(Color bottom, Color top) {
  auto texture = std::make_shared<Texture2D>(1, 64);
  // Dividing by 63 rather than 64 makes row 0 exactly the bottom colour and row 63 exactly the top
  // one.
  for (int y = 0; y < 64; ++y) texture->SetPixel(0, y, Color::Lerp(bottom, top, static_cast<float>(y) / 63.f));
  texture->Apply();
  return texture;
}

Label* AddLabel(Transform* parent, const std::string& text, int size, Color color, TextAnchor alignment,
                Vector2 anchorMin = {0, 0}, Vector2 anchorMax = {1, 1}) {
  // With the default anchors and a zero size the label fills its parent; callers then pull in
  // single edges through the offsets.
  RectTransform* rect = UiHarness::NewRect("Label", parent, anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* label = rect->gameObject()->AddComponent<Label>();
  label->SetText(text);
  label->fontSize = size;
  label->color = color;
  label->alignment = alignment;
  // Text is no pointer target, so a caption lying over a button leaves the click to the button's
  // image.
  label->raycastTarget = false;
  return label;
}

Image* Sliced(const std::string& name, Transform* parent, Vector2 position, Vector2 size, Color color,
              const std::shared_ptr<Sprite>& sprite) {
  Image* image = UiHarness::NewImage(name, parent, position, size, color);
  image->sprite = sprite;
  image->type = Image::Type::Sliced;
  return image;
}

}  // namespace

// A wardrobe screen built from every core piece, drawn at 540×960 for a person to look at:
// a gradient backdrop, a top bar with a coin counter, a row of tabs, a panel holding a masked list of
// outfits, an experience bar, a radial timer and a button.
TEST(UiCoreSampleScreen, RendersATidyWardrobeScreen) {
  UiHarness ui(540, 960, TestWorld::Rendering::Software);
  auto rounded = RoundedSprite(96, 36);
  auto pill = RoundedSprite(96, 46);
  auto circle = RoundedSprite(128, 64);
  // A radius of 64 gives borders of 66 on each side, 132 in a sprite of 128. The circle is drawn
  // whole, never sliced, so its border is cleared.
  circle->border = {};
  auto coin = CoinSprite(64);
  // The resolver is shared by all labels and holds a reference to the local coin, so it must be
  // removed before this test returns.
  Label::SetDefaultSpriteResolver([&](const std::string& name) { return name == "coin" ? coin : nullptr; });

  Canvas* canvas = UiHarness::NewCanvas("Wardrobe", 0, true);
  Transform* root = canvas->transform();
  RectTransform* backdrop = UiHarness::NewRect("Backdrop", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  backdrop->gameObject()->AddComponent<RawImage>()->texture = VerticalGradient(Hex(0xFDE2EC), Hex(0xE7DDF8));

  // Top bar.
  RectTransform* bar = UiHarness::NewRect("TopBar", root, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 150});
  auto* barImage = bar->gameObject()->AddComponent<Image>();
  barImage->sprite = pill;
  barImage->type = Image::Type::Sliced;
  barImage->color = Hex(0xFFFFFF, 0.85f);
  Label* title = AddLabel(bar, "Wardrobe", 64, Hex(0xB05C8A), TextAnchor::MiddleLeft);
  title->rectTransform()->SetOffsetMin({50, 0});
  title->fontStyle = FontStyle::Bold;
  Image* coins = Sliced("Coins", bar, {300, 0}, {300, 100}, Hex(0xFFF1C9), pill);
  AddLabel(coins->transform(), "<sprite name=\"coin\"> 1,250", 48, Hex(0x9A6B1F),
           TextAnchor::MiddleCenter);

  // Category tabs in a row.
  RectTransform* tabs = UiHarness::NewRect("Tabs", root, {0, 1}, {1, 1}, {0.5f, 1}, {0, -215}, {-80, 90});
  auto* row = tabs->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->spacing = 24;
  const char* categories[] = {"Dresses", "Shoes", "Hats"};
  for (int i = 0; i < 3; ++i) {
    // Tabs are created with no size and rely on the layout group to give them one.
    Image* tab = Sliced(categories[i], tabs, {0, 0}, {0, 0}, i == 0 ? Hex(0xC9A7EB) : Hex(0xFFFFFF, 0.8f), pill);
    tab->gameObject()->AddComponent<Button>();
    AddLabel(tab->transform(), categories[i], 44, i == 0 ? Color::white() : Hex(0x8C6BB8), TextAnchor::MiddleCenter);
  }

  // The outfit list, masked by its viewport.
  Image* panel = Sliced("Panel", root, {0, 90}, {920, 1000}, Hex(0xFFFFFF, 0.9f), rounded);
  AddLabel(panel->transform(), "Outfits", 52, Hex(0x8C6BB8), TextAnchor::UpperCenter)->rectTransform()->SetOffsetMax(
      {0, -36});
  // Relative to the 920×1000 panel this is 840×800 units, moved 40 down to leave room for the
  // heading. On screen it covers x 60 to 480 and y 305 to 705.
  RectTransform* viewport = UiHarness::NewRect("Viewport", panel->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f},
                                               {0, -40}, {-80, -200});
  viewport->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = UiHarness::NewRect("Content", viewport, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1400});
  auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->spacing = 24;
  // Six rows of 170 and five gaps of 24 take 1140 of the content's 1400 units. The spare 260 must
  // stay below them: the pixel checks count on rows that are 170 tall.
  column->childForceExpandHeight = false;
  const char* outfits[] = {"Ribbon dress", "Star boots", "Moon cardigan", "Cherry hat", "Cloud skirt", "Petal cape"};
  const unsigned tints[] = {0xFFD6E5, 0xD9ECFF, 0xE6DBFF, 0xFFE6CC, 0xDDF5E6, 0xFFD6E5};
  for (int i = 0; i < 6; ++i) {
    Image* row = Sliced(std::string("Row") + std::to_string(i), content, {0, 0}, {0, 170}, Hex(tints[i]), rounded);
    auto* element = row->gameObject()->AddComponent<LayoutElement>();
    element->SetPreferredHeight(170);
    Image* swatch = Sliced("Swatch", row->transform(), {0, 0}, {120, 120}, Hex(tints[i]), rounded);
    swatch->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    // Measured from the row's left edge after the anchor change, so the 120 wide swatch spans 40
    // to 160 and the name can start at 200.
    swatch->rectTransform()->SetAnchoredPosition({100, 0});
    swatch->color = Color::Lerp(Hex(tints[i]), Hex(0xB05C8A), 0.35f);
    Label* name = AddLabel(row->transform(), outfits[i], 50, Hex(0x6E4F7F), TextAnchor::MiddleLeft);
    name->rectTransform()->SetOffsetMin({200, 0});
  }

  // Experience bar with its level, and a radial timer.
  Image* track = Sliced("XpTrack", root, {-90, -560}, {700, 70}, Hex(0xFFFFFF, 0.9f), pill);
  Image* fill = UiHarness::NewImage("XpFill", track->transform(), {0, 0}, {680, 50}, Hex(0xF49AC1));
  fill->sprite = BarSprite(340, 25);
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillAmount = 0.62f;
  AddLabel(track->transform(), "Level 7", 40, Hex(0x6E4F7F), TextAnchor::MiddleCenter);
  Image* dial = UiHarness::NewImage("TimerBack", root, {370, -560}, {140, 140}, Hex(0xFFFFFF, 0.9f));
  dial->sprite = circle;
  Image* timer = UiHarness::NewImage("Timer", dial->transform(), {0, 0}, {110, 110}, Hex(0xA78BDA));
  timer->sprite = circle;
  timer->type = Image::Type::Filled;
  timer->fillMethod = Image::FillMethod::Radial360;
  timer->fillOrigin = static_cast<int>(Image::Origin360::Top);
  timer->fillAmount = 0.7f;

  // The button.
  Image* buttonImage = Sliced("DressUp", root, {0, -760}, {640, 170}, Hex(0xF48FB8), pill);
  auto* button = buttonImage->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Label* caption = AddLabel(buttonImage->transform(), "Dress up!", 64, Color::white(), TextAnchor::MiddleCenter);
  caption->fontStyle = FontStyle::Bold;

  ui.world.Step(2);
  auto screen = ui.world.CaptureScreen();
  const std::filesystem::path file = TestWorld::SavePng(*screen, "ui_core_sample_screen");
  // Cleared before the ASSERT below, which leaves the test at once on failure and would otherwise
  // leave the resolver pointing at a dead local.
  Label::SetDefaultSpriteResolver(nullptr);
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(std::filesystem::exists(file));

  // The button is pink at its left end, clear of its caption.
  const Color32 buttonPixel = screen->GetPixel32(130, 100);
  EXPECT_NEAR(buttonPixel.r, 0xF4, 3);
  EXPECT_NEAR(buttonPixel.g, 0x8F, 3);
  // The list is cut at the viewport (screen y 305 and up): the panel's white shows below it,
  // the fifth row's green above.
  const Color32 belowViewport = screen->GetPixel32(470, 300);
  // Rows repeat every 97 pixels down from y = 705, so the fifth starts at 705 - 4 * 97 = 317 and y
  // = 310 lies just inside it. Its tint 0xDDF5E6 has red 221 and green 245, hence the limits of
  // 230 and 235.
  const Color32 aboveEdge = screen->GetPixel32(470, 310);
  EXPECT_GT(belowViewport.r, 240);
  EXPECT_LT(aboveEdge.r, 230);
  EXPECT_GT(aboveEdge.g, 235);
  // The whole thing takes clicks where the button is.
  ui.Click({270, 100});
  EXPECT_EQ(clicks, 1);
}
