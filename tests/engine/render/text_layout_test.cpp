#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/render/font_library.h"
#include "engine/render/sprite.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_run_cache.h"
#include "engine/render/text_unicode.h"
#include "engine/render/texture.h"
#include "tests/engine/render/text_raster.h"

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FontLibrary::SetFontFolder({});
    Debug::SetConsoleEnabled(false);
    m_log = Debug::Subscribe([this](const std::string& message, const std::string&, LogType type) {
      m_messages.push_back({message, type});
    });
  }
  void TearDown() override {
    m_log.Reset();
    Debug::SetConsoleEnabled(true);
    FontLibrary::SetFontFolder({});
  }

  // The label settings that the tests start from. A width of 0 means no wrapping, which
  // PreferredSizeForLayoutFitters uses to measure text on a single line.
  static TextSettings Box(float width, float height, int size = 24) {
    TextSettings settings;
    settings.fontSize = size;
    settings.width = width;
    settings.height = height;
    return settings;
  }
  int Count(LogType type) const {
    return static_cast<int>(std::count_if(m_messages.begin(), m_messages.end(), [type](auto& m) { return m.second == type; }));
  }

  std::vector<std::pair<std::string, LogType>> m_messages;
  // Declared last so that it is destroyed first; its callback writes to m_messages.
  LogSubscription m_log;
};

// The texture is twice as wide as the sprite, which takes the left 16 by 16 pixels. A mesh that
// used the whole texture would get a uv width of 1 instead of 0.5.
std::shared_ptr<Sprite> CoinSprite() {
  auto texture = std::make_shared<Texture2D>(32, 16);
  texture->Fill(Color32{255, 200, 0, 255});
  return std::make_shared<Sprite>(texture, Rect{0, 0, 16, 16}, Vector2{0.5f, 0.5f}, 100.f, "coin");
}

float Right(const TextQuad& quad) { return quad.rect.xMax(); }

// The sprite stands in the text as the single character U+FFFC, so it is ordered and wrapped with
// the letters around it. It splits the line into three quads: text, sprite, text.
TEST_F(TextLayoutTest, InlineSpriteSitsInTheLineAndPushesTextRight) {
  auto coin = CoinSprite();
  TextSettings settings = Box(500, 100, 32);
  settings.spriteResolver = [&](const std::string& name) { return name == "coin" ? coin : nullptr; };
  TextMesh mesh = TextLayout::Build("100 <sprite name=coin> coins", settings);
  ASSERT_EQ(mesh.lines.size(), 1u);
  EXPECT_EQ(mesh.lines[0].text, "100 \uFFFC coins");
  ASSERT_EQ(mesh.quads.size(), 3u);
  const TextQuad& before = mesh.quads[0];
  const TextQuad& sprite = mesh.quads[1];
  const TextQuad& after = mesh.quads[2];
  ASSERT_TRUE(sprite.sprite);
  EXPECT_FALSE(before.sprite);
  EXPECT_EQ(sprite.texture, coin->texture());
  EXPECT_GE(sprite.rect.x, Right(before)) << "after \"100 \"";
  EXPECT_GE(after.rect.x, sprite.rect.xMax()) << "\" coins\" moves right of the coin";

  const TextLine& line = mesh.lines[0];
  float centre = sprite.rect.center().y;
  EXPECT_GE(centre, line.top);
  EXPECT_LE(centre, line.top + line.height);
  // The sprite is scaled to the line height, and its width follows from its own proportions: 16 by
  // 16 stays square whatever the font size.
  EXPECT_FLOAT_EQ(sprite.rect.height, line.height) << "as tall as the line";
  EXPECT_FLOAT_EQ(sprite.rect.width, sprite.rect.height) << "a square sprite stays square";
  // The sprite's own part of its atlas texture, v up.
  EXPECT_FLOAT_EQ(sprite.uv.x, 0.f);
  EXPECT_FLOAT_EQ(sprite.uv.width, 0.5f);
  EXPECT_FLOAT_EQ(sprite.uv.height, 1.f);

  // The same text with the tag taken out keeps both spaces, so the difference in line width is the
  // room taken by the sprite. The factor 0.9 leaves some slack for rounding between runs.
  TextMesh without = TextLayout::Build("100  coins", settings);
  ASSERT_EQ(without.quads.size(), 1u) << "one run when nothing splits it";
  EXPECT_GT(mesh.lines[0].width, without.lines[0].width + sprite.rect.width * 0.9f);
}

