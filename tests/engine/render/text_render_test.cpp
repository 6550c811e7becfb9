#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/font_library.h"
#include "engine/render/sprite.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_unicode.h"
#include "engine/render/texture.h"
#include "tests/engine/render/text_raster.h"
#include "tests/support/test_world.h"

using namespace engine;
using text_test::Raster;

namespace {

class TextRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { FontLibrary::SetFontFolder({}); }
  void TearDown() override { FontLibrary::SetFontFolder({}); }
};

struct Sample {
  // Labels failures and forms part of the PNG's file name.
  const char* name;
  const char* language;
  const char* text;
  const char* expectedFile;  // part of the path of the face that must draw it
};

TEST_F(TextRenderTest, EachScriptDrawsRealGlyphs) {
  const Sample samples[] = {
      {"latin", "English", "Pellimore Dress Up", "DejaVuSans"},
      {"cyrillic", "Russian", "Привет, мир", "DejaVuSans"},
      {"vietnamese", "Vietnamese", "Tiếng Việt", "DejaVuSans"},
      {"thai", "Thai", "ภาษาไทย", "NotoSansThai"},
      {"chinese", "ChineseSimplified", "中文", "NotoSansCJK"},
      {"japanese", "Japanese", "日本語", "NotoSansCJK"},
      {"korean", "Korean", "한국어", "NotoSansCJK"},
      {"arabic", "Arabic", "مرحبا بالعالم", "NotoSansArabic"},
      {"hebrew", "Hebrew", "שלום עולם", "NotoSansHebrew"},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    TextSettings settings;
    settings.font = FontLibrary::ForLanguage(sample.language);
    settings.fontSize = 48;
    settings.color = Color::black();
    settings.width = 600;
    settings.height = 120;
    settings.alignment = TextAnchor::MiddleCenter;
    TextMesh mesh = TextLayout::Build(sample.text, settings);
    // These are ASSERTs because the code below reads lines[0]. A failure ends the whole test, so
    // the samples after it don't run.
    ASSERT_EQ(mesh.lines.size(), 1u);
    ASSERT_FALSE(mesh.quads.empty());

    // Only the first character's face is checked, which is enough because each sample sticks to
    // one script.
    char32_t first = TextUnicode::Decode(sample.text).front();
    Font::Choice choice = settings.font->FaceFor(first, FontStyle::Normal);
    ASSERT_NE(choice.face, nullptr);
    EXPECT_NE(choice.face->path().find(sample.expectedFile), std::string::npos) << choice.face->path();

    Raster raster(600, 120);
    raster.Draw(mesh);
    raster.WritePng(std::string("text_") + sample.name + ".png");

    const TextLine& line = mesh.lines[0];
    // The ink limits scale with the line box. A line of 400 by 50 has an area of 20000, so it
    // needs more than 800 dark pixels, which catches blank output, and fewer than 10000, which
    // catches solid boxes.
    int area = static_cast<int>(line.width * line.height);
    int ink = raster.InkCount(0, 0, 600, 120);
    EXPECT_GT(ink, area / 25) << "ink " << ink << " of a line box of " << area;
    EXPECT_LT(ink, area / 2) << "a filled box is not text";
    auto [left, right] = raster.InkColumns();
    EXPECT_GE(right - left, static_cast<int>(line.width * 0.7f)) << "ink spans the laid-out width";
    EXPECT_LE(left, static_cast<int>(line.x + line.width * 0.15f));
  }
}

TEST_F(TextRenderTest, TextTexturesAreWhiteAndTakeColourFromTheQuad) {
  TextSettings settings;
  settings.fontSize = 32;
  settings.width = 300;
  settings.height = 60;
  settings.color = Color(0.f, 0.f, 1.f, 1.f);
  TextMesh mesh = TextLayout::Build("Blue <color=#FF0000>Red</color>", settings);
  // One quad is expected for the text before the tag and one for the tagged word, since each quad
  // has a single colour.
  ASSERT_EQ(mesh.quads.size(), 2u);
  for (const TextQuad& quad : mesh.quads) {
    bool sawInk = false;
    for (const Color32& texel : quad.texture->GetPixels32()) {
      // Fully transparent texels add nothing when blended, so their colour is left unchecked.
      if (texel.a == 0) continue;
      sawInk = true;
      ASSERT_EQ(texel.r, 255);
      ASSERT_EQ(texel.g, 255);
      ASSERT_EQ(texel.b, 255);
    }
    EXPECT_TRUE(sawInk);
  }
  Raster raster(300, 60);
  raster.Draw(mesh);
  raster.WritePng("text_colours.png");
  // The most saturated pixel under each quad has that quad's colour.
  auto darkest = [&](const TextQuad& quad) {
    // The lowest channel sum marks the pixel with the most coverage. Over white, full blue sums to
    // 1, half-covered blue (0.5, 0.5, 1) to 2 and bare white to 3, so antialiased edges lose to
    // the glyph's core.
    Color best = Color::white();
    for (int y = static_cast<int>(quad.rect.y); y < static_cast<int>(quad.rect.yMax()); ++y)
      for (int x = static_cast<int>(quad.rect.x); x < static_cast<int>(quad.rect.xMax()); ++x) {
        Color c = raster.At(x, y);
        if (c.r + c.g + c.b < best.r + best.g + best.b) best = c;
      }
    return best;
  };
  Color blue = darkest(mesh.quads[0]);
  Color red = darkest(mesh.quads[1]);
  EXPECT_LT(blue.r, 0.1f);
  EXPECT_GT(blue.b, 0.9f);
  EXPECT_GT(red.r, 0.9f);
  EXPECT_LT(red.b, 0.1f);
}

