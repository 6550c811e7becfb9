/*
 * Checks the thumbnail atlases of the baked package against its catalogue. The atlases are loaded
 * from disk on first use into one shared map, which all three tests then read. One test checks the
 * sprite sizes. Another compares catalogue and atlases in both directions. The last one pastes the
 * thumbnails, tinted where an item has a colour, onto one sheet saved as a PNG. An atlas that
 * fails to load stays in the map as null, so the tests skip such entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/render/render_asset_loaders.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/content/baked_catalogue.h"
#include "tests/support/test_world.h"

namespace fs = std::filesystem;

namespace {

// The inventory's cells are 200 × 200 and the mini-game packs thumbnails of all categories on
// one grid.
constexpr int kThumbnailSide = 200;

using Atlases = std::map<std::string, std::shared_ptr<engine::SpriteAtlas>>;

// Every thumbnail atlas of the package by its folder ("hair_f"), loaded once for the suite.
const Atlases& PackageAtlases() {
  // The lambda runs on the first call only, so a load failure is reported in whichever test asks
  // first.
  static const Atlases atlases = [] {
    Atlases out;
    fs::path folder = TestWorld::BakedPackage() / "CosmeticsThumbnailRes";
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      std::string name = entry.path().filename().string();
      const std::string suffix = ".atlas.json";
      // The length test comes first because the subtraction in the compare is unsigned and would
      // wrap for a name shorter than the suffix.
      if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      std::string reason;
      // The key has to equal the atlasPath of the catalogue items, hence forward slashes and no
      // suffix: "hair_f.atlas.json" has 17 characters, loses 11 and becomes "hair_f".
      std::string key = entry.path().lexically_relative(folder).generic_string();
      key.resize(key.size() - suffix.size());
      out[key] = engine::LoadSpriteAtlasFile(entry.path(), reason);
      EXPECT_TRUE(out[key]) << entry.path() << ": " << reason;
    }
    return out;
  }();
  return atlases;
}

// Takes h, s and v from 0 to 1. The hue is spread over six sectors, and fmod brings h = 1 back to
// sector 0. For h = 0, s = v = 0.5: c = 0.25, x = 0 and m = 0.25, which gives (0.5, 0.25, 0.25).
engine::Color FromHsv(float h, float s, float v) {
  float c = v * s;
  float hp = std::fmod(h * 6.f, 6.f);
  float x = c * (1.f - std::fabs(std::fmod(hp, 2.f) - 1.f));
  float r = 0, g = 0, b = 0;
  if (hp < 1) { r = c; g = x; } else if (hp < 2) { r = x; g = c; } else if (hp < 3) { g = c; b = x; }
  else if (hp < 4) { g = x; b = c; } else if (hp < 5) { r = x; b = c; } else { r = c; b = x; }
  float m = v - c;
  return {r + m, g + m, b + m, 1.f};
}

// Copies a sprite's pixels into `sheet` with its top-left corner at (x, y) counted from the
// sheet's top, shrunk to `side` and multiplied by `tint`, as the inventory shows it.
void Paste(const engine::Sprite& sprite, engine::Texture2D& sheet, int x, int y, int side, engine::Color tint) {
  const engine::Rect& rect = sprite.rect();
  // The sprite is cut out into its own texture before shrinking, so the resize works on its pixels
  // alone and not on neighbours in the atlas.
  auto cell = std::make_shared<engine::Texture2D>(static_cast<int>(rect.width), static_cast<int>(rect.height));
  for (int row = 0; row < cell->height(); ++row) {
    for (int column = 0; column < cell->width(); ++column) {
      int x0 = static_cast<int>(rect.x);
      int y0 = static_cast<int>(rect.y);
      cell->SetPixel32(column, row, sprite.texture()->GetPixel32(x0 + column, y0 + row));
    }
  }
  auto small = cell->Resized(side, side);
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      // Texture rows count up from the bottom while y and row count down from the top, so both the
      // sheet and the thumbnail are flipped. With a sheet 312 high, y = 6 and row = 0 land on row
      // 305.
      int sheetRow = sheet.height() - 1 - (y + row);
      // Clips at the bottom and right edges only, so x and y must not be negative.
      if (sheetRow < 0 || x + column >= sheet.width()) continue;
      engine::Color32 over = small->GetPixel32(column, side - 1 - row);
      // Adding 0.5 rounds to the nearest value, and a white tint leaves the channel as it was: 200
      // * 1 + 0.5 is cut to 200.
      over.r = static_cast<uint8_t>(over.r * tint.r + 0.5f);
      over.g = static_cast<uint8_t>(over.g * tint.g + 0.5f);
      over.b = static_cast<uint8_t>(over.b * tint.b + 0.5f);
      engine::Color32 under = sheet.GetPixel32(x + column, sheetRow);
      float a = over.a / 255.f;
      // Blends by the thumbnail's alpha: at alpha 128, 200 over 236 gives 218. The sheet pixel is
      // written opaque whatever the alpha.
      auto mix = [a](uint8_t top, uint8_t bottom) { return static_cast<uint8_t>(top * a + bottom * (1 - a) + 0.5f); };
      sheet.SetPixel32(x + column, sheetRow, {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255});
    }
  }
}

TEST(ContentThumbnails, EveryAtlasOfThePackageHoldsThumbnailsOfOneSize) {
  const Atlases& atlases = PackageAtlases();
  ASSERT_GE(atlases.size(), 20u) << "one atlas per category";
  for (const auto& [path, atlas] : atlases) {
    // The load already reported this atlas as a failure.
    if (!atlas) continue;
    EXPECT_GT(atlas->spriteCount(), 0) << path;
    for (const auto& sprite : atlas->GetSprites()) {
      EXPECT_EQ(sprite->rect().width, kThumbnailSide) << path << "/" << sprite->name();
      EXPECT_EQ(sprite->rect().height, kThumbnailSide) << path << "/" << sprite->name();
    }
  }
}

TEST(ContentThumbnails, EveryCatalogueItemHasItsPictureAndItsThumbnailAndNothingElseIsPacked) {
  const Atlases& atlases = PackageAtlases();
  std::vector<BakedItem> items = ReadBakedItems(TestWorld::BakedPackage());
  ASSERT_GT(items.size(), 200u);
  // Atlas path to the sprite names the items ask for. The first loop must fill it completely
  // before the second can tell which packed sprites are surplus.
  std::map<std::string, std::set<std::string>> expected;
  for (const BakedItem& item : items) {
    SCOPED_TRACE(std::to_string(item.id) + " " + item.filename);
    std::string reason;
    fs::path picture = TestWorld::BakedPackage() / "CosmeticsRes" / item.path / (item.filename + ".png");
    EXPECT_TRUE(engine::LoadSpriteFile(picture, reason)) << reason;
    expected[item.atlasPath].insert(item.filename);
    auto atlas = atlases.find(item.atlasPath);
    // A missing atlas ends the test here, because the iterator is dereferenced next.
    ASSERT_NE(atlas, atlases.end()) << "no atlas " << item.atlasPath;
    if (atlas->second) {
      EXPECT_TRUE(atlas->second->GetSprite(item.filename)) << "no thumbnail in " << item.atlasPath;
    }
  }
  for (const auto& [path, atlas] : atlases) {
    if (!atlas) continue;
    for (const auto& sprite : atlas->GetSprites()) {
      // Indexing creates an empty set for an atlas no item refers to, so each sprite in it fails.
      EXPECT_TRUE(expected[path].count(sprite->name())) << path << " packs " << sprite->name() << ", which no item names";
    }
  }
}

// Every thumbnail of the package, atlas by atlas, as the inventory shows it (tinted with the
// item's own colour where it has one), for a person to look at.
TEST(ContentThumbnails, ContactSheetOfEveryThumbnail) {
  // Keyed by file name because the sheet looks tints up by sprite name.
  std::map<std::string, engine::Color> tints;
  for (const BakedItem& item : ReadBakedItems(TestWorld::BakedPackage())) {
    if (item.tintedIcon()) tints[item.filename] = FromHsv(item.hue / 255.f, item.sat / 255.f, item.val / 255.f);
  }
  constexpr int kCell = 100;
  constexpr int kGap = 6;
  constexpr int kColumns = 20;
  constexpr int kGroupGap = 24;
  const Atlases& atlases = PackageAtlases();
  int height = kGap;
  for (const auto& [path, atlas] : atlases) {
    if (!atlas) continue;
    // Rounds up to whole rows: 40 sprites take 2 rows, 41 take 3. This must match the step of y in
    // the drawing loop, or the groups would not fit the sheet's height.
    int rows = (atlas->spriteCount() + kColumns - 1) / kColumns;
    height += rows * (kCell + kGap) + kGroupGap;
  }
  engine::Texture2D sheet(kGap + kColumns * (kCell + kGap), height);
  sheet.Fill({236, 238, 244, 255});
  int y = kGap;
  int count = 0;
  for (const auto& [path, atlas] : atlases) {
    if (!atlas) continue;
    int index = 0;
    for (const auto& sprite : atlas->GetSprites()) {
      auto tint = tints.find(sprite->name());
      // Sprite 23 goes to column 3 of the second row: x = 6 + 3 * 106 = 324, and 106 below the top
      // of its group.
      Paste(*sprite, sheet, kGap + (index % kColumns) * (kCell + kGap), y + (index / kColumns) * (kCell + kGap), kCell,
            tint == tints.end() ? engine::Color::white() : tint->second);
      ++index;
      ++count;
    }
    y += (index + kColumns - 1) / kColumns * (kCell + kGap) + kGroupGap;
  }
  sheet.Apply();
  EXPECT_GT(count, 200);
  EXPECT_FALSE(TestWorld::SavePng(sheet, "content_thumbnails").empty());
}

}  // namespace