// A resolver that finds nothing and a missing resolver are both accepted: the text still builds,
// no sprite quad appears, and the warning names the sprite.
TEST_F(TextLayoutTest, UnknownSpriteTakesNoRoomAndWarns) {
  TextSettings settings = Box(500, 100);
  settings.spriteResolver = [](const std::string&) { return nullptr; };
  TextMesh mesh = TextLayout::Build("100 <sprite name=gem>", settings);
  EXPECT_TRUE(std::none_of(mesh.quads.begin(), mesh.quads.end(), [](auto& q) { return q.sprite; }));
  EXPECT_EQ(Count(LogType::Warning), 1);
  ASSERT_FALSE(m_messages.empty());
  EXPECT_NE(m_messages[0].first.find("gem"), std::string::npos);
  // The same name warns again in this second build, so the total goes from 1 to 2.
  settings.spriteResolver = nullptr;
  TextLayout::Build("<sprite name=gem>", settings);
  EXPECT_EQ(Count(LogType::Warning), 2);
}

// The four texts cover a tag that is not closed, a colour that cannot be read, an empty size and
// an unknown tag name. The whole text must then come out as with rich text turned off, with no tag
// half applied.
TEST_F(TextLayoutTest, MalformedRichTextDrawsExactlyAsPlainText) {
  for (const char* text : {"<b>Bold", "<color=#XYZ>odd</color>", "<size=>x</size>", "<wave>hi</wave>"}) {
    SCOPED_TRACE(text);
    TextSettings rich = Box(800, 100);
    TextSettings plain = rich;
    plain.richText = false;
    TextMesh a = TextLayout::Build(text, rich);
    TextMesh b = TextLayout::Build(text, plain);
    ASSERT_EQ(a.quads.size(), b.quads.size());
    ASSERT_FALSE(a.quads.empty());
    for (size_t i = 0; i < a.quads.size(); ++i) {
      // Equal pointers mean that both builds used the same cached run, a stronger check than equal
      // size.
      EXPECT_EQ(a.quads[i].texture, b.quads[i].texture) << "the same rendered run";
      EXPECT_EQ(a.quads[i].rect, b.quads[i].rect);
    }
    // The tags are drawn: wider than the text without them would be.
    TextMesh stripped = TextLayout::Build("Bold", rich);
    // "Bold" serves as the short yardstick for all four texts; each is wider than it when its tags
    // are drawn.
    EXPECT_GT(a.lines[0].width, stripped.lines[0].width);
  }
  TextSettings off = Box(800, 100);
  off.richText = false;
  TextMesh shown = TextLayout::Build("<b>x</b>", off);
  TextMesh styled = TextLayout::Build("<b>x</b>", Box(800, 100));
  // Eight characters are drawn against one, so three times the width is a cautious limit.
  EXPECT_GT(shown.lines[0].width, styled.lines[0].width * 3) << "rich text off shows the tags";
}

// A colour tag replaces the label's red, green and blue but multiplies its alpha. With a label
// alpha of 0.5, #FF0000 ends at 0.5, and 80 in hex, 128 of 255, ends at about 0.251. After the
// closing tag the label's own colour returns.
TEST_F(TextLayoutTest, ColourTagsColourTheirQuads) {
  TextSettings settings = Box(600, 100);
  settings.color = Color(0.2f, 0.3f, 0.4f, 0.5f);
  TextMesh mesh = TextLayout::Build("plain<color=#FF0000>red</color><color=#00FF0080>half green</color>plain", settings);
  ASSERT_EQ(mesh.quads.size(), 4u);
  EXPECT_EQ(mesh.quads[0].color, settings.color);
  EXPECT_EQ(mesh.quads[1].color, Color(1.f, 0.f, 0.f, 0.5f)) << "the label's alpha still applies";
  EXPECT_FLOAT_EQ(mesh.quads[2].color.g, 1.f);
  EXPECT_NEAR(mesh.quads[2].color.a, 0.5f * 128.f / 255.f, 1e-6f);
  EXPECT_EQ(mesh.quads[3].color, settings.color);
  for (size_t i = 1; i < mesh.quads.size(); ++i) EXPECT_GE(mesh.quads[i].rect.x, mesh.quads[i - 1].rect.x);
}