TEST_F(TextRenderTest, PriceLabelWithInlineCoin) {
  auto texture = std::make_shared<Texture2D>(16, 16);
  texture->Fill(Color32{230, 170, 0, 255});
  auto coin = std::make_shared<Sprite>(texture, Rect{0, 0, 16, 16}, Vector2{0.5f, 0.5f}, 100.f, "coin");
  TextSettings settings;
  settings.fontSize = 40;
  settings.color = Color::black();
  settings.width = 400;
  settings.height = 80;
  settings.alignment = TextAnchor::MiddleLeft;
  // Any name other than coin resolves to null. The lambda captures coin by reference, so coin must
  // stay alive while the layout runs.
  settings.spriteResolver = [&](const std::string& name) { return name == "coin" ? coin : nullptr; };
  TextMesh mesh = TextLayout::Build("100 <sprite name=coin> coins", settings);
  Raster raster(400, 80);
  raster.Draw(mesh);
  raster.WritePng("text_price_coin.png");
  // A sprite quad is told from glyph quads by its sprite pointer being set.
  auto it = std::find_if(mesh.quads.begin(), mesh.quads.end(), [](const TextQuad& q) { return q.sprite; });
  ASSERT_NE(it, mesh.quads.end());
  Color middle = raster.At(static_cast<int>(it->rect.center().x), static_cast<int>(it->rect.center().y));
  // The text colour is black, so finding the coin's own colour here also shows that the sprite
  // isn't tinted by it. The tolerance is about five steps of 255.
  EXPECT_NEAR(middle.r, 230.f / 255.f, 0.02f);
  EXPECT_NEAR(middle.g, 170.f / 255.f, 0.02f);
}

}  // namespace

namespace {

TextSettings ArabicLine(int size = 40) {
  TextSettings settings;
  settings.font = FontLibrary::ForLanguage("Arabic");
  settings.fontSize = size;
  settings.color = Color::black();
  settings.width = 900;
  settings.height = 100;
  settings.alignment = TextAnchor::MiddleCenter;
  return settings;
}

// The pixels of a text drawn alone in a label of `font`, in a paragraph of its own
// direction.
std::vector<Color32> Alone(const char* text, const std::shared_ptr<Font>& font, int size) {
  TextSettings settings;
  settings.font = font;
  settings.fontSize = size;
  const TextMesh mesh = TextLayout::Build(text, settings);
  return mesh.quads.size() == 1 ? mesh.quads[0].texture->GetPixels32() : std::vector<Color32>{};
}

TEST_F(TextRenderTest, MixedArabicLineReadsInTheBidiOrder) {
  // "The price is 120 dollars at Pellimore": in a right-to-left paragraph the first Arabic
  // word is on the right; the number and the Latin word keep their places between the
  // Arabic words and read left to right.
  const TextSettings settings = ArabicLine();
  const TextMesh mesh = TextLayout::Build(
      "<color=#C00000>السعر</color> <color=#008000>120</color> <color=#0000C0>دولار</color> "
      "<color=#806000>Pellimore</color>",
      settings);
  ASSERT_EQ(mesh.lines.size(), 1u);
  Raster raster(900, 100);
  raster.Draw(mesh);
  raster.WritePng("text_arabic_mixed.png");
  auto quadOf = [&](Color color) -> const TextQuad* {
    for (const TextQuad& quad : mesh.quads)
      if (std::abs(quad.color.r - color.r) < 0.01f && std::abs(quad.color.g - color.g) < 0.01f &&
          std::abs(quad.color.b - color.b) < 0.01f)
        return &quad;
    return nullptr;
  };
  const TextQuad* price = quadOf(Color32{0xC0, 0, 0, 255}.ToColor());
  const TextQuad* number = quadOf(Color32{0, 0x80, 0, 255}.ToColor());
  const TextQuad* dollars = quadOf(Color32{0, 0, 0xC0, 255}.ToColor());
  const TextQuad* latin = quadOf(Color32{0x80, 0x60, 0, 255}.ToColor());
  ASSERT_TRUE(price && number && dollars && latin);
  EXPECT_LT(latin->rect.xMax(), dollars->rect.x + 1.f);
  EXPECT_LT(dollars->rect.xMax(), number->rect.x + 1.f);
  EXPECT_LT(number->rect.xMax(), price->rect.x + 1.f);
  EXPECT_TRUE(number->texture->GetPixels32() == Alone("120", settings.font, 40)) << "not 021";
  EXPECT_TRUE(latin->texture->GetPixels32() == Alone("Pellimore", settings.font, 40)) << "not eromilleP";

  // A Latin paragraph keeps its order around an Arabic word: "Pellimore" first, on the left.
  const TextMesh english = TextLayout::Build("<color=#806000>Pellimore</color> <color=#0000C0>دولار</color> 120", settings);
  const TextQuad* first = nullptr;
  for (const TextQuad& quad : english.quads)
    if (first == nullptr || quad.rect.x < first->rect.x) first = &quad;
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->color.r, 0x80 / 255.f, 0.01f);
}

