/*
 * Bakes catalogue sources into a SQLite database and checks what arrives there: schema, cell
 * types, values, and the warnings for rows that are turned away. The schema test bakes the real
 * content; the others edit a small fixture, write it to a temporary folder, bake that and query
 * the result. The log capture has to exist before the bake, since it sees only messages logged
 * while it lives, and the database is opened after the bake because it is opened read-only.
 * Pictures are switched off in each bake here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/baker_fixture.h"

namespace baker_test {
namespace {

using engine::LogType;

// Compared by position with what SQLite reports, so the order of the columns counts as well as
// their names and types.
struct ExpectedColumn {
  const char* name;
  const char* type;
};

// primaryKey speaks of the first column only: when it is true that column alone must be the key,
// and when it is false no column may be part of one.
struct ExpectedTable {
  const char* name;
  std::vector<ExpectedColumn> columns;
  bool primaryKey;
  bool autoIncrement;
};

// The record classes as the game reads them; a renamed, retyped or reordered column is a
// database the game cannot map.
const std::vector<ExpectedTable>& ExpectedTables() {
  static const std::vector<ExpectedTable> tables = {
      {"CosmeticItemData",
       {{"id", "INTEGER"},          {"filename", "TEXT"},      {"category_id", "INTEGER"}, {"display_name", "TEXT"},
        {"collection_id", "INTEGER"}, {"acquire_method", "INTEGER"}, {"show_priority", "REAL"}, {"position_x", "REAL"},
        {"position_y", "REAL"},     {"angle", "REAL"},         {"order_in_layer", "INTEGER"}, {"color_method", "INTEGER"},
        {"addon_prefab", "INTEGER"}, {"price", "INTEGER"},     {"atlas_path", "TEXT"},     {"color_hue", "REAL"},
        {"color_sat", "REAL"},      {"color_val", "REAL"}},
       true,
       true},
      {"CosmeticCategoryData",
       {{"id", "INTEGER"}, {"display_name", "TEXT"}, {"path", "TEXT"}, {"show_priority", "INTEGER"}},
       true,
       false},
      {"CollectionData",
       {{"id", "INTEGER"},
        {"display_name", "TEXT"},
        {"included_items", "TEXT"},
        {"reward_ad_require", "INTEGER"},
        {"purchase_type", "INTEGER"},
        {"show_priority", "INTEGER"}},
       false,
       false},
      {"GachaItemData",
       {{"id", "INTEGER"}, {"item_id", "INTEGER"}, {"probability_weight", "REAL"}, {"rarity", "INTEGER"}, {"show_priority", "INTEGER"}},
       false,
       false},
      {"GiftRewardItemData",
       {{"id", "INTEGER"}, {"included_items", "TEXT"}, {"reward_ad_require", "INTEGER"}, {"probability_weight", "REAL"}},
       false,
       false},
  };
  return tables;
}

// SQLite's typeof answers in lower case while the declared types are in upper case, so one side
// has to be converted. The lambda takes unsigned char because tolower is undefined for negative
// char values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

TEST(BakerCatalogue, EveryTableAndColumnHasItsTypeAndEveryCellIsStoredAsIt) {
  LogCapture log;
  TempFolder package;
  ASSERT_TRUE(Bake(RealContent(), package.path(), false).ok);
  Database db(package.path() / "database.db");

  for (const auto& table : ExpectedTables()) {
    SCOPED_TRACE(table.name);
    auto info = db.Query(std::string("PRAGMA table_info(\"") + table.name + "\")");
    // Asserted because the loop walks both lists in step; it also catches a column added at the
    // end.
    ASSERT_EQ(info.size(), table.columns.size());
    for (size_t i = 0; i < info.size(); ++i) {
      // A table_info row holds cid, name, type, notnull, dflt_value and pk, so the fields read
      // here are 1, 2 and 5. pk is 1 for a single-column key and 0 for a column outside the key.
      EXPECT_EQ(info[i][1], table.columns[i].name);
      EXPECT_EQ(info[i][2], table.columns[i].type) << table.columns[i].name;
      EXPECT_EQ(info[i][5], i == 0 && table.primaryKey ? "1" : "0") << table.columns[i].name;
      // A mistyped cell (text in a number column) would read back as a neutral value.
      std::string wrong = db.Scalar(std::string("SELECT count(*) FROM \"") + table.name + "\" WHERE typeof(\"" +
                                    table.columns[i].name + "\") != '" + Lower(table.columns[i].type) + "'");
      // NULL cells are counted too, since typeof answers 'null' for them. A column passes only if
      // each of its cells holds a value of the declared type.
      EXPECT_EQ(wrong, "0") << table.columns[i].name;
    }
    // table_info does not report AUTOINCREMENT, so it is looked for in the stored CREATE
    // statement.
    std::string sql = db.Scalar(std::string("SELECT sql FROM sqlite_master WHERE name = '") + table.name + "'");
    EXPECT_EQ(sql.find("AUTOINCREMENT") != std::string::npos, table.autoIncrement) << sql;
    // An empty table would pass the cell checks above without testing anything.
    EXPECT_NE(db.Scalar(std::string("SELECT count(*) FROM \"") + table.name + "\""), "0");
  }
  // Calling front() on an empty list would be undefined, but the streamed part is evaluated only
  // when the check fails, and then there is at least one warning.
  EXPECT_TRUE(log.Of(LogType::Warning).empty()) << log.Of(LogType::Warning).front();
  EXPECT_TRUE(log.Of(LogType::Error).empty());
}

TEST(BakerCatalogue, FieldsReadAsNamesOrNumbersAndRowsKeepSourceOrder) {
  LogCapture log;
  TempFolder folder;
  FixtureContent content;
  // Gacha rows out of id order, aligned with padding, with comments and a blank line between.
  content.Replace("GachaItemData",
                  "# prizes\r\n"
                  "show_priority\titem_id  \tid\trarity\tprobability_weight\r\n"
                  "3            \t381      \t9 \tRare  \t2.5\r\n"
                  "\r\n"
                  "# coins\r\n"
                  "1\t101\t4\t0\t20\r\n"
                  "2\t380\t6\tCommon\t\r\n");
  ASSERT_TRUE(Bake(content.Write(folder.path() / "content", false), folder.path() / "package", false).ok);
  Database db(folder.path() / "package" / "database.db");

  // There is no ORDER BY, so the rows must come back in source order 9, 4, 6 and not by id. The
  // header lists its columns in another order than the table, and the values must still land under
  // their names. Rare is stored as 1 and Common as 0, a plain 0 is accepted as well, and the empty
  // weight of row 6 becomes 0.0.
  EXPECT_EQ(db.Query("SELECT id, item_id, probability_weight, rarity, show_priority FROM GachaItemData"),
            (std::vector<std::vector<std::string>>{{"9", "381", "2.5", "1", "3"}, {"4", "101", "20.0", "0", "1"}, {"6", "380", "0.0", "0", "2"}}));
  // The fixture gives item 381 its category as the number 7 and item 450 as the name eyesDeco,
  // which is stored as 62. BuyWithIngameMoney becomes 7 and CollectionShop becomes 3. The source
  // has no color_method column, so that reads 0.
  EXPECT_EQ(db.Query("SELECT id, category_id, acquire_method, price, color_method FROM CosmeticItemData WHERE id IN (381, 450)"),
            (std::vector<std::vector<std::string>>{{"381", "7", "7", "250", "0"}, {"450", "62", "3", "0", "0"}}));
  // The fixture writes "380, 450"; the space after the comma is not kept.
  EXPECT_EQ(db.Scalar("SELECT included_items FROM CollectionData WHERE id = 3"), "380,450");
  EXPECT_EQ(db.Scalar("SELECT purchase_type FROM CollectionData WHERE id = 3"), "1");
  EXPECT_TRUE(log.Of(LogType::Warning).empty()) << log.Of(LogType::Warning).front();
}

// One line that is added to otherwise good sources and must be refused. The query usually looks
// for the new id, but goes by filename where the bad row repeats an id that a good row already
// holds.
struct BadRow {
  const char* table;
  const char* line;
  const char* missingSql;  // answers 0 when the row was left out
  const char* reason;      // part of the warning
};

TEST(BakerCatalogue, BadRowIsSkippedWithAWarningNamingFileAndLine) {
  // The cases fail for different reasons even where they look alike. 'hats' is no category name at
  // all, while 'scarf' is understood as 6 but the fixture has no row for category 6. In id lists a
  // single bad piece refuses the whole row, and an empty piece counts as bad: "380,,450" and
  // "380," both fail. Too many fields are refused as well, as in row 908 with nine values under
  // eight columns.
  const BadRow cases[] = {
      {"CosmeticItemData", "900\thats\that_900\tX\tFree\t0\t0\t1", "SELECT count(*) FROM CosmeticItemData WHERE id = 900",
       "unknown CosmeticCategories 'hats'"},
      {"CosmeticItemData", "901\t99\that_901\tX\tFree\t0\t0\t1", "SELECT count(*) FROM CosmeticItemData WHERE id = 901",
       "unknown CosmeticCategories '99'"},
      {"CosmeticItemData", "902\tscarf\tscarf_902\tX\tFree\t0\t0\t1", "SELECT count(*) FROM CosmeticItemData WHERE id = 902",
       "unknown category 6"},
      {"CosmeticItemData", "380\that\that_other\tX\tFree\t0\t0\t1",
       "SELECT count(*) FROM CosmeticItemData WHERE filename = 'hat_other'", "id 380 is already taken"},
      {"CosmeticItemData", "903\that\that_380\tX\tFree\t0\t0\t1", "SELECT count(*) FROM CosmeticItemData WHERE id = 903",
       "filename 'hat_380' is already taken"},
      {"CosmeticItemData", "904\that\t\tX\tFree\t0\t0\t1", "SELECT count(*) FROM CosmeticItemData WHERE id = 904",
       "column 'filename' is empty"},
      {"CosmeticItemData", "905\that\thats/905\tX\tFree\t0\t0\t1", "SELECT count(*) FROM CosmeticItemData WHERE id = 905",
       "cannot name a picture file"},
      {"CosmeticItemData", "906\that\that_906\tX\tBuyWithIngameMoney\t0\tlots\t1",
       "SELECT count(*) FROM CosmeticItemData WHERE id = 906", "'lots' is not a whole number"},
      {"CosmeticItemData", "907\that\that_907\tX\tForSale\t0\t0\t1", "SELECT count(*) FROM CosmeticItemData WHERE id = 907",
       "unknown AcquireMethod 'ForSale'"},
      {"CosmeticItemData", "908\that\that_908\tX\tFree\t0\t0\t1\textra", "SELECT count(*) FROM CosmeticItemData WHERE id = 908",
       "9 fields, but the header names 8 columns"},
      {"CollectionData", "4\tGaps\t380,,450\t1\tRewardAd\t2", "SELECT count(*) FROM CollectionData WHERE id = 4",
       "piece '' of '380,,450' is not an id"},
      {"CollectionData", "5\tWords\t380,hat\t1\tRewardAd\t2", "SELECT count(*) FROM CollectionData WHERE id = 5",
       "piece 'hat' of '380,hat' is not an id"},
      {"CollectionData", "6\tTrailing\t380,\t1\tInGameCurrency\t2", "SELECT count(*) FROM CollectionData WHERE id = 6",
       "piece '' of '380,' is not an id"},
      {"CollectionData", "7\tMissing\t380,999\t1\tInGameCurrency\t2", "SELECT count(*) FROM CollectionData WHERE id = 7",
       "names item 999"},
      {"CollectionData", "8\tEmpty\t\t1\tInGameCurrency\t2", "SELECT count(*) FROM CollectionData WHERE id = 8",
       "column 'included_items' is empty"},
      {"GiftRewardItemData", "2\t380;101\t1\t50", "SELECT count(*) FROM GiftRewardItemData WHERE id = 2",
       "piece '380;101' of '380;101' is not an id"},
      {"GachaItemData", "3\t999\t1\tCommon\t3", "SELECT count(*) FROM GachaItemData WHERE id = 3", "item_id 999"},
      {"GachaItemData", "4\t380\t1\tLegendary\t3", "SELECT count(*) FROM GachaItemData WHERE id = 4", "unknown Rarity"},
      {"CosmeticCategoryData", "tree\tTrees\thats\t5", "SELECT count(*) FROM CosmeticCategoryData WHERE id = 55",
       "path 'hats' is already used"},
      {"CosmeticCategoryData", "sock\tSocks\t../sock\t5", "SELECT count(*) FROM CosmeticCategoryData WHERE id = 30",
       "is not a folder path"},
  };
  // Each case gets its own log, folder and fixture, so no warning, id or database from one case
  // reaches the next.
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.line);
    LogCapture log;
    TempFolder folder;
    FixtureContent content;
    int line = content.Append(bad.table, bad.line);
    auto result = Bake(content.Write(folder.path() / "content", false), folder.path() / "package", false);
    // A bad row costs only itself; the bake as a whole still succeeds.
    ASSERT_TRUE(result.ok);
    Database db(folder.path() / "package" / "database.db");
    // Where an id or filename collides, the earlier row keeps its place and the appended one is
    // dropped.
    EXPECT_EQ(db.Scalar(bad.missingSql), "0");
    // The good rows are all still there.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM CosmeticItemData"), "6");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM CollectionData WHERE id = 3"), "1");

    auto warnings = log.Of(LogType::Warning);
    // Exactly one warning is allowed, so a refused row must not set off further ones. Unlike a
    // check for emptiness, this can fail with no warnings at all, hence the test before front().
    ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings.front());
    // Append answers the line number in the file, header included. The fixture's item table has a
    // header and six rows, so a line added to it is expected at "CosmeticItemData.tsv:8: ".
    std::string where = std::string(bad.table) + ".tsv:" + std::to_string(line) + ": ";
    EXPECT_NE(warnings[0].find(where), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(bad.reason), std::string::npos) << warnings[0];
    // The count in the result has to agree with what was logged.
    EXPECT_EQ(result.warnings, 1);
  }
}

TEST(BakerCatalogue, AnItemLeftOutTakesTheSetsAndPrizesThatNameItWithIt) {
  LogCapture log;
  TempFolder folder;
  FixtureContent content;
  // Item 381 is moved to tshirt, which is understood as category 20 but has no row in the fixture,
  // so the item is refused. Collection 3 and the first gacha row both name 381 and have to go with
  // it.
  content.Replace("CosmeticItemData",
                  "id\tcategory_id\tfilename\tdisplay_name\tacquire_method\tcollection_id\tprice\tshow_priority\n"
                  "101\tcurrency\tcoin\tCoins\tNone\t0\t0\t-1\n"
                  "380\that\that_380\tBeret\tFree\t0\t0\t1\n"
                  "381\ttshirt\that_381\tSun Hat\tBuyWithIngameMoney\t0\t250\t2\n"
                  "450\teyesDeco\teye_deco_450\tLashes\tCollectionShop\t3\t0\t1\n");
  content.Replace("CollectionData",
                  "id\tdisplay_name\tincluded_items\treward_ad_require\tpurchase_type\tshow_priority\n"
                  "3\tSet\t381,450\t2\tRewardAd\t1\n");
  ASSERT_TRUE(Bake(content.Write(folder.path() / "content", false), folder.path() / "package", false).ok);
  Database db(folder.path() / "package" / "database.db");
  EXPECT_EQ(db.Column("SELECT id FROM CosmeticItemData"), (std::vector<std::string>{"101", "380", "450"}));
  // One missing member drops the whole set, even though its other item, 450, was kept.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM CollectionData"), "0");
  // Of the fixture's two prizes only the coins are left.
  EXPECT_EQ(db.Column("SELECT item_id FROM GachaItemData"), (std::vector<std::string>{"101"}));
  EXPECT_TRUE(log.Has(LogType::Warning, "CosmeticItemData.tsv:4: row skipped: unknown category 20"));
  EXPECT_TRUE(log.Has(LogType::Warning, "CollectionData.tsv:2: row skipped"));
  EXPECT_TRUE(log.Has(LogType::Warning, "GachaItemData.tsv:2: row skipped"));
  // Item 450 now names a collection that is gone: kept, with a warning.
  EXPECT_TRUE(log.Has(LogType::Warning, "collection_id 3 has no CollectionData row"));
}

TEST(BakerCatalogue, HeaderProblemsAreReported) {
  LogCapture log;
  TempFolder folder;
  FixtureContent content;
  // The cells under the unknown column are dropped with it: the 5 does not reach
  // probability_weight, which has no source column here and reads 0.0, just as reward_ad_require
  // reads 0.
  content.Replace("GiftRewardItemData", "id\tweight\tincluded_items\n1\t5\t380\n");
  // Losing a required column is more serious than having an unknown one: no row of the table can
  // be used, yet the bake still succeeds.
  content.Replace("CollectionData", "id\tdisplay_name\n3\tSet\n");
  ASSERT_TRUE(Bake(content.Write(folder.path() / "content", false), folder.path() / "package", false).ok);
  Database db(folder.path() / "package" / "database.db");
  EXPECT_TRUE(log.Has(LogType::Warning, "GiftRewardItemData.tsv:1: unknown column 'weight' is ignored"));
  EXPECT_EQ(db.Query("SELECT id, included_items, reward_ad_require, probability_weight FROM GiftRewardItemData"),
            (std::vector<std::vector<std::string>>{{"1", "380", "0", "0.0"}}));
  EXPECT_TRUE(log.Has(LogType::Warning, "CollectionData.tsv:1: required column 'included_items' is missing"));
  // The table still exists, empty, so the game's queries answer nothing rather than fail.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM CollectionData"), "0");
}

TEST(BakerCatalogue, UnreadableSourceFailsTheBakeAndLeavesTheOldDatabase) {
  LogCapture log;
  TempFolder folder;
  FixtureContent content;
  fs::path contentFolder = content.Write(folder.path() / "content", false);
  fs::path package = folder.path() / "package";
  ASSERT_TRUE(Bake(contentFolder, package, false).ok);
  // Kept as raw bytes, so the comparison at the end covers the whole file and not just some
  // queried rows.
  std::string before = ReadBytes(package / "database.db");

  // A source file that cannot be read is handled differently from a bad row: it is logged as an
  // error and the bake reports failure.
  fs::remove(contentFolder / "catalogue" / "GachaItemData.tsv");
  auto result = Bake(contentFolder, package, false);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(log.Has(LogType::Error, "GachaItemData.tsv"));
  // The second bake had the same package folder as its target, so a partial write over the old
  // database would show here.
  EXPECT_EQ(ReadBytes(package / "database.db"), before);
}

}  // namespace
}  // namespace baker_test
