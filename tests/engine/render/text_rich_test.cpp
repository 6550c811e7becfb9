/*
 * Pins down the rich text markup at its three entry points. RichText::Parse is strict and yields
 * either a list of styled spans or nothing, RichText::Spans falls back to the text as written when
 * parsing fails or is switched off, and RichText::ParseColor reads a single colour value. The
 * tests share no state and need no fixture, and each checks that Parse gave a result before
 * reading its spans.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/rich_text.h"

using namespace engine;

namespace {

// Leaves every other field at its default, so the result stands for text that no tag has styled.
TextSpan Plain(std::string text) {
  TextSpan span;
  span.text = std::move(text);
  return span;
}

TEST(TextRichTest, TagsSplitTextIntoStyledSpans) {
  auto spans = RichText::Parse("Get <b>100</b> <color=#FF8000>gems</color><size=30> now</size><i>!</i>");
  ASSERT_TRUE(spans);
  // The lone space between the closing b and the opening color tag is a span of its own, which
  // brings the count to six.
  ASSERT_EQ(spans->size(), 6u);
  EXPECT_EQ((*spans)[0], Plain("Get "));
  EXPECT_EQ((*spans)[1].text, "100");
  EXPECT_TRUE((*spans)[1].bold);
  EXPECT_EQ((*spans)[2], Plain(" "));
  EXPECT_EQ((*spans)[3].text, "gems");
  ASSERT_TRUE((*spans)[3].color);
  EXPECT_FLOAT_EQ((*spans)[3].color->r, 1.f);
  // Hex 80 is 128, so green is 128/255, about 0.502.
  EXPECT_NEAR((*spans)[3].color->g, 128.f / 255.f, 1e-6f);
  EXPECT_FLOAT_EQ((*spans)[3].color->b, 0.f);
  EXPECT_FLOAT_EQ((*spans)[3].color->a, 1.f);
  EXPECT_EQ((*spans)[4].text, " now");
  EXPECT_EQ((*spans)[4].size, 30);
  // The color tag closed before this span, so the optional is empty again rather than holding some
  // default colour.
  EXPECT_FALSE((*spans)[4].color);
  EXPECT_EQ((*spans)[5].text, "!");
  EXPECT_TRUE((*spans)[5].italic);
}

TEST(TextRichTest, NestedTagsCombineAndRestoreOnClose) {
  auto spans = RichText::Parse("<color=red>a<b>b<size=20>c</size>d</b>e</color>f");
  ASSERT_TRUE(spans);
  ASSERT_EQ(spans->size(), 6u);
  // Reading the tables by column: c sits inside all three tags and is red, bold and sized, d has
  // lost only the size, e also the bold, and f has no style left.
  const char* texts[] = {"a", "b", "c", "d", "e", "f"};
  bool bold[] = {false, true, true, true, false, false};
  bool sized[] = {false, false, true, false, false, false};
  bool red[] = {true, true, true, true, true, false};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ((*spans)[i].text, texts[i]);
    EXPECT_EQ((*spans)[i].bold, bold[i]);
    EXPECT_EQ((*spans)[i].size.has_value(), sized[i]);
    EXPECT_EQ((*spans)[i].color.has_value(), red[i]);
  }
}

TEST(TextRichTest, SpriteTagsInEveryAcceptedSpelling) {
  // Covers bare, double-quoted and single-quoted values, upper-case tag and attribute names,
  // spaces around the equals sign and a closing slash.
  for (const char* text : {"100 <sprite name=coin>", "100 <sprite name=\"coin\">", "100 <sprite name='coin'>",
                           "100 <SPRITE NAME=coin>", "100 <sprite name = coin />"}) {
    SCOPED_TRACE(text);
    auto spans = RichText::Parse(text);
    ASSERT_TRUE(spans);
    ASSERT_EQ(spans->size(), 2u);
    EXPECT_EQ((*spans)[0].text, "100 ");
    // A sprite gets a span to itself, with the name in sprite and no text.
    EXPECT_EQ((*spans)[1].sprite, "coin");
    EXPECT_TRUE((*spans)[1].text.empty());
  }
  // A sprite inside styled text carries the style (its size decides its height).
  auto spans = RichText::Parse("<size=50><sprite name=gem></size>");
  ASSERT_TRUE(spans);
  ASSERT_EQ(spans->size(), 1u);
  EXPECT_EQ((*spans)[0].size, 50);
}

TEST(TextRichTest, MalformedTextIsRejected) {
  // The list covers tags left open, closed without opening or crossed, bad or missing values,
  // sizes out of range, unknown tags and attributes, and a value on a tag that takes none.
  const char* malformed[] = {
      "<b>never closed",
      "closed </b> never opened",
      "<b><i>crossed</b></i>",
      "<color=#12345>short hex</color>",
      "<color=#GGHHII>bad hex</color>",
      "<color=mauve>unknown name</color>",
      "<color>no value</color>",
      "<size=big>bad size</size>",
      "<size=0>zero</size>",
      "<size=9999>huge</size>",
      "<blink>unknown tag</blink>",
      "<b no end",
      "<sprite>",
      "<sprite name=>",
      "<sprite file=coin>",
      "<b=1>value on a flag</b>",
      "</color>",
  };
  for (const char* text : malformed) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(RichText::Parse(text));
    // One fault anywhere makes Parse reject the whole text. Spans then returns a single unstyled
    // span instead, so the player still sees the words.
    std::vector<TextSpan> spans = RichText::Spans(text, true);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0], Plain(text)) << "the whole text, tags included, as plain text";
  }
}

TEST(TextRichTest, AngleBracketsThatAreNotTagsStayText) {
  // In these texts the bracket is followed by a space, a digit, a closing bracket or the end of
  // the text. Compare "<b no end" in the malformed list, where a letter follows and the text is
  // rejected.
  for (const char* text : {"3 < 5 and 6 > 4", "<3 you", "a <> b", "<", ">_<"}) {
    SCOPED_TRACE(text);
    auto spans = RichText::Parse(text);
    ASSERT_TRUE(spans);
    ASSERT_EQ(spans->size(), 1u);
    EXPECT_EQ((*spans)[0], Plain(text));
  }
}

TEST(TextRichTest, RichTextOffKeepsTagsAsWritten) {
  std::vector<TextSpan> spans = RichText::Spans("<b>bold</b>", false);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], Plain("<b>bold</b>"));
  // No visible text means an empty list, not one empty span, so callers can't count on a first
  // element.
  EXPECT_TRUE(RichText::Spans("", true).empty());
  EXPECT_TRUE(RichText::Spans("<b></b>", true).empty());
}

TEST(TextRichTest, ColourValues) {
  struct Case {
    const char* value;
    bool ok;
    // Ignored when ok is false.
    Color color;
  };
  // Hex values need the leading # and exactly six or eight digits in either case, and six digits
  // imply an alpha of 1. Names ignore case too, as White shows, and green is the half-bright
  // 128/255 rather than full green.
  const Case cases[] = {
      {"#FF0000", true, {1, 0, 0, 1}},
      {"#00ff0080", true, {0, 1, 0, 128.f / 255.f}},
      {"#000000FF", true, {0, 0, 0, 1}},
      {"red", true, {1, 0, 0, 1}},
      {"White", true, {1, 1, 1, 1}},
      {"black", true, {0, 0, 0, 1}},
      {"yellow", true, {1, 1, 0, 1}},
      {"green", true, {0, 128.f / 255.f, 0, 1}},
      {"blue", true, {0, 0, 1, 1}},
      {"#FFF", false, {}},
      {"FF0000", false, {}},
      {"#FF00001", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto color = RichText::ParseColor(c.value);
    ASSERT_EQ(color.has_value(), c.ok);
    // A rejected value leaves the optional empty, so the channel checks below must not read it.
    if (!c.ok) continue;
    EXPECT_NEAR(color->r, c.color.r, 1e-6f);
    EXPECT_NEAR(color->g, c.color.g, 1e-6f);
    EXPECT_NEAR(color->b, c.color.b, 1e-6f);
    EXPECT_NEAR(color->a, c.color.a, 1e-6f);
  }
  auto quoted = RichText::Parse("<color=\"#0000FF\">x</color>");
  ASSERT_TRUE(quoted);
  // This compares an optional with a colour, so an empty optional would fail the check rather than
  // be dereferenced.
  EXPECT_EQ((*quoted)[0].color, Color(0, 0, 1, 1));
}

}  // namespace