// Twice the font size should double the glyphs, but glyph sizes are rounded to pixels, so 1.7 is
// used as the limit. The tallest run sets the height of the line.
TEST_F(TextLayoutTest, SizeTagMakesTallerGlyphsAndATallerLine) {
  TextSettings settings = Box(600, 200, 20);
  TextMesh small = TextLayout::Build("Ab", settings);
  TextMesh mixed = TextLayout::Build("Ab<size=40>Ab</size>", settings);
  ASSERT_EQ(mixed.quads.size(), 2u);
  EXPECT_GT(mixed.quads[1].rect.height, mixed.quads[0].rect.height * 1.7f);
  EXPECT_GT(mixed.quads[1].rect.width, mixed.quads[0].rect.width * 1.7f);
  EXPECT_GT(mixed.lines[0].height, small.lines[0].height * 1.7f);
  // Both runs stand on one baseline: their bottoms differ by about the descent difference.
  float descentSmall = mixed.quads[0].rect.yMax() - mixed.lines[0].baseline;
  float descentLarge = mixed.quads[1].rect.yMax() - mixed.lines[0].baseline;
  EXPECT_GT(descentSmall, 0.f);
  EXPECT_NEAR(descentLarge, descentSmall * 2.f, 3.f);
}

TEST_F(TextLayoutTest, BoldAndItalicAreDifferentRuns) {
  TextSettings settings = Box(600, 100);
  TextMesh regular = TextLayout::Build("Wide", settings);
  TextMesh bold = TextLayout::Build("<b>Wide</b>", settings);
  TextMesh italic = TextLayout::Build("<i>Wide</i>", settings);
  settings.fontStyle = FontStyle::Bold;
  TextMesh boldLabel = TextLayout::Build("Wide", settings);
  EXPECT_GT(bold.lines[0].width, regular.lines[0].width);
  EXPECT_NE(bold.quads[0].texture, regular.quads[0].texture);
  EXPECT_NE(italic.quads[0].texture, regular.quads[0].texture);
  // Style from the label and style from a tag must lead to the same cached run; otherwise the same
  // picture would be rendered and stored twice.
  EXPECT_EQ(boldLabel.quads[0].texture, bold.quads[0].texture) << "a bold label and <b> draw the same";
}

// Lines are filled greedily and broken at spaces. The limits of 150.5 and 152 leave room for
// rounding, with a little more for quads than for the line widths.
TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheBox) {
  TextSettings settings = Box(150, 400);
  TextMesh mesh = TextLayout::Build("one two three four five six seven", settings);
  ASSERT_GE(mesh.lines.size(), 3u);
  for (size_t i = 0; i < mesh.lines.size(); ++i) {
    EXPECT_LE(mesh.lines[i].width, 150.5f);
    EXPECT_FLOAT_EQ(mesh.lines[i].x, 0.f);
    if (i > 0) {
      EXPECT_GT(mesh.lines[i].top, mesh.lines[i - 1].top);
    }
  }
  for (const TextQuad& quad : mesh.quads) {
    EXPECT_GE(quad.rect.x, 0.f);
    EXPECT_LE(quad.rect.xMax(), 152.f);
  }
  // Putting the lines back together with single spaces must give the original text: a break uses
  // up the space it falls on and loses nothing else.
  std::string joined;
  for (const TextLine& line : mesh.lines) {
    EXPECT_NE(line.text.front(), ' ');
    EXPECT_NE(line.text.back(), ' ');
    joined += (joined.empty() ? "" : " ") + line.text;
  }
  EXPECT_EQ(joined, "one two three four five six seven");
  EXPECT_EQ(mesh.lines[0].text, "one two") << "as many words as fit";

  // With overflow the text stays on one line wider than the box. The preferred width must be the
  // same in both modes, so that asking for a size does not depend on the width the label has now.
  settings.horizontalOverflow = HorizontalWrapMode::Overflow;
  TextMesh overflow = TextLayout::Build("one two three four five six seven", settings);
  ASSERT_EQ(overflow.lines.size(), 1u);
  EXPECT_GT(overflow.lines[0].width, 150.f);
  EXPECT_FLOAT_EQ(overflow.preferredWidth, overflow.lines[0].width);
  EXPECT_FLOAT_EQ(mesh.preferredWidth, overflow.lines[0].width) << "preferred width ignores wrapping";
}

