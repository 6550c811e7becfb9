#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/catalogue_enums.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/texture.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "tests/content/baked_catalogue.h"
#include "tests/content/doll_stage.h"
#include "tests/support/test_world.h"

namespace fs = std::filesystem;

namespace {

using C = CosmeticCategories;

fs::path ContentFolder() { return TestWorld::SourceFolder() / "content"; }

// Where the art of each clothes and accessory category sits on the doll canvas (720 × 1200,
// y down, soles on y 1170), view-box margins included: an item whose drawing leaves its band
// floats off the body.
struct Band {
  C category;
  const char* name;  // as the rig's slot table names the category
  int top;
  int bottom;
  // The full canvas width unless a row narrows it, as the face decorations do with 180 to 540.
  int left = 0;
  int right = 720;
};

// A row here has wide effect: it lets the category into ClothesItems, requires at least one item
// of it in the database, and adds a frame to the doll test. The name has to equal the category
// column of the slot table exactly, or none of its pieces are found.
const Band kBands[] = {
    {C::tshirt, "tshirt", 460, 800},       {C::pants, "pants", 660, 1130},
    {C::skirt, "skirt", 660, 1130},        {C::dress, "dress", 460, 1180},
    {C::coat, "coat", 440, 1100},          {C::sock, "sock", 670, 1200},
    {C::shoe, "shoe", 940, 1206},          {C::hat, "hat", 0, 330},
    {C::wing, "wing", 200, 1000},          {C::purse, "purse", 480, 960},
    {C::scarf, "scarf", 440, 720},         {C::face_deco, "face_deco", 130, 470, 180, 540},
    {C::foreheadDeco, "foreheadDeco", 130, 470, 180, 540},
    {C::eyesDeco, "eyesDeco", 130, 470, 180, 540},
    {C::cheeksDeco, "cheeksDeco", 130, 470, 180, 540},
    {C::lipDeco, "lipDeco", 130, 470, 180, 540},
    {C::noseDeco, "noseDeco", 130, 470, 180, 540},
    {C::hairDeco, "hairDeco", 40, 420, 100, 620},
};

// Null means the category is not covered by these tests, which is how ClothesItems drops its
// items. The pointer leads into the constant table and stays valid.
const Band* BandOf(int category) {
  for (const Band& band : kBands) {
    if (static_cast<int>(band.category) == category) return &band;
  }
  return nullptr;
}

std::vector<BakedItem> ClothesItems() {
  std::vector<BakedItem> out;
  // The loop keeps the returned temporary vector alive until it ends, so its items can be moved
  // out instead of copied.
  for (BakedItem& item : ReadBakedItems(TestWorld::BakedPackage())) {
    if (BandOf(item.category)) out.push_back(std::move(item));
  }
  return out;
}

// A file that can't be opened gives an empty string; RootViewBox then finds no root element, and
// the calling test stops at its assertion.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path SourceOf(const BakedItem& item) {
  return ContentFolder() / "art" / "CosmeticsRes" / item.path / (item.filename + ".svg");
}

// The origin matters as much as the size: it places the drawing on the doll canvas. The declared
// sizes come from the width and height attributes and stay 0 when those are absent.
struct ViewBox {
  double x = 0, y = 0, width = 0, height = 0;
  double declaredWidth = 0, declaredHeight = 0;
};

// The value of attribute `name` in one start tag; empty when the tag has none.
std::string AttributeOf(const std::string& tag, const std::string& name) {
  // The leading space keeps a search for width from matching inside stroke-width. The attribute
  // must therefore follow a plain space and have its value in double quotes.
  std::string key = " " + name + "=\"";
  size_t at = tag.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  size_t end = tag.find('"', at);
  return end == std::string::npos ? std::string() : tag.substr(at, end - at);
}

std::optional<ViewBox> RootViewBox(const std::string& svg) {
  size_t at = svg.find("<svg");
  size_t end = svg.find('>', at);
  if (at == std::string::npos || end == std::string::npos) return std::nullopt;
  std::string tag = svg.substr(at, end - at + 1);
  ViewBox box;
  std::istringstream viewBox(AttributeOf(tag, "viewBox"));
  // All four numbers must be there, separated by white space. A value of "120 460 480 320" puts
  // the left edge at 120, the top at 460 and the bottom at 780.
  if (!(viewBox >> box.x >> box.y >> box.width >> box.height)) return std::nullopt;
  std::istringstream(AttributeOf(tag, "width")) >> box.declaredWidth;
  std::istringstream(AttributeOf(tag, "height")) >> box.declaredHeight;
  return box;
}

