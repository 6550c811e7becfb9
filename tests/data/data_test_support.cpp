#include "tests/data/data_test_support.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "data/cache_data.h"
#include "data/const.h"
#include "data/data_templates.h"
#include "data/non_fatal_report.h"
#include "data/notice_badge_save.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "engine/render/texture.h"

namespace datatest {

namespace {

// Makes an SQL text literal; a quote inside is doubled, so Baby's becomes 'Baby''s'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The collection rows double as parsing cases: 4 has a space after its comma, 6 has a bad and an
// empty piece, 7 has no items. Their lists name items that are inserted later, which works because
// the tables declare no foreign keys. Items 301 and 302 point back to collection 3, so keep both
// sides in step.
constexpr const char* kSchema = R"(
CREATE TABLE CosmeticItemData (id INTEGER PRIMARY KEY AUTOINCREMENT, filename TEXT, category_id INTEGER,
  display_name TEXT, collection_id INTEGER, acquire_method INTEGER, show_priority REAL, position_x REAL,
  position_y REAL, angle REAL, order_in_layer INTEGER, color_method INTEGER, addon_prefab INTEGER, price INTEGER,
  atlas_path TEXT, color_hue REAL, color_sat REAL, color_val REAL);
CREATE TABLE CosmeticCategoryData (id INTEGER PRIMARY KEY, display_name TEXT, path TEXT, show_priority INTEGER);
CREATE TABLE CollectionData (id INTEGER, display_name TEXT, included_items TEXT, reward_ad_require INTEGER,
  purchase_type INTEGER, show_priority INTEGER);
CREATE TABLE GachaItemData (id INTEGER, item_id INTEGER, probability_weight REAL, rarity INTEGER, show_priority INTEGER);
CREATE TABLE GiftRewardItemData (id INTEGER, included_items TEXT, reward_ad_require INTEGER, probability_weight REAL);
INSERT INTO CosmeticCategoryData VALUES
  (1, 'Skin', 'skin', 1), (2, 'Brows', 'brows', 2), (3, 'Eyes', 'eyes', 3), (4, 'Lips', 'lip', 4),
  (5, 'Face', 'face_deco', 5), (10, 'Front hair', 'hair_f', 6), (11, 'Back hair', 'hair_b', 7),
  (20, 'Tops', 'tshirt', 8), (21, 'Pants', 'pants', 9), (50, 'Background', 'background', 20),
  (51, 'Pet', 'pet', 21), (53, 'Sticker', 'sticker', 22), (62, 'Eye deco', 'face_deco/eyes', 5),
  (64, 'Lip deco', 'face_deco/lip', 5), (100, 'Currency', 'currency', 99);
INSERT INTO CollectionData VALUES
  (0, 'Free', '', 0, 1, 0), (1, 'Odd', '301', 0, 4, 0), (2, 'Ad items', '', 0, 1, 0),
  (3, 'Garden set', '301,302', 3, 1, 1), (4, 'Party set', '303, 304', 0, 4, 2),
  (5, 'Hidden set', '305', 0, 0, 3), (6, 'Broken set', '301,x,,302', 0, 4, 4), (7, 'Empty set', '', 0, 4, 5);
INSERT INTO GachaItemData VALUES (1, 101, 10.0, 0, 2), (2, 303, 1.5, 1, 1), (3, 304, 3.0, 0, 1);
INSERT INTO GiftRewardItemData VALUES (1, '301,302', 1, 2.0), (2, '303', 0, 1.0);
)";

}  // namespace

std::string InsertItem(const ItemRow& r) {
  // The values follow the order of the column list, so a new column needs its place in both.
  // Position, angle, layer and the colour components are fixed; with the colour at 0, 0, 0 the
  // item has no tint of its own.
  std::ostringstream sql;
  sql << "INSERT INTO CosmeticItemData (id, filename, category_id, display_name, collection_id, acquire_method, "
         "show_priority, position_x, position_y, angle, order_in_layer, color_method, addon_prefab, price, atlas_path, "
         "color_hue, color_sat, color_val) VALUES ("
      << r.id << ", " << Quoted(r.filename) << ", " << static_cast<int>(r.category) << ", " << Quoted(r.displayName)
      << ", " << r.collection << ", " << static_cast<int>(r.acquire) << ", " << r.priority << ", 0.5, -1.25, 0, 0, "
      << r.colorMethod << ", " << (r.addon ? 1 : 0) << ", " << r.price << ", " << Quoted(r.atlasPath) << ", 0, 0, 0);";
  return sql.str();
}

void Exec(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // Opening creates the file if it is absent, but not its folder. An ASSERT in a helper leaves
  // only the helper, so the calling test goes on after a failure.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // Execution stops at the first failing statement; those before it keep their effect unless the
  // script opened a transaction.
  int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied before SQLite's buffer is freed, and the database is closed before the
  // check, so a failed script does not leave it open.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(result, SQLITE_OK) << message << "\n" << sql;
}

// Returns the first column of the first row, or -1 when the file can't be opened, the query is
// invalid or there is no row. A stored -1 looks the same, so the function suits counts. Opening
// read-only means a missing file is not created by the question.
int QueryInt(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, and it has to be closed as
    // well.
    sqlite3_close(db);
    return -1;
  }
  sqlite3_stmt* statement = nullptr;
  int value = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
    value = sqlite3_column_int(statement, 0);
  // The statement must go before the connection, because sqlite3_close refuses while one is still
  // alive. Finalizing null after a failed prepare does no harm.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

