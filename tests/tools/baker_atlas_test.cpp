/*
 * Covers two separate parts of the baker: packing sprites into one atlas picture with a JSON
 * index, and parsing tab-separated tables. The atlas tests share one set of eight sprites, each
 * filled with its own shade, so a pixel read from the atlas tells which sprite was drawn there.
 * Input is built in memory and the returned value is inspected directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/atlas_packer.h"
#include "tools/tsv_table.h"

namespace baker_test {
namespace {

// The shade goes into red alone and alpha is opaque; green and blue stay as the Picture
// constructor left them.
baker::Picture Filled(int width, int height, uint8_t shade) {
  baker::Picture picture(width, height);
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    picture.rgba[i] = shade;
    picture.rgba[i + 3] = 255;
  }
  return picture;
}

std::vector<baker::AtlasSprite> MixedSprites() {
  std::vector<baker::AtlasSprite> sprites;
  // Sprites 0 and 6 are both 160 by 160, so size alone cannot settle the packing order.
  const int sizes[][2] = {{160, 160}, {120, 170}, {150, 130}, {130, 180}, {108, 192}, {40, 40}, {160, 160}, {90, 60}};
  for (int i = 0; i < 8; ++i) {
    // Shades run from 20 to 195 in steps of 25, so they fit a byte and no two sprites share one.
    sprites.push_back({"sprite_" + std::to_string(i), Filled(sizes[i][0], sizes[i][1], static_cast<uint8_t>(20 + i * 25))});
  }
  return sprites;
}

TEST(BakerAtlas, PackedSpritesKeepTheirPixelsApartAndTheIndexNamesThem) {
  std::string error;
  auto atlas = baker::PackAtlas(MixedSprites(), "things.png", error);
  ASSERT_TRUE(atlas) << error;
  auto index = nlohmann::json::parse(atlas->index);
  EXPECT_EQ(index["picture"], "things.png");
  ASSERT_EQ(index["sprites"].size(), 8u);

  std::vector<std::array<int, 4>> rects;
  for (const auto& entry : index["sprites"]) {
    std::string name = entry["name"];
    // The prefix is seven characters long, so "sprite_3" gives 3, whose shade is 20 + 3 * 25 = 95.
    int i = std::stoi(name.substr(7));
    std::array<int, 4> r{entry["rect"][0], entry["rect"][1], entry["rect"][2], entry["rect"][3]};
    SCOPED_TRACE(name);
    EXPECT_EQ(r[2], MixedSprites()[static_cast<size_t>(i)].picture.width);
    EXPECT_EQ(r[3], MixedSprites()[static_cast<size_t>(i)].picture.height);
    // Asserted, because the corner reads below index the pixel vector unchecked and a rect past
    // the edge would read outside it.
    ASSERT_LE(r[0] + r[2], atlas->picture.width);
    ASSERT_LE(r[1] + r[3], atlas->picture.height);
    // The sprite's own shade fills its rect (rows from the top of the file).
    for (int corner = 0; corner < 4; ++corner) {
      // Bit 0 of corner picks the right edge and bit 1 the bottom, so corner 2 is the bottom left.
      int x = r[0] + (corner & 1 ? r[2] - 1 : 0);
      int y = r[1] + (corner & 2 ? r[3] - 1 : 0);
      EXPECT_EQ(atlas->picture.rgba[(static_cast<size_t>(y) * atlas->picture.width + x) * 4], 20 + i * 25);
    }
    rects.push_back(r);
  }
  // At least a two-pixel transparent gap between any two sprites, so filtering never bleeds.
  for (size_t a = 0; a < rects.size(); ++a) {
    for (size_t b = a + 1; b < rects.size(); ++b) {
      // One axis is enough: after a sprite 160 wide at x 0, a neighbour at x 162 or more passes
      // whatever its y.
      bool apart = rects[a][0] + rects[a][2] + 2 <= rects[b][0] || rects[b][0] + rects[b][2] + 2 <= rects[a][0] ||
                   rects[a][1] + rects[a][3] + 2 <= rects[b][1] || rects[b][1] + rects[b][3] + 2 <= rects[a][1];
      EXPECT_TRUE(apart) << a << " and " << b;
    }
  }
}

TEST(BakerAtlas, OrderOfTheSpritesDoesNotChangeTheAtlas) {
  std::string error;
  auto sprites = MixedSprites();
  auto forward = baker::PackAtlas(sprites, "a.png", error);
  std::reverse(sprites.begin(), sprites.end());
  // The swap keeps the second order from being a plain mirror of the first.
  std::swap(sprites[1], sprites[5]);
  auto shuffled = baker::PackAtlas(sprites, "a.png", error);
  ASSERT_TRUE(forward && shuffled);
  EXPECT_EQ(forward->index, shuffled->index);
  EXPECT_TRUE(forward->picture.rgba == shuffled->picture.rgba);
}

TEST(BakerAtlas, RepeatedNamesAndOversizedSpritesAreRefused) {
  std::string error;
  auto sprites = MixedSprites();
  sprites[3].name = sprites[6].name;
  EXPECT_FALSE(baker::PackAtlas(sprites, "a.png", error));
  EXPECT_NE(error.find("sprite_6"), std::string::npos) << error;

  std::vector<baker::AtlasSprite> huge;
  // Only the width is too large, so one side over the limit must be enough for a refusal.
  huge.push_back({"huge", baker::Picture(5000, 10)});
  EXPECT_FALSE(baker::PackAtlas(std::move(huge), "a.png", error));

  std::vector<baker::AtlasSprite> none;
  // No sprites is valid input and gives an atlas with an empty index.
  auto empty = baker::PackAtlas(std::move(none), "a.png", error);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(nlohmann::json::parse(empty->index)["sprites"].empty());
}

TEST(BakerTsv, HeaderRowsCommentsAndPaddingAreReadAsWritten) {
  auto table = baker::ParseTsv(
      "\xEF\xBB\xBF# a comment\n"
      "\n"
      "id \tname      \tnote\r\n"
      "  # indented comment\n"
      "1  \tTwo words \t\r\n"
      "2\t\tlast\n"
      "3",
      "file.tsv");
  EXPECT_EQ(table.headerLine, 3);
  EXPECT_EQ(table.header, (std::vector<std::string>{"id", "name", "note"}));
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0].line, 5);
  // A trailing tab makes an empty last field, while a row that stops early, like the third, is not
  // padded to the header's width.
  EXPECT_EQ(table.rows[0].fields, (std::vector<std::string>{"1", "Two words", ""}));
  EXPECT_EQ(table.rows[1].fields, (std::vector<std::string>{"2", "", "last"}));
  EXPECT_EQ(table.rows[2].line, 7);
  EXPECT_EQ(table.rows[2].fields, (std::vector<std::string>{"3"}));
  EXPECT_EQ(table.ColumnIndex("note"), 2);
  EXPECT_EQ(table.ColumnIndex("missing"), -1);
}

}  // namespace
}  // namespace baker_test