// Ids of the groups directly inside the root element: the pieces the rig cuts the drawing into.
std::set<std::string> TopLevelGroupIds(const std::string& svg) {
  // Walks the tags in order and tracks nesting by depth. The root opens at depth 0 and raises it
  // to 1, so a group met at depth 1 is a direct child and its id is kept; a group inside that one
  // is met at depth 2 and passed over.
  std::set<std::string> ids;
  int depth = 0;
  size_t at = 0;
  while ((at = svg.find('<', at)) != std::string::npos) {
    size_t end = svg.find('>', at);
    if (end == std::string::npos) break;
    std::string tag = svg.substr(at, end - at + 1);
    at = end + 1;
    // Declarations and comments open no element, so they must leave the depth alone.
    if (tag.rfind("<?", 0) == 0 || tag.rfind("<!", 0) == 0) continue;
    if (tag[1] == '/') {
      --depth;
      continue;
    }
    if (depth == 1 && (tag.rfind("<g ", 0) == 0 || tag.rfind("<g>", 0) == 0)) {
      std::string id = AttributeOf(tag, "id");
      if (!id.empty()) ids.insert(id);
    }
    // A self-closing tag has a slash just before its last character and never gets a closing tag,
    // so counting it would push all later siblings one level too deep.
    if (tag[tag.size() - 2] != '/') ++depth;
  }
  return ids;
}

// The pieces the rig has slots for, by catalogue category number.
std::map<int, std::set<std::string>> RigPieces() {
  std::map<int, std::set<std::string>> pieces;
  std::ifstream in(ContentFolder() / "rig" / "doll" / "slots.tsv");
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream row(line);
    std::string field;
    while (std::getline(row, field, '\t')) {
      // Trims the spaces used to line up columns. A field of nothing but spaces ends up empty.
      field.erase(0, field.find_first_not_of(' '));
      field.erase(field.find_last_not_of(' ') + 1);
      fields.push_back(field);
    }
    // The first line that is neither blank nor a # line holds the column titles.
    if (header) {
      header = false;
      continue;
    }
    if (fields.size() < 4) continue;
    for (const Band& band : kBands) {
      // The third column names the category and the fourth the piece. Several rows may name one
      // category, and their pieces gather in one set; rows whose category has no band are dropped.
      if (fields[2] == band.name) pieces[static_cast<int>(band.category)].insert(fields[3]);
    }
  }
  return pieces;
}

struct ColourRow {
  int method = -1;
  double hue = 0, sat = 0, val = 0;
};