void WriteCatalogue(const std::filesystem::path& file, const std::vector<std::string>& extra) {
  std::filesystem::create_directories(file.parent_path());
  // The script creates its tables without IF NOT EXISTS, so it would fail on an existing
  // catalogue.
  std::filesystem::remove(file);
  std::string sql = kSchema;
  // Fields left out take the defaults of ItemRow, such as free and priority 1. Designated
  // initializers must keep the order of the struct's declaration: acquire, then collection, then
  // priority.
  const std::vector<ItemRow> items = {
      {.id = 2, .filename = "0_brows", .category = CosmeticCategories::brows},
      {.id = 43, .filename = "skin_01", .category = CosmeticCategories::skin},
      {.id = 44, .filename = "skin_02", .category = CosmeticCategories::skin},
      {.id = 101, .filename = "coin", .category = CosmeticCategories::currency, .acquire = AcquireMethod::None},
      {.id = 102, .filename = "candy", .category = CosmeticCategories::currency, .acquire = AcquireMethod::None},
      {.id = 103, .filename = "random_doll", .category = CosmeticCategories::currency, .acquire = AcquireMethod::None},
      {.id = 104, .filename = "random_room", .category = CosmeticCategories::currency, .acquire = AcquireMethod::None},
      {.id = 178, .filename = "0_background", .category = CosmeticCategories::background},
      {.id = 273, .filename = "brows_01", .category = CosmeticCategories::brows},
      {.id = 274, .filename = "eyes_01", .category = CosmeticCategories::eyes, .colorMethod = 1},
      {.id = 275, .filename = "hair_b_01", .category = CosmeticCategories::hair_b},
      {.id = 276, .filename = "hair_f_01", .category = CosmeticCategories::hair_f},
      {.id = 277, .filename = "lip_01", .category = CosmeticCategories::lip},
      {.id = 278, .filename = "pants_01", .category = CosmeticCategories::pants},
      {.id = 279, .filename = "tshirt_01", .category = CosmeticCategories::tshirt},
      {.id = 301, .filename = "garden_top", .category = CosmeticCategories::tshirt, .acquire = AcquireMethod::CollectionShop, .collection = 3},
      {.id = 302, .filename = "garden_bg", .category = CosmeticCategories::background, .acquire = AcquireMethod::CollectionShop, .collection = 3},
      {.id = 303, .filename = "party_eyes", .category = CosmeticCategories::eyes, .acquire = AcquireMethod::WishGacha},
      {.id = 304, .filename = "party_pants", .category = CosmeticCategories::pants, .acquire = AcquireMethod::BuyWithIngameMoney, .price = 200},
      {.id = 305, .filename = "sticker_star", .category = CosmeticCategories::sticker},
      {.id = 306, .filename = "sticker_moon", .category = CosmeticCategories::sticker, .acquire = AcquireMethod::AdReward, .collection = 2},
      {.id = 307, .filename = "sticker_sun", .category = CosmeticCategories::sticker, .priority = -1.f},
      {.id = 401, .filename = "eyes_deco_01", .category = CosmeticCategories::eyesDeco},
      {.id = 402, .filename = "lip_deco_01", .category = CosmeticCategories::lipDeco},
      {.id = 501, .filename = "cat", .category = CosmeticCategories::pet, .acquire = AcquireMethod::FriendTalk},
  };
  for (const ItemRow& item : items) sql += InsertItem(item) + "\n";
  // Extra statements come last so they can change or delete the standard rows. Only a newline is
  // added, so each must bring its own semicolon.
  for (const std::string& statement : extra) sql += statement + "\n";
  Exec(file, sql);
}

void WritePng(const std::filesystem::path& file, int width, int height) {
  std::filesystem::create_directories(file.parent_path());
  engine::Texture2D texture(width, height);
  texture.Fill({200, 100, 50, 255});
  ASSERT_TRUE(engine::WritePNG(file.string(), texture));
}

void WriteAtlas(const std::filesystem::path& packageFolder, const std::string& resourcePath,
                const std::vector<std::string>& spriteNames) {
  const std::filesystem::path index = packageFolder / (resourcePath + ".atlas.json");
  const std::filesystem::path picture = packageFolder / (resourcePath + ".png");
  // Also creates the folder, which the stream for the index below would not do. The picture is 8
  // pixels wide per name, 24 for three, and an empty list still gets a valid 8 x 8 picture.
  WritePng(picture, 8 * static_cast<int>(std::max<size_t>(spriteNames.size(), 1)), 8);
  std::ostringstream json;
  // The index names its picture by file name alone, as both lie in the same folder. Sprite names
  // are written unescaped and must not hold quotes or backslashes.
  json << "{\"picture\": \"" << picture.filename().string() << "\", \"sprites\": [";
  for (size_t i = 0; i < spriteNames.size(); ++i)
    json << (i ? ", " : "") << "{\"name\": \"" << spriteNames[i] << "\", \"rect\": [" << i * 8 << ", 0, 8, 8]}";
  json << "]}";
  // The temporary stream closes at the end of this statement, so the index is complete when the
  // function returns.
  std::ofstream(index) << json.str();
}

void DataTest::SetUp() {
  m_world = std::make_unique<TestWorld>();
  WriteCatalogue(PackageDatabase(), ExtraCatalogueRows());
  RegisterDataTemplates(m_world->world());
}

void DataTest::TearDown() {
  m_world.reset();
}

void DataTest::Relaunch(const std::function<void()>& whileStopped) {
  m_world->ClearLogs();
  m_world->Restart(whileStopped);
  RegisterDataTemplates(m_world->world());
}

// Counts entries of exactly this type whose message contains `part`, case included; an empty
// `part` matches each message of the type.
int DataTest::CountLogged(engine::LogType type, const std::string& part) const {
  int count = 0;
  for (const auto& entry : m_world->logs())
    if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
  return count;
}

}  // namespace datatest
