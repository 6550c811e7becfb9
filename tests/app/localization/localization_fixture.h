/*
 * Builds small SQLite localization databases for tests and a world that reads them. WriteDatabase
 * turns Row maps into a LocalizeData table whose columns come from Columns(). LocalizationTest
 * keeps its database in the package folder, and Open() then registers localization with the world.
 * The font library's language outlives a single test, so the fixture sets it to English at both
 * ends. Messages and Count read the world's log afterwards.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "engine/core/player_prefs.h"
#include "engine/render/font_library.h"
#include "tests/support/test_world.h"

namespace localization_test {

// A row of a fixture table: column name to text ("key" included).
using Row = std::map<std::string, std::string>;

// A row may name just these columns, since any other makes its INSERT fail to prepare. Columns
// that a row leaves out are stored as NULL.
inline const std::vector<std::string>& Columns() {
  static const std::vector<std::string> columns{
      "key",    "english",    "vietnamese", "arabic",  "chinese_simplified", "chinese_traditional", "french",
      "german", "hebrew",     "indonesian", "italian", "japanese",           "korean",              "malay",
      "portuguese", "russian", "spanish",   "thai",    "turkish"};
  return columns;
}

// A failed ASSERT returns from this helper alone, so the caller goes on to its next statement with
// the test already marked as failed.
inline void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
}

// Writes a localization database in the layout the baker makes; `withTable` false leaves
// the table out. `padding` rows of filler make the file span several pages.
inline void WriteDatabase(const std::filesystem::path& file, const std::vector<Row>& rows, bool withTable = true,
                          int padding = 0) {
  // SQLite creates a missing file but not the folders above it.
  std::filesystem::create_directories(file.parent_path());
  // A table left from an earlier write would make CREATE TABLE fail.
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  if (withTable) {
    std::string create = "CREATE TABLE LocalizeData (";
    for (size_t i = 0; i < Columns().size(); ++i) create += (i ? ", " : "") + Columns()[i] + " TEXT";
    Exec(db, create + ")");
    for (const Row& row : rows) {
      sqlite3_stmt* insert = nullptr;
      std::string names, marks;
      // The map iterates in sorted column order here and again when binding, so names, marks and
      // values line up: a row with key, english and french gives "english, french, key" and "?, ?,
      // ?".
      for (const auto& [column, text] : row) {
        names += (names.empty() ? "" : ", ") + column;
        marks += marks.empty() ? "?" : ", ?";
      }
      ASSERT_EQ(sqlite3_prepare_v2(db, ("INSERT INTO LocalizeData (" + names + ") VALUES (" + marks + ")").c_str(), -1,
                                   &insert, nullptr),
                SQLITE_OK);
      // SQLite numbers its parameters from 1. SQLITE_TRANSIENT has it take its own copy of the
      // text.
      int index = 1;
      for (const auto& [column, text] : row) sqlite3_bind_text(insert, index++, text.c_str(), -1, SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_finalize(insert);
    }
    // Each filler row holds 200 characters of text, so 100 rows take more than 20,000 bytes.
    for (int i = 0; i < padding; ++i)
      Exec(db, "INSERT INTO LocalizeData (key, english) VALUES ('FILLER_" + std::to_string(i) + "', '" +
                   std::string(200, 'x') + "')");
  } else {
    Exec(db, "CREATE TABLE Other (key TEXT)");
  }
  sqlite3_close(db);
}

// Messages of one type, in order.
inline std::vector<std::string> Messages(const TestWorld& tw, engine::LogType type) {
  std::vector<std::string> out;
  for (const auto& entry : tw.logs())
    if (entry.type == type) out.push_back(entry.message);
  return out;
}

// Compares whole messages, so one that merely contains the text is not counted.
inline int Count(const TestWorld& tw, engine::LogType type, const std::string& exact) {
  auto messages = Messages(tw, type);
  return static_cast<int>(std::count(messages.begin(), messages.end(), exact));
}

// A world over a package folder of its own, into which a test writes its localize.db before
// calling Open().
class LocalizationTest : public ::testing::Test {
 protected:
  explicit LocalizationTest(TestWorld::Options options = {}) : tw(std::move(options)) { engine::FontLibrary::SetLanguage("English"); }
  // This body runs before tw is destroyed, so the reset happens while the world still exists.
  ~LocalizationTest() override { engine::FontLibrary::SetLanguage("English"); }

  std::filesystem::path PackageDb() const { return tw.packagePath() / "localize.db"; }
  std::filesystem::path DataDb() const { return tw.dataPath() / "localize.db"; }
  void WritePackage(const std::vector<Row>& rows, bool withTable = true) { WriteDatabase(PackageDb(), rows, withTable); }
  void Open() { RegisterLocalization(tw.world()); }
  void SetDevice(const std::string& language) { tw.world().config().systemLanguage = language; }

  TestWorld tw;
};

}  // namespace localization_test