// Keyed by item id. A failed open or query records nothing here and leaves the map empty, which
// the colour test notices when it looks up its first item.
std::map<int, ColourRow> ColourRows() {
  std::map<int, ColourRow> rows;
  sqlite3* db = nullptr;
  fs::path file = TestWorld::BakedPackage() / "database.db";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    const char* query = "SELECT id, color_method, color_hue, color_sat, color_val FROM CosmeticItemData";
    if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        rows[sqlite3_column_int(statement, 0)] = {sqlite3_column_int(statement, 1), sqlite3_column_double(statement, 2),
                                                  sqlite3_column_double(statement, 3), sqlite3_column_double(statement, 4)};
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

// A decoding failure is recorded here but does not end the test. Callers get null and skip the
// item, so one bad picture doesn't hide the results of the rest.
std::shared_ptr<engine::Texture2D> PictureOf(const BakedItem& item) {
  std::string reason;
  auto texture = engine::DecodeTextureFileQuietly(
      (TestWorld::BakedPackage() / "CosmeticsRes" / item.path / (item.filename + ".png")).string(), reason);
  EXPECT_NE(texture, nullptr) << item.filename << ": " << reason;
  return texture;
}

TEST(ContentClothesArt, EveryDrawnItemHasItsOwnArtBakedAtItsOwnSize) {
  std::vector<BakedItem> items = ClothesItems();
  std::set<int> categories;
  for (const BakedItem& item : items) {
    SCOPED_TRACE(item.filename);
    // Recorded before the empty-slot branch, so a category counts as present even if its only item
    // draws nothing.
    categories.insert(item.category);
    fs::path source = SourceOf(item);
    if (item.emptySlot()) {
      EXPECT_FALSE(fs::exists(source)) << "an empty-slot item draws nothing on the doll";
      continue;
    }
    ASSERT_TRUE(fs::exists(source)) << source;
    auto box = RootViewBox(ReadText(source));
    ASSERT_TRUE(box);
    auto picture = PictureOf(item);
    if (!picture) continue;
    // The placeholder card is 256 × 256 whatever the art asks for.
    EXPECT_EQ(picture->width(), static_cast<int>(box->declaredWidth));
    EXPECT_EQ(picture->height(), static_cast<int>(box->declaredHeight));
  }
  // Only banded categories can enter the set, so equal counts mean each band has at least one
  // item.
  EXPECT_EQ(categories.size(), std::size(kBands));
}

TEST(ContentClothesArt, DrawingsSitOnTheirPartOfTheBodyAndUseOnlyRigPieces) {
  auto pieces = RigPieces();
  for (const BakedItem& item : ClothesItems()) {
    if (item.emptySlot()) continue;
    SCOPED_TRACE(item.filename);
    std::string svg = ReadText(SourceOf(item));
    auto box = RootViewBox(svg);
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->width, box->declaredWidth) << "the picture is the view box at 1:1";
    EXPECT_DOUBLE_EQ(box->height, box->declaredHeight);
    const Band* band = BandOf(item.category);
    // The whole view box must fit, not just the drawn shapes. For a tshirt, y 470 with height 320
    // ends at 790 and passes below the limit of 800; height 340 would end at 810 and fail.
    EXPECT_GE(box->y, band->top);
    EXPECT_LE(box->y + box->height, band->bottom);
    EXPECT_GE(box->x, band->left);
    EXPECT_LE(box->x + box->width, band->right);

    std::set<std::string> groups = TopLevelGroupIds(svg);
    // Without this check a drawing with no named groups would pass the loop below untested.
    EXPECT_FALSE(groups.empty()) << "every drawing names its pieces";
    for (const std::string& group : groups) {
      EXPECT_TRUE(pieces[item.category].count(group)) << "the rig has no slot for the piece " << group;
    }
  }
}

// Only skin and hair take a tint on the doll; clothes are drawn in their own colours.
TEST(ContentClothesArt, ClothesAreDrawnInTheirOwnColours) {
  auto colours = ColourRows();
  for (const BakedItem& item : ClothesItems()) {
    SCOPED_TRACE(item.filename);
    ASSERT_TRUE(colours.count(item.id));
    const ColourRow& row = colours[item.id];
    EXPECT_EQ(row.method, static_cast<int>(ColorMethod::NoCustomColor));
    EXPECT_FALSE(row.hue > 0 || row.sat > 0 || row.val > 0) << "a default tint would never show";
  }
}

// Compares hashes instead of pixels: the map goes from a picture's hash to the first item that
// produced it.
TEST(ContentClothesArt, NoTwoItemsShareAPicture) {
  std::map<uint64_t, std::string> seen;
  for (const BakedItem& item : ClothesItems()) {
    if (item.emptySlot()) continue;
    auto picture = PictureOf(item);
    if (!picture) continue;
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t byte : picture->rawData()) hash = (hash ^ byte) * 1099511628211ull;
    // Mixes the dimensions in, so that equal bytes laid out as 100 × 200 and as 200 × 100 count as
    // different pictures.
    hash ^= static_cast<uint64_t>(picture->width()) << 32 | static_cast<uint64_t>(picture->height());
    // Inserting never replaces an existing entry, so on a repeat the message can name the earlier
    // item.
    auto [at, fresh] = seen.emplace(hash, item.filename);
    EXPECT_TRUE(fresh) << item.filename << " draws the same picture as " << at->second;
  }
}

