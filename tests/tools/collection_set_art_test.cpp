#include "tools/collection_set_art.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <string>
#include <vector>

#include "tests/tools/baker_fixture.h"

namespace baker_test {
namespace {

baker::Picture Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  baker::Picture picture(width, height);
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    picture.rgba[i] = r;
    picture.rgba[i + 1] = g;
    picture.rgba[i + 2] = b;
    picture.rgba[i + 3] = a;
  }
  return picture;
}

// Pixel (256, 60) of a 512 px wide picture starts at byte (60 * 512 + 256) * 4 = 123904. The
// position is not checked, and the pointer lasts only as long as the picture's buffer.
const uint8_t* At(const baker::Picture& picture, int x, int y) {
  return &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
}

TEST(CollectionSetArt, ShrinkingAveragesWhatEachPixelCoversAndKeepsEdgesFromDarkening) {
  // Left half opaque red, right half clear black: the middle column is half-covered red,
  // not a darker red.
  baker::Picture source = Solid(4, 2, 0, 0, 0, 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      uint8_t* p = &source.rgba[(static_cast<size_t>(y) * 4 + x) * 4];
      p[0] = 255;
      p[3] = 255;
    }
  }
  // All 8 pixels fall into one. Four are opaque, so alpha is 4 * 255 / 8 = 127.5, hence the
  // tolerance of 1. Red stays 255 only if colours are weighted by alpha; a plain average would
  // halve it.
  baker::Picture one = baker::Shrunk(source, 1, 1);
  EXPECT_EQ(At(one, 0, 0)[0], 255);
  EXPECT_NEAR(At(one, 0, 0)[3], 128, 1);
  baker::Picture same = baker::Shrunk(source, 4, 2);
  EXPECT_EQ(same.rgba, source.rgba);
}

TEST(CollectionSetArt, MembersAreLaidInACentredRowAndNoMoreThanFive) {
  struct Case {
    size_t members;
    int shown;
  };
  for (const Case c : {Case{1, 1}, Case{4, 4}, Case{7, 5}}) {
    SCOPED_TRACE(c.members);
    baker::Picture set = Solid(512, 288, 255, 255, 255);
    baker::Picture red = Solid(200, 200, 255, 0, 0);
    std::vector<const baker::Picture*> members(c.members, &red);
    baker::PlaceSetMembers(set, members);
    // Count the red runs across the row's middle line, and check they sit symmetrically.
    int runs = 0;
    int first = -1;
    int last = -1;
    bool inside = false;
    for (int x = 0; x < set.width; ++x) {
      bool isRed = At(set, x, 144)[1] < 50;
      if (isRed && !inside) ++runs;
      if (isRed) {
        if (first < 0) first = x;
        last = x;
      }
      inside = isRed;
    }
    EXPECT_EQ(runs, c.shown);
    EXPECT_NEAR(first + last, set.width - 1, 3) << "the row is not centred";
    EXPECT_GT(At(set, 256, 60)[1], 200) << "the row reaches up over the bow";
  }
}

TEST(CollectionSetArt, ASetPictureShowsItsItemsThumbnails) {
  LogCapture log;
  TempFolder folder;
  fs::path content = FixtureContent().Write(folder.path() / "content", true);
  WriteText(content / "art" / "CosmeticsRes" / "hats" / "hat_380.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><circle cx=\"50\" cy=\"50\" "
            "r=\"50\" fill=\"#00C000\"/></svg>");
  fs::path package = folder.path() / "package";
  ASSERT_TRUE(Bake(content, package, true, true).ok);

  int width = 0;
  int height = 0;
  int channels = 0;
  fs::path file = package / "CollectionThumbnailRes" / "set_3.png";
  unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  ASSERT_TRUE(pixels) << file;
  // Set 3 holds the hat first and one more item: the hat's green drawing sits left of the
  // middle of the row.
  int green = 0;
  for (int x = 0; x < width / 2; ++x) {
    const unsigned char* p = pixels + (static_cast<size_t>(height) / 2 * width + x) * 4;
    green += p[1] > 150 && p[0] < 80 && p[2] < 80;
  }
  stbi_image_free(pixels);
  EXPECT_GT(green, 20);
}

}  // namespace
}  // namespace baker_test
