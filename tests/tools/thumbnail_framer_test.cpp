/*
 * Frames small SVG drawings as 200 by 200 thumbnails and reads single pixels to see where the
 * item, the card and the clear corners lie. The fixture loads the real art library and describes
 * one furniture item; each test passes a drawing to Frame and may change the item first. Test
 * shapes are pure red, so that IsRed can tell them from the card and RedSpan can measure their
 * size. A separate test checks FitOf, which chooses between fitting a cut-out and filling the
 * card, on hand-made pictures.
 */
#include "tools/thumbnail_framer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/baker_fixture.h"

namespace {

using baker_test::RealContent;

constexpr baker::PixelSize kSize{200, 200};

struct Pixel {
  int r, g, b, a;
};

Pixel At(const baker::Picture& picture, int x, int y) {
  // Four bytes per pixel, row after row: in a picture 200 wide, (100, 98) starts at byte (98 * 200
  // + 100) * 4 = 78800. The coordinates are not checked.
  const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Asking for full opacity leaves out half-covered edge pixels, so a measured span can be slightly
// shorter than the shape.
bool IsRed(Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60 && p.a == 255; }

// The columns (or rows) of the picture's middle row (or column) that are red.
int RedSpan(const baker::Picture& picture, bool across) {
  int count = 0;
  for (int i = 0; i < (across ? picture.width : picture.height); ++i) {
    count += IsRed(across ? At(picture, i, picture.height / 2) : At(picture, picture.width / 2, i));
  }
  return count;
}

std::string Svg(int width, int height, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\">" + body + "</svg>";
}

class ThumbnailFramer : public testing::Test {
 protected:
  // Runs before each test, so changes to the item do not leak into the next one. If the art
  // library fails to load, the test body is skipped and the library is not dereferenced.
  void SetUp() override {
    library = baker::ArtLibrary::Load(RealContent() / "art");
    ASSERT_TRUE(library);
    item.id = 650;
    item.filename = "furniture_650";
    item.category = "furniture";
  }

  std::optional<baker::Picture> Frame(const std::string& svg) {
    // Cleared so that a message read afterwards belongs to this call.
    error.clear();
    return baker::FrameThumbnail(*library, item, svg, kSize, error);
  }

  std::optional<baker::ArtLibrary> library;
  baker::ItemCard item;
  std::string error;
  baker_test::LogCapture log;
};

TEST_F(ThumbnailFramer, ACutOutOfAnySizeIsFittedAndCentredOnACardOfTheThumbnailSize) {
  struct Case {
    const char* what;
    std::string svg;
    bool wide;  // the longer side is across
  };
  const Case cases[] = {
      {"wide", Svg(300, 100, "<ellipse cx=\"150\" cy=\"50\" rx=\"150\" ry=\"50\" fill=\"#FF0000\"/>"), true},
      {"tall", Svg(60, 600, "<ellipse cx=\"30\" cy=\"300\" rx=\"30\" ry=\"300\" fill=\"#FF0000\"/>"), false},
      {"tiny", Svg(10, 10, "<circle cx=\"5\" cy=\"5\" r=\"5\" fill=\"#FF0000\"/>"), true},
      // A small piece far off in a big canvas, as rig art drawn where it sits on the doll.
      {"off centre", Svg(1000, 1000, "<rect x=\"880\" y=\"40\" width=\"80\" height=\"40\" fill=\"#FF0000\"/>"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto picture = Frame(c.svg);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, kSize.width);
    EXPECT_EQ(picture->height, kSize.height);
    // The longer side spans the card less its margins; the middle of the card shows the item.
    int span = RedSpan(*picture, c.wide);
    // 150 to 162 of 200 pixels leave a margin of 19 to 25 on each side. The small rectangle shows
    // that the drawn part is measured and not the canvas: scaled by its canvas of 1000, its 80
    // units would span only about 16 pixels.
    EXPECT_GE(span, 150);
    EXPECT_LE(span, 162);
    EXPECT_TRUE(IsRed(At(*picture, 100, 98)));
    // The card's rounded corners stay clear and its edge is the card, not the item.
    EXPECT_EQ(At(*picture, 0, 0).a, 0);
    // Six pixels in from the top and left edges is still margin, so the item must not reach there.
    EXPECT_FALSE(IsRed(At(*picture, 100, 6)));
    EXPECT_FALSE(IsRed(At(*picture, 6, 100)));
  }
}

TEST_F(ThumbnailFramer, AScenePaintedToItsEdgesFillsTheCardInsideItsRoundedOutline) {
  auto picture = Frame(Svg(1080, 1920, "<rect width=\"1080\" height=\"1920\" fill=\"#FF0000\"/>"));
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, kSize.width);
  EXPECT_EQ(picture->height, kSize.height);
  // Filling the card scales the width of 1080 to 200, which makes the drawing about 356 high and
  // crops it. Fitted whole, it would be only about 112 wide and fail here.
  EXPECT_GE(RedSpan(*picture, true), 180);
  EXPECT_GE(RedSpan(*picture, false), 180);
  EXPECT_EQ(At(*picture, 0, 0).a, 0);
  EXPECT_EQ(At(*picture, 199, 199).a, 0);
}

// The inventory multiplies such a thumbnail, card and all, by the item's colour.
TEST_F(ThumbnailFramer, ATintedItemSitsOnAFaintGreyCardSoThatItStandsOutAfterTheTint) {
  item.neutral = true;
  auto picture = Frame(Svg(100, 100, "<circle cx=\"50\" cy=\"50\" r=\"30\" fill=\"#FFFFFF\"/>"));
  ASSERT_TRUE(picture) << error;
  // A point near the top, above the item, where only the card shows. Its channels may differ by 8
  // at most and its alpha has to lie between 41 and 139, while the item in the middle is fully
  // opaque.
  Pixel card = At(*picture, 100, 12);
  EXPECT_LE(std::max({card.r, card.g, card.b}) - std::min({card.r, card.g, card.b}), 8) << "the card is not grey";
  EXPECT_GT(card.a, 40);
  EXPECT_LT(card.a, 140);
  EXPECT_EQ(At(*picture, 100, 98).a, 255);
}

TEST_F(ThumbnailFramer, ADrawingThatDrawsNothingOrCannotBeReadGivesNoThumbnail) {
  // A valid drawing without a visible pixel has its own message; for unreadable text any message
  // will do.
  EXPECT_FALSE(Frame(Svg(100, 100, "")));
  EXPECT_NE(error.find("draws nothing"), std::string::npos) << error;
  EXPECT_FALSE(Frame("<svg broken"));
  EXPECT_FALSE(error.empty());
}

TEST(ThumbnailFit, ADrawingOpaqueOverNearlyAllOfItsCanvasIsAScene) {
  struct Case {
    const char* what;
    int opaqueRows;  // of 20, from the top
    baker::ThumbnailFit fit;
  };
  // The limit lies between the two middle cases: 18 of 20 rows, 360 of 400 pixels, make a scene,
  // and 16 rows, 320 pixels, do not.
  const Case cases[] = {{"all", 20, baker::ThumbnailFit::Cover},
                        {"nine tenths", 18, baker::ThumbnailFit::Cover},
                        {"four fifths", 16, baker::ThumbnailFit::Contain},
                        {"none", 0, baker::ThumbnailFit::Contain}};
  for (const Case& c : cases) {
    baker::Picture probe(20, 20);
    for (int y = 0; y < c.opaqueRows; ++y) {
      // Sets only the alpha byte, since the choice is to depend on opacity and not on colour.
      for (int x = 0; x < 20; ++x) probe.rgba[(static_cast<size_t>(y) * 20 + x) * 4 + 3] = 255;
    }
    EXPECT_EQ(baker::FitOf(probe), c.fit) << c.what;
  }
}

}  // namespace
