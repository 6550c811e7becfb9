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
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Blends a mesh's quads over a white picture (y down, like the quads), nearest texel, the
// way the backend would draw them.
class Raster {
 public:
  Raster(int width, int height) : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, Color::white()) {}

  void Draw(const TextMesh& mesh, float offsetX = 0.f, float offsetY = 0.f) {
    for (const TextQuad& quad : mesh.quads) Draw(quad, offsetX, offsetY);
  }

  void Draw(const TextQuad& quad, float offsetX, float offsetY) {
    const Texture2D& texture = *quad.texture;
    int x0 = static_cast<int>(std::floor(quad.rect.x + offsetX));
    int y0 = static_cast<int>(std::floor(quad.rect.y + offsetY));
    int x1 = static_cast<int>(std::ceil(quad.rect.x + offsetX + quad.rect.width));
    int y1 = static_cast<int>(std::ceil(quad.rect.y + offsetY + quad.rect.height));
    for (int y = std::max(0, y0); y < std::min(m_height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(m_width, x1); ++x) {
        float s = (x + 0.5f - quad.rect.x - offsetX) / quad.rect.width;
        float t = (y + 0.5f - quad.rect.y - offsetY) / quad.rect.height;
        float u = quad.uv.x + s * quad.uv.width;
        float v = quad.uv.y + (1.f - t) * quad.uv.height;  // uv has v up, the picture y down
        int tx = std::clamp(static_cast<int>(u * texture.width()), 0, texture.width() - 1);
        int ty = std::clamp(static_cast<int>(v * texture.height()), 0, texture.height() - 1);
        Color texel = texture.GetPixel(tx, ty);
        Color source{texel.r * quad.color.r, texel.g * quad.color.g, texel.b * quad.color.b, texel.a * quad.color.a};
        Color& dest = m_pixels[static_cast<size_t>(y) * m_width + x];
        dest = Color::Lerp(dest, Color(source.r, source.g, source.b, 1.f), source.a);
      }
    }
  }

  // Pixels darker than half grey in a rectangle (y down).
  int InkCount(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(m_height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(m_width, x1); ++x)
        if (Luminance(x, y) < 0.5f) ++count;
    return count;
  }
  // Leftmost and rightmost columns with ink; {-1, -1} when none.
  std::pair<int, int> InkColumns() const {
    int left = -1, right = -1;
    for (int x = 0; x < m_width; ++x)
      for (int y = 0; y < m_height; ++y)
        if (Luminance(x, y) < 0.5f) {
          if (left < 0) left = x;
          right = x;
          break;
        }
    return {left, right};
  }
  Color At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

  void WritePng(const std::string& file) const {
    Texture2D texture(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) texture.SetPixel(x, m_height - 1 - y, At(x, y));
    EXPECT_TRUE(WritePNG((TestWorld::ArtifactsFolder() / file).string(), texture)) << file;
  }

 private:
  float Luminance(int x, int y) const {
    Color c = At(x, y);
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  }

  int m_width;
  int m_height;
  std::vector<Color> m_pixels;
};

class TextRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { FontLibrary::SetFontFolder({}); }
  void TearDown() override { FontLibrary::SetFontFolder({}); }
};

struct Sample {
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
    ASSERT_EQ(mesh.lines.size(), 1u);
    ASSERT_FALSE(mesh.quads.empty());

    char32_t first = TextUnicode::Decode(sample.text).front();
    Font::Choice choice = settings.font->FaceFor(first, FontStyle::Normal);
    ASSERT_NE(choice.face, nullptr);
    EXPECT_NE(choice.face->path().find(sample.expectedFile), std::string::npos) << choice.face->path();

    Raster raster(600, 120);
    raster.Draw(mesh);
    raster.WritePng(std::string("text_") + sample.name + ".png");

    const TextLine& line = mesh.lines[0];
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
  ASSERT_EQ(mesh.quads.size(), 2u);
  for (const TextQuad& quad : mesh.quads) {
    bool sawInk = false;
    for (const Color32& texel : quad.texture->GetPixels32()) {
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
  settings.spriteResolver = [&](const std::string& name) { return name == "coin" ? coin : nullptr; };
  TextMesh mesh = TextLayout::Build("100 <sprite name=coin> coins", settings);
  Raster raster(400, 80);
  raster.Draw(mesh);
  raster.WritePng("text_price_coin.png");
  auto it = std::find_if(mesh.quads.begin(), mesh.quads.end(), [](const TextQuad& q) { return q.sprite; });
  ASSERT_NE(it, mesh.quads.end());
  Color middle = raster.At(static_cast<int>(it->rect.center().x), static_cast<int>(it->rect.center().y));
  EXPECT_NEAR(middle.r, 230.f / 255.f, 0.02f);
  EXPECT_NEAR(middle.g, 170.f / 255.f, 0.02f);
}

}  // namespace
