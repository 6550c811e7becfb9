/*
 * Loads the item rows of a package's SQLite database in two passes: category folders into a map
 * first, then items in id order, each joined to its folder through that map. A database that can't
 * be opened, or an item query that can't be prepared, records a test failure and yields an empty
 * list.
 */
#include "tests/content/baked_catalogue.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <map>

std::vector<BakedItem> ReadBakedItems(const std::filesystem::path& package) {
  std::vector<BakedItem> items;
  sqlite3* db = nullptr;
  std::filesystem::path file = package / "database.db";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << file;
    // SQLite can hand back a handle even when opening fails, and it still has to be closed;
    // closing null does nothing.
    sqlite3_close(db);
    return items;
  }
  std::map<int, std::string> paths;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, path FROM CosmeticCategoryData", -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      paths[sqlite3_column_int(statement, 0)] = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    }
  }
  // Frees the first query before the pointer is reused. Finalizing null is harmless, so a failed
  // prepare needs no branch.
  sqlite3_finalize(statement);
  const char* query =
      "SELECT id, filename, category_id, color_method, color_hue, color_sat, color_val FROM CosmeticItemData ORDER BY id";
  if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      BakedItem item;
      item.id = sqlite3_column_int(statement, 0);
      item.filename = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
      item.category = sqlite3_column_int(statement, 2);
      item.colorMethod = sqlite3_column_int(statement, 3);
      item.hue = static_cast<float>(sqlite3_column_double(statement, 4));
      item.sat = static_cast<float>(sqlite3_column_double(statement, 5));
      item.val = static_cast<float>(sqlite3_column_double(statement, 6));
      item.path = paths[item.category];
      // An item of category 63 keeps the folder of 63 as its path but takes its atlas folder from
      // 5.
      bool faceDeco = item.category == 5 || (item.category >= 61 && item.category <= 66);
      item.atlasPath = paths[faceDeco ? 5 : item.category];
      items.push_back(std::move(item));
    }
  } else {
    ADD_FAILURE() << file << ": " << sqlite3_errmsg(db);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return items;
}
