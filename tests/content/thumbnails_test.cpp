#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/file.h"
#include "engine/render/render_asset_loaders.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/content/baked_catalogue.h"
#include "tests/content/tile_checks.h"
#include "tests/support/test_world.h"
#include "tools/picture_check.h"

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

// Thumbnails drawn as scenes, filling their card to its rounded outline: rooms, and the face
// features shown on a patch of face. Every other thumbnail is a cut-out with a margin.
enum class TileKind { CutOut, FacePatch, Room };

TileKind KindOf(const std::string& atlasPath) {
  if (atlasPath == "background") return TileKind::Room;
  if (atlasPath == "brows" || atlasPath == "lip") return TileKind::FacePatch;
  return TileKind::CutOut;
}

// What is wrong with a tile as a person sees it; empty when it looks right.
std::vector<std::string> TileProblems(const Tile& tile, TileKind kind) {
  std::vector<std::string> problems;
  float drawn = tile_checks::DrawnShare(tile);
  if (drawn < 0.006f) problems.push_back("blank: " + std::to_string(drawn * 100) + " % of it is drawn");
  if (kind == TileKind::CutOut) {
    if (int covered = tile_checks::PixelsInTheBand(tile); covered > 4) {
      problems.push_back("cut at its edge: the drawing covers " + std::to_string(covered) + " pixels of the card's margin");
    }
  } else if (kind == TileKind::FacePatch) {
    if (int dark = tile_checks::DarkPixelsInTheBand(tile); dark > 0) {
      problems.push_back("a feature is cut at its edge: " + std::to_string(dark) + " dark pixels at the card's rim");
    }
  }
  return problems;
}