TEST_F(TextRenderTest, BracketsAreMirroredInRightToLeftText) {
  // "(Hello)" in Arabic: the opening bracket stands on the right and must open to the left.
  const TextSettings settings = ArabicLine();
  const TextMesh mesh = TextLayout::Build("(مرحبا)", settings);
  Raster raster(900, 100);
  raster.Draw(mesh);
  raster.WritePng("text_arabic_brackets.png");
  ASSERT_EQ(mesh.quads.size(), 3u) << "the brackets come from another face than the letters";
  std::vector<const TextQuad*> quads;
  for (const TextQuad& quad : mesh.quads) quads.push_back(&quad);
  std::sort(quads.begin(), quads.end(), [](auto* a, auto* b) { return a->rect.x < b->rect.x; });
  EXPECT_TRUE(quads.front()->texture->GetPixels32() == Alone("(", FontLibrary::ForLanguage("English"), 40));
  EXPECT_TRUE(quads.back()->texture->GetPixels32() == Alone(")", FontLibrary::ForLanguage("English"), 40));
}

// Lines sit as far apart in every script as in Latin at the same size: the font's primary
// face sets the step, not the taller faces that draw Arabic or Thai.
TEST_F(TextRenderTest, LinesAreSpacedAlikeInEveryScript) {
  struct Case {
    const char* language;
    const char* text;
  };
  const Case cases[] = {
      {"English", "Settings\nMusic\nSound"},     {"Arabic", "الإعدادات\nالموسيقى\nالصوت"},
      {"Thai", "การตั้งค่า\nเพลง\nเสียง"},        {"Hebrew", "הגדרות\nמוזיקה\nצלילים"},
      {"Japanese", "設定\n音楽\nサウンド"},       {"Korean", "설정\n음악\n사운드"},
      {"English", "Settings\nصوت Sound\nMusic"},
  };
  constexpr int kSize = 48;
  constexpr int kColumn = 320;
  Raster raster(kColumn * static_cast<int>(std::size(cases)), 240);
  float latinStep = 0.f;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.language) + ": " + c.text);
    TextSettings settings;
    settings.font = FontLibrary::ForLanguage(c.language);
    settings.fontSize = kSize;
    settings.color = Color::black();
    settings.width = kColumn;
    settings.height = 240;
    settings.alignment = TextAnchor::UpperCenter;
    const TextMesh mesh = TextLayout::Build(c.text, settings);
    raster.Draw(mesh, static_cast<float>(kColumn * i), 0.f);
    EXPECT_EQ(mesh.lines.size(), 3u);
    if (mesh.lines.size() < 3) continue;
    const float step = mesh.lines[1].top - mesh.lines[0].top;
    EXPECT_FLOAT_EQ(mesh.lines[2].baseline - mesh.lines[1].baseline, step);
    if (latinStep == 0.f) latinStep = step;
    EXPECT_NEAR(step, latinStep, latinStep * 0.15f);
    EXPECT_GT(step, kSize) << "room for descenders";
  }
  raster.WritePng("text_line_spacing.png");
}

}  // namespace