// Every item picture on a neutral card, grouped by category, for a person to look at.
TEST(ContentClothesArt, ContactSheetOfEveryItemPicture) {
  constexpr int kCell = 150;
  constexpr int kColumns = 10;
  std::vector<BakedItem> items;
  for (BakedItem& item : ClothesItems()) {
    if (!item.emptySlot()) items.push_back(std::move(item));
  }
  // Stability matters: items arrive in id order and keep it within their category.
  std::stable_sort(items.begin(), items.end(), [](const BakedItem& a, const BakedItem& b) { return a.category < b.category; });
  ASSERT_FALSE(items.empty());
  // Rounds up, so 23 items take 3 rows.
  int rows = static_cast<int>((items.size() + kColumns - 1) / kColumns);
  engine::Texture2D sheet(kColumns * kCell, rows * kCell);
  sheet.Fill({236, 238, 243, 255});
  for (size_t i = 0; i < items.size(); ++i) {
    auto picture = PictureOf(items[i]);
    if (!picture) continue;
    // Fits the longer side into 138 pixels, leaving 6 of margin on each side, and never enlarges.
    // A picture of 276 × 552 gets scale 0.25 and becomes 69 × 138.
    double scale = std::min(1.0, (kCell - 12.0) / std::max(picture->width(), picture->height()));
    // A very thin drawing could round down to nothing; each side keeps at least one pixel.
    int width = std::max(1, static_cast<int>(picture->width() * scale));
    int height = std::max(1, static_cast<int>(picture->height() * scale));
    auto small = picture->Resized(width, height);
    // Centres the picture in its cell. Item 13 is in column 3, so with a width of 69 it starts at
    // 450 + 40 = 490. With 3 rows and a height of 138 its bottom is at 150 + 6 = 156.
    int left = static_cast<int>(i % kColumns) * kCell + (kCell - width) / 2;
    // Texture rows run bottom to top; the sheet reads top to bottom.
    int bottom = (rows - 1 - static_cast<int>(i / kColumns)) * kCell + (kCell - height) / 2;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        engine::Color32 over = small->GetPixel32(x, y);
        engine::Color32 under = sheet.GetPixel32(left + x, bottom + y);
        // Blends by the picture's alpha, and the added 127 rounds to the nearest value. Black at
        // alpha 128 over 236 gives (236 × 127 + 127) / 255 = 118.
        auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * over.a + b * (255 - over.a) + 127) / 255); };
        sheet.SetPixel32(left + x, bottom + y, {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255});
      }
    }
  }
  sheet.Apply();
  EXPECT_FALSE(TestWorld::SavePng(sheet, "content_clothes_pictures").empty());
}

// Each category's items worn by a row of dolls through the baked rig, for a person to look at:
// pieces that float off the body, clip or layer wrongly show here.
class ContentClothesOnTheDoll : public DollStage {
 protected:
  // Tied to the view height and to the layout in the test: 12 × 2400 / 1000 gives the 28.8 units
  // of width the dolls are spread over. Change these numbers together.
  int ScreenWidth() const override { return 2400; }
  int ScreenHeight() const override { return 1000; }
  float ViewHeight() const override { return 12.f; }
};

TEST_F(ContentClothesOnTheDoll, EveryCategoryWornByARowOfDolls) {
  ASSERT_NE(rig(), nullptr);
  std::map<int, std::vector<BakedItem>> byCategory;
  for (BakedItem& item : ClothesItems()) {
    // The dress room has no scarf tab: a doll never wears one, so the doll draws none.
    if (!item.emptySlot() && item.category != static_cast<int>(C::scarf)) byCategory[item.category].push_back(std::move(item));
  }
  int frame = 0;
  for (const auto& [category, items] : byCategory) {
    std::vector<engine::GameObject*> dolls;
    float spacing = 28.8f / static_cast<float>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      std::vector<std::pair<C, int>> outfit = {{C::hair_f, 580}, {C::hair_b, 322}};
      if (category != static_cast<int>(C::tshirt) && category != static_cast<int>(C::dress)) outfit.push_back({C::tshirt, 279});
      // Socks and shoes show best under a skirt.
      if (category == static_cast<int>(C::sock) || category == static_cast<int>(C::shoe)) outfit.push_back({C::skirt, 330});
      outfit.push_back({static_cast<C>(category), items[i].id});
      CharacterData doll = doll_outfits::Outfit(outfit, engine::Color(0.62f, 0.42f, 0.3f, 1.f));
      float x = -14.4f + spacing * (static_cast<float>(i) + 0.5f);
      engine::SkeletonRenderer* renderer = RendererOf(Spawn(items[i].filename, doll, {x, -5.8f, 0}, 0.8f));
      ASSERT_NE(renderer, nullptr);
      renderer->timeScale = 0.f;
      dolls.push_back(renderer->gameObject());
    }
    auto screen = Frame();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(TestWorld::SavePng(*screen, "content_clothes_on_doll_" + items.front().path).empty());
    for (engine::GameObject* doll : dolls) {
      doll->SetActive(false);
      engine::Destroy(doll);
    }
    ++frame;
  }
  EXPECT_EQ(frame, static_cast<int>(std::size(kBands)) - 1);
}

}  // namespace