// The drawings a thumbnail is made from (content/README.md, "Hand-made art"), by where the
// baker looks first; the first that exists is the one.
std::vector<fs::path> ThumbnailSources(const BakedItem& item) {
  fs::path art = TestWorld::SourceFolder() / "content" / "art";
  std::vector<fs::path> sources = {art / "CosmeticsThumbnailRes" / item.path / (item.filename + ".svg")};
  if (item.emptySlot()) {
    sources.push_back(art / "CosmeticsRes" / "ic_empty.svg");
  } else {
    if (item.path == "skin") sources.push_back(art / "templates" / "skin_thumbnail.svg");
    sources.push_back(art / "CosmeticsRes" / item.path / (item.filename + ".svg"));
  }
  return sources;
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

TEST(ContentThumbnails, EveryTileIsDrawnAndKeepsClearOfItsEdge) {
  int checked = 0;
  for (const auto& [path, atlas] : PackageAtlases()) {
    if (!atlas) continue;
    for (const auto& sprite : atlas->GetSprites()) {
      for (const auto& problem : TileProblems(Tile::Of(*sprite), KindOf(path))) {
        ADD_FAILURE() << path << "/" << sprite->name() << " is " << problem;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 200);
}

// The checks themselves: a plain card is blank, and a drawing pushed against the tile's edge
// is cut there.
TEST(ContentThumbnails, TheTileChecksSeeABlankCardAndADrawingCutAtTheEdge) {
  auto atlas = PackageAtlases().at("dress");
  ASSERT_TRUE(atlas);
  std::shared_ptr<engine::Sprite> dress;
  for (const auto& sprite : atlas->GetSprites()) {
    if (sprite->name()[0] != '0') dress = sprite;
  }
  ASSERT_TRUE(dress);
  const engine::Rect& rect = dress->rect();
  int x0 = static_cast<int>(rect.x);
  int y0 = static_cast<int>(rect.y);
  int side = static_cast<int>(rect.width);
  engine::Texture2D blank(side, side);
  engine::Texture2D pushed(side, side);
  engine::Color32 card = dress->texture()->GetPixel32(x0 + side / 2, y0 + side - 12);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      blank.SetPixel32(x, y, card);
      // The drawing moved 60 pixels to the right: its right part runs over the card's rim.
      int from = x - 60;
      pushed.SetPixel32(x, y, from >= 0 ? dress->texture()->GetPixel32(x0 + from, y0 + y) : card);
    }
  }
  EXPECT_TRUE(TileProblems(Tile::Of(*dress), TileKind::CutOut).empty());
  auto blankProblems = TileProblems(Tile::Of(blank), TileKind::CutOut);
  ASSERT_FALSE(blankProblems.empty());
  EXPECT_EQ(blankProblems.front().rfind("blank", 0), 0u) << blankProblems.front();
  auto pushedProblems = TileProblems(Tile::Of(pushed), TileKind::CutOut);
  ASSERT_FALSE(pushedProblems.empty());
  EXPECT_EQ(pushedProblems.front().rfind("cut at its edge", 0), 0u) << pushedProblems.front();
}

// No tile is a placeholder card or carries words: each is drawn from hand-made art whose
// source prints no text (the screens label pictures with localized words of their own).
TEST(ContentThumbnails, EveryTileIsDrawnFromArtThatPrintsNoWords) {
  fs::path templates = TestWorld::SourceFolder() / "content" / "art" / "templates";
  for (const char* card : {"thumbnail_card", "thumbnail_frame"}) {
    auto text = engine::File::ReadAllText(templates / (std::string(card) + ".svg"));
    ASSERT_TRUE(text) << card;
    EXPECT_FALSE(baker::DrawsWords(*text)) << card << " prints words on every thumbnail";
  }
  int checked = 0;
  for (const BakedItem& item : ReadBakedItems(TestWorld::BakedPackage())) {
    SCOPED_TRACE(std::to_string(item.id) + " " + item.filename);
    std::optional<fs::path> source;
    for (const fs::path& candidate : ThumbnailSources(item)) {
      if (fs::exists(candidate)) {
        source = candidate;
        break;
      }
    }
    if (!source) {
      ADD_FAILURE() << "no drawing: the thumbnail can only be a placeholder card";
      continue;
    }
    auto text = engine::File::ReadAllText(*source);
    ASSERT_TRUE(text) << *source;
    EXPECT_FALSE(baker::DrawsWords(*text)) << *source << " prints words";
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

// Every empty-slot tile is the inventory's empty-cell mark, the same in every category:
// drawn art, with no item id on it.
TEST(ContentThumbnails, EmptySlotTilesShowTheEmptyCellMark) {
  std::string reason;
  auto mark = engine::LoadSpriteFile(TestWorld::BakedPackage() / "CosmeticsRes" / "ic_empty.png", reason);
  ASSERT_TRUE(mark) << reason;
  ASSERT_EQ(mark->rect().width, kThumbnailSide);
  Tile expected = Tile::Of(*mark);
  int empties = 0;
  for (const BakedItem& item : ReadBakedItems(TestWorld::BakedPackage())) {
    if (!item.emptySlot()) continue;
    auto atlas = PackageAtlases().at(item.atlasPath);
    ASSERT_TRUE(atlas) << item.atlasPath;
    auto sprite = atlas->GetSprite(item.filename);
    ASSERT_TRUE(sprite) << item.filename;
    Tile tile = Tile::Of(*sprite);
    float worst = 0;
    for (size_t i = 0; i < tile.rgb.size(); ++i) worst = std::max(worst, std::fabs(tile.rgb[i] - expected.rgb[i]));
    EXPECT_LE(worst, 3.f) << item.filename << " is not the empty-cell mark";
    ++empties;
  }
  EXPECT_GE(empties, 20);
}

// Every thumbnail of the package, atlas by atlas, as the inventory shows it (tinted with the
// item's own colour where it has one), for a person to look at. A tile that fails the checks
// above has a red frame.
TEST(ContentThumbnails, ContactSheetOfEveryThumbnail) {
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
      int x = kGap + (index % kColumns) * (kCell + kGap);
      int top = y + (index / kColumns) * (kCell + kGap);
      if (!TileProblems(Tile::Of(*sprite), KindOf(path)).empty()) {
        for (int i = -3; i < kCell + 3; ++i) {
          for (int t = 1; t <= 3; ++t) {
            for (auto [px, py] : {std::pair{x + i, top - t}, std::pair{x + i, top + kCell - 1 + t},
                                  std::pair{x - t, top + i}, std::pair{x + kCell - 1 + t, top + i}}) {
              if (px >= 0 && px < sheet.width() && py >= 0 && py < sheet.height()) {
                sheet.SetPixel32(px, sheet.height() - 1 - py, {230, 40, 40, 255});
              }
            }
          }
        }
      }
      Paste(*sprite, sheet, x, top, kCell, tint == tints.end() ? engine::Color::white() : tint->second);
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