// Two breaks in a row make an empty line, and a break at the end opens one more, so the text gives
// four lines: "first", empty, "third", empty. Empty lines take up height but draw no quad.
TEST_F(TextLayoutTest, ExplicitLineBreaksAndEmptyLines) {
  TextSettings settings = Box(600, 400);
  TextMesh mesh = TextLayout::Build("first\n\nthird\n", settings);
  ASSERT_EQ(mesh.lines.size(), 4u);
  EXPECT_EQ(mesh.quads.size(), 2u);
  float height = mesh.lines[0].height;
  for (size_t i = 0; i < mesh.lines.size(); ++i) {
    EXPECT_FLOAT_EQ(mesh.lines[i].height, height) << "an empty line is as tall as the others";
    EXPECT_NEAR(mesh.lines[i].top, height * static_cast<float>(i), 1.f);
  }
  EXPECT_NEAR(mesh.quads[1].rect.y - mesh.quads[0].rect.y, height * 2.f, 1.f);
  // An empty string has no lines, unlike an empty line within a text.
  EXPECT_TRUE(TextLayout::Build("", settings).lines.empty());
}

TEST_F(TextLayoutTest, NineAnchorsPlaceTheText) {
  struct Case {
    TextAnchor anchor;
    float x;  // share of the free width left of the line
    float y;  // share of the free height above it
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0},      {TextAnchor::UpperCenter, 0.5f, 0},   {TextAnchor::UpperRight, 1, 0},
      {TextAnchor::MiddleLeft, 0, 0.5f},  {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
      {TextAnchor::LowerLeft, 0, 1},      {TextAnchor::LowerCenter, 0.5f, 1},   {TextAnchor::LowerRight, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    TextSettings settings = Box(400, 300);
    settings.alignment = c.anchor;
    TextMesh mesh = TextLayout::Build("Hello", settings);
    ASSERT_EQ(mesh.lines.size(), 1u);
    const TextLine& line = mesh.lines[0];
    EXPECT_NEAR(line.x, (400 - line.width) * c.x, 1.f);
    EXPECT_NEAR(line.top, (300 - line.height) * c.y, 1.f);
    ASSERT_EQ(mesh.quads.size(), 1u);
    EXPECT_FLOAT_EQ(mesh.quads[0].rect.x, line.x);
  }
  // Centred wrapped lines are each centred on their own width.
  TextSettings settings = Box(200, 300);
  // Both lines must have their middle at 100, half of the 200 box, though their widths differ.
  // Centring the block as a whole would leave the short line off.
  settings.alignment = TextAnchor::UpperCenter;
  TextMesh mesh = TextLayout::Build("a long first line\nx", settings);
  ASSERT_GE(mesh.lines.size(), 2u);
  for (const TextLine& line : mesh.lines) EXPECT_NEAR(line.x + line.width / 2, 100.f, 1.f);
}

TEST_F(TextLayoutTest, VerticalTruncateDropsLinesThatDoNotFit) {
  TextSettings settings = Box(600, 70);
  // The tall box gives the untruncated result, from which the line height and the full preferred
  // height are taken.
  TextMesh full = TextLayout::Build("1\n2\n3\n4", Box(600, 1000));
  float lineHeight = full.lines[0].height;
  ASSERT_LT(lineHeight * 2, 70.f);
  ASSERT_GT(lineHeight * 3, 70.f);
  TextMesh truncated = TextLayout::Build("1\n2\n3\n4", settings);
  EXPECT_EQ(truncated.lines.size(), 2u);
  EXPECT_EQ(truncated.quads.size(), 2u);
  EXPECT_TRUE(truncated.truncated);
  EXPECT_FLOAT_EQ(truncated.preferredHeight, full.preferredHeight) << "preferred height counts every line";

  settings.verticalOverflow = VerticalWrapMode::Overflow;
  TextMesh overflow = TextLayout::Build("1\n2\n3\n4", settings);
  EXPECT_EQ(overflow.lines.size(), 4u);
  EXPECT_FALSE(overflow.truncated);
  // Four lines are higher than 70, so aligning the last one to the bottom pushes the first one's
  // top below 0.
  settings.alignment = TextAnchor::LowerLeft;
  EXPECT_LT(TextLayout::Build("1\n2\n3\n4", settings).lines[0].top, 0.f) << "overflows above a bottom-aligned box";

  // Truncation keeps at least the first line, so that a label in a box that is too low does not
  // vanish. The result is still marked as truncated.
  TextMesh tooLow = TextLayout::Build("1\n2", Box(600, lineHeight / 2));
  ASSERT_EQ(tooLow.lines.size(), 1u) << "a box lower than one line still shows its first line";
  EXPECT_EQ(tooLow.quads.size(), 1u);
  EXPECT_TRUE(tooLow.truncated);
}

// The spacing scales the distance from one line top to the next. At 2 the third line starts 4
// single steps down, and the preferred height adds that line's own height with no extra spacing
// below it.
TEST_F(TextLayoutTest, LineSpacingScalesTheStepBetweenLines) {
  TextSettings settings = Box(600, 600);
  TextMesh single = TextLayout::Build("a\nb\nc", settings);
  settings.lineSpacing = 2.f;
  TextMesh doubled = TextLayout::Build("a\nb\nc", settings);
  float step = single.lines[1].top - single.lines[0].top;
  EXPECT_NEAR(doubled.lines[1].top - doubled.lines[0].top, step * 2, 1.f);
  EXPECT_NEAR(doubled.lines[2].top - doubled.lines[0].top, step * 4, 1.f);
  EXPECT_NEAR(doubled.preferredHeight, step * 4 + doubled.lines[2].height, 1.f);
}

TEST_F(TextLayoutTest, BestFitShrinksLongTextIntoASmallBox) {
  const char* text = "Collect every dress of the spring collection to unlock the garden room";
  TextSettings settings = Box(200, 80);
  settings.bestFit = true;
  settings.bestFitMinSize = 8;
  settings.bestFitMaxSize = 60;
  TextMesh mesh = TextLayout::Build(text, settings);
  EXPECT_GE(mesh.fontSizeUsed, 8);
  EXPECT_LT(mesh.fontSizeUsed, 20);
  EXPECT_EQ(TextLayout::LargestFittingSize(text, settings), mesh.fontSizeUsed) << "the same size, without laying out";
  EXPECT_FALSE(mesh.truncated);
  EXPECT_LE(mesh.preferredHeight, 80.5f);
  for (const TextLine& line : mesh.lines) EXPECT_LE(line.width, 200.5f);
  TextSettings bigger = settings;
  bigger.bestFit = false;
  bigger.fontSize = mesh.fontSizeUsed + 1;
  EXPECT_GT(TextLayout::PreferredSize(text, bigger).y, 80.5f) << "one size up does not fit";

  TextMesh shortText = TextLayout::Build("OK", settings);
  EXPECT_LE(shortText.fontSizeUsed, 60);
  EXPECT_GT(shortText.fontSizeUsed, 40) << "a short word grows up to the box";

  settings.bestFitMinSize = 30;
  settings.bestFitMaxSize = 40;
  EXPECT_EQ(TextLayout::Build(text, settings).fontSizeUsed, 30) << "the minimum when nothing fits";
  EXPECT_EQ(TextLayout::LargestFittingSize(text, settings), 0) << "where best fit falls back to its minimum";
}

// Without wrapping, the largest size puts the text on one line as wide as the box, and there is
// none for a text too long for a line at any size.
TEST_F(TextLayoutTest, LargestFittingSizeOnOneLine) {
  TextSettings settings = Box(200, 80);
  settings.horizontalOverflow = HorizontalWrapMode::Overflow;
  settings.bestFitMinSize = 8;
  settings.bestFitMaxSize = 60;
  const char* sentence = "Collect every dress of the spring collection to unlock the garden room";
  EXPECT_EQ(TextLayout::LargestFittingSize(sentence, settings), 0);
  const char* caption = "Spring collection";
  const int oneLine = TextLayout::LargestFittingSize(caption, settings);
  ASSERT_GT(oneLine, 8);
  ASSERT_LT(oneLine, 60);
  settings.fontSize = oneLine;
  EXPECT_LE(TextLayout::PreferredSize(caption, settings).x, 200.5f) << "one line at that size fits the width";
  settings.fontSize = oneLine + 1;
  EXPECT_GT(TextLayout::PreferredSize(caption, settings).x, 200.5f) << "one size up does not";
}

// The preferred width is that of the unwrapped text, while the preferred height depends on the
// width set in the box, since wrapping adds lines.
TEST_F(TextLayoutTest, PreferredSizeForLayoutFitters) {
  TextSettings settings = Box(0, 0);
  Vector2 single = TextLayout::PreferredSize("Dress up", settings);
  TextMesh mesh = TextLayout::Build("Dress up", Box(1000, 1000));
  EXPECT_FLOAT_EQ(single.x, mesh.lines[0].width);
  EXPECT_FLOAT_EQ(single.y, mesh.lines[0].height);
  settings.width = single.x * 0.8f;  // room for "Dress", not for "Dress up"
  // Confirms that the box holds the first word; if not, the word itself would break and there
  // would be more than two lines.
  ASSERT_LT(TextLayout::PreferredSize("Dress", Box(0, 0)).x, settings.width);
  Vector2 wrapped = TextLayout::PreferredSize("Dress up", settings);
  EXPECT_FLOAT_EQ(wrapped.x, single.x);
  EXPECT_NEAR(wrapped.y, single.y * 2, 1.f);
  EXPECT_EQ(TextLayout::PreferredSize("", settings), Vector2(0, 0));
  // Spaces at the end count (a caret goes after them); spaces where a line wraps do not.
  EXPECT_GT(TextLayout::PreferredSize("Dress up  ", Box(0, 0)).x, single.x + 5.f);
  // The height was 0 until now, and truncation would have kept just the first line; both are
  // needed here.
  settings.height = 1000;
  TextMesh spaced = TextLayout::Build("Dress    up", settings);
  ASSERT_EQ(spaced.lines.size(), 2u);
  // The four spaces at the wrap do not count: the line is as wide as "Dress" alone.
  EXPECT_FLOAT_EQ(spaced.lines[0].width, TextLayout::Build("Dress", settings).lines[0].width);
}

// When a single word is wider than the box, the break falls between characters. The Thai part adds
// the limits on where that may happen.
TEST_F(TextLayoutTest, WordsWiderThanTheBoxBreakBetweenCharacters) {
  TextSettings settings = Box(60, 400);
  TextMesh mesh = TextLayout::Build("Supercalifragilistic", settings);
  ASSERT_GT(mesh.lines.size(), 2u);
  for (const TextLine& line : mesh.lines) EXPECT_LE(line.width, 60.5f);
  // Thai has no spaces; it breaks too, and never strands a mark at a line start.
  settings.font = FontLibrary::ForLanguage("Thai");
  const std::string thaiText = "ภาษาไทยเป็นภาษาที่สวยงาม";
  TextMesh thai = TextLayout::Build(thaiText, settings);
  EXPECT_GT(thai.lines.size(), 2u);
  std::string joined;
  for (size_t i = 0; i < thai.lines.size(); ++i) {
    const TextLine& line = thai.lines[i];
    SCOPED_TRACE(line.text);
    EXPECT_LE(line.width, 60.5f);
    // The line is UTF-8, so its first byte says nothing about a Thai mark. It is decoded to code
    // points before the first and last characters are checked.
    std::u32string chars = TextUnicode::Decode(line.text);
    ASSERT_FALSE(chars.empty());
    EXPECT_FALSE(TextUnicode::IsCombining(chars.front())) << "a mark stays on its consonant";
    // U+0E40 to U+0E44 are the Thai vowels written before their consonant; at the end of a line
    // they would be cut off from it.
    EXPECT_FALSE(chars.back() >= 0x0E40 && chars.back() <= 0x0E44) << "a leading vowel stays with what follows";
    joined += line.text;
  }
  // Joined without a separator, because a break between characters must not drop or add one.
  EXPECT_EQ(joined, thaiText);
}

// A word with no break in it (a pasted name, an ad unit id) as long as 100,000 letters lays
// out whole: every line within the box, the text in order, as many lines as it needs.
TEST_F(TextLayoutTest, AHundredThousandLetterWordLaysOut) {
  std::string word;
  uint32_t seed = 11;
  for (int i = 0; i < 100000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    word.push_back(static_cast<char>('a' + (seed >> 24) % 26));
  }
  TextSettings settings = Box(820, 600, 34);
  TextMesh mesh = TextLayout::Build(word, settings);
  ASSERT_GT(mesh.lines.size(), 5u);
  EXPECT_TRUE(mesh.truncated);
  std::string shown;
  for (const TextLine& line : mesh.lines) {
    EXPECT_LE(line.width, 820.5f);
    EXPECT_GT(line.width, 820.f - 2 * 34.f) << "lines are filled";
    shown += line.text;
  }
  EXPECT_EQ(word.compare(0, shown.size(), shown), 0);
  const float step = mesh.lines[1].top - mesh.lines[0].top;
  const float lines = std::round((mesh.preferredHeight - mesh.lines[0].height) / step) + 1;
  EXPECT_NEAR(lines * shown.size() / mesh.lines.size(), 100000.f, 100000.f * 0.02f) << "all of it is laid out";
  EXPECT_GT(mesh.preferredWidth, 100000.f * 10.f) << "unwrapped, it is one very long line";

  // Shrinking to fit gives up at the smallest size and still shows the word's start.
  settings.bestFit = true;
  settings.bestFitMinSize = 22;
  settings.bestFitMaxSize = 34;
  settings.height = 60;
  TextMesh fitted = TextLayout::Build(word, settings);
  EXPECT_EQ(fitted.fontSizeUsed, 22);
  ASSERT_FALSE(fitted.lines.empty());
  EXPECT_TRUE(fitted.truncated);
  EXPECT_EQ(word.rfind(fitted.lines[0].text, 0), 0u);

  // A box narrower than a letter still shows one letter a line, and never loops.
  TextMesh narrow = TextLayout::Build("abc", Box(1, 400));
  ASSERT_EQ(narrow.lines.size(), 3u);
  EXPECT_EQ(narrow.lines[2].text, "c");
}

TEST_F(TextLayoutTest, ChineseAndJapaneseBreakBetweenCharacters) {
  TextSettings settings = Box(100, 600);
  settings.font = FontLibrary::ForLanguage("Japanese");
  TextMesh mesh = TextLayout::Build("日本語の文章です。改行します。", settings);
  ASSERT_GT(mesh.lines.size(), 2u);
  std::string joined;
  for (const TextLine& line : mesh.lines) {
    // Searching backwards from position 0 can match only at the start, so this tests whether the
    // line begins with the mark.
    EXPECT_NE(line.text.rfind("。", 0), 0u) << line.text;
    joined += line.text;
  }
  EXPECT_EQ(joined, "日本語の文章です。改行します。");
  for (size_t i = 0; i < mesh.lines.size(); ++i) {
    EXPECT_LE(mesh.lines[i].width, 100.5f);
    // The last line may be short. The others may miss the width by less than two 24-pixel
    // characters: one that did not fit, and one moved down to stay with a closing mark.
    if (i + 1 < mesh.lines.size()) {
      EXPECT_GT(mesh.lines[i].width, 100.f - 2 * 24.f) << "lines are filled";
    }
  }
  // A closing mark never starts a line: in a box of exactly four characters, the fourth
  // moves down with the "。" after it.
  TextSettings exact = settings;
  float charWidth = TextLayout::PreferredSize("文", exact).x;
  // Four characters fit exactly and the fifth is the full stop. Breaking there would put it at the
  // start of the second line, so the fourth character moves down too: three on the first line,
  // then the character, its stop and the one after.
  exact.width = charWidth * 4;
  TextMesh punct = TextLayout::Build("文文文文。文", exact);
  ASSERT_GE(punct.lines.size(), 2u);
  EXPECT_EQ(punct.lines[0].text, "文文文");
  EXPECT_EQ(punct.lines[1].text, "文。文");
  EXPECT_NEAR(punct.lines[0].width, charWidth * 3, 2.f);
}

TEST_F(TextLayoutTest, RightToLeftRunsAreOrderedRightToLeft) {
  TextSettings settings = Box(800, 100, 32);
  settings.font = FontLibrary::ForLanguage("Hebrew");
  // "Shalom" in blue, "olam" in red: two runs; in a right-to-left paragraph the first word is
  // on the right.
  TextMesh mesh = TextLayout::Build("<color=blue>שלום</color> <color=red>עולם</color>", settings);
  ASSERT_EQ(mesh.quads.size(), 2u) << "spaces draw no quad";
  const TextQuad* blue = nullptr;
  const TextQuad* red = nullptr;
  for (const TextQuad& q : mesh.quads) {
    if (q.color == Color(0, 0, 1, 1)) blue = &q;
    if (q.color == Color(1, 0, 0, 1)) red = &q;
  }
  ASSERT_TRUE(blue && red);
  EXPECT_GT(blue->rect.x, red->rect.x);

  // A number inside right-to-left text keeps its digits left to right, as one run.
  TextMesh price = TextLayout::Build("מחיר 120", settings);
  ASSERT_EQ(price.quads.size(), 2u);
  EXPECT_LT(price.quads[0].rect.x, price.quads[1].rect.x);
  TextSettings latin = Box(800, 100, 32);
  TextMesh number = TextLayout::Build("120", latin);
  EXPECT_TRUE(price.quads[0].texture->GetPixels32() == number.quads[0].texture->GetPixels32()) << "not reversed";

  // "Price 120 shekel": the number between two words, one space on each side of it.
  TextSettings ink = settings;
  ink.color = Color::black();
  TextMesh between = TextLayout::Build("מחיר 120 שקל", ink);
  ASSERT_EQ(between.quads.size(), 3u);
  EXPECT_TRUE(between.quads[1].texture->GetPixels32() == number.quads[0].texture->GetPixels32())
      << "the digits read left to right";
  text_test::Raster raster(800, 100);
  raster.Draw(between);
  raster.WritePng("text_hebrew_price.png");
  auto words = raster.InkStretches(6);
  ASSERT_EQ(words.size(), 3u) << "two words and the number, a space apart";
  // Side bearings differ from glyph to glyph; a missing or doubled space does not hide.
  const int space = static_cast<int>(TextLayout::PreferredSize(" ", latin).x);  // the wider space
  for (int gap : {words[1].first - words[0].second, words[2].first - words[1].second}) {
    EXPECT_GT(gap, space / 2);
    EXPECT_LT(gap, space * 2);
  }

  // Left-to-right text keeps its order around a right-to-left word.
  TextMesh english = TextLayout::Build("<color=blue>say</color> <color=red>שלום</color> <color=green>now</color>", settings);
  std::vector<float> xs;
  for (const TextQuad& q : english.quads)
    if (q.color.a > 0) xs.push_back(q.rect.x);
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

// The same text with the same settings must give the same texture, and a new font size must give
// another, so the size has to be part of what identifies a run.
TEST_F(TextLayoutTest, RenderedRunsAreCachedAndShared) {
  TextSettings settings = Box(600, 100);
  TextMesh a = TextLayout::Build("Shared words", settings);
  TextMesh b = TextLayout::Build("Shared words", settings);
  ASSERT_EQ(a.quads.size(), 1u);
  EXPECT_EQ(a.quads[0].texture, b.quads[0].texture);
  settings.fontSize = 25;
  EXPECT_NE(TextLayout::Build("Shared words", settings).quads[0].texture, a.quads[0].texture);

  // Over the capacity the least recently used runs go; meshes keep theirs.
  TextRunCache::Clear();
  // With a capacity of 0 the newest run is still kept, so after two builds the cache holds exactly
  // one texture, the second. Its size is counted as width * height * 4 bytes.
  TextRunCache::SetCapacity(0);
  TextMesh first = TextLayout::Build("first", settings);
  TextMesh second = TextLayout::Build("second", settings);
  EXPECT_EQ(TextRunCache::textureCount(), 1u);
  EXPECT_EQ(TextRunCache::bytes(), static_cast<size_t>(second.quads[0].texture->width()) *
                                       second.quads[0].texture->height() * 4);
  TextMesh again = TextLayout::Build("first", settings);
  // The first mesh still holds its texture, so that address cannot have been reused and a
  // different pointer proves a new rendering. The pixels must still be the same.
  EXPECT_NE(again.quads[0].texture, first.quads[0].texture) << "rendered anew";
  EXPECT_TRUE(again.quads[0].texture->GetPixels32() == first.quads[0].texture->GetPixels32());
  // The capacity is set through a static call, so it is raised to 32 MiB again instead of being
  // left at 0 for whatever runs next in this process.
  TextRunCache::SetCapacity(32u << 20);
}

}  // namespace
