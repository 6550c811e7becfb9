#include "data/data_service.h"

#include <sqlite3.h>

#include "data/cosmetic_category_data.h"
#include "data/cosmetic_item_data.h"
#include "data/packaged_database.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"

DataService::DataService(const std::string& databaseName)
    : m_path(engine::Application::persistentDataPath() / databaseName) {
  bool usable = CopyFromPackageIfNeeded(databaseName, m_path);
  if (!usable) {
    engine::Debug::LogError("The catalogue database " + m_path.string() +
                            " is not there; the catalogue stays closed and answers nothing");
    return;
  }
  Open();
}

DataService::~DataService() {
  if (m_connection != nullptr) CloseConnection();
}

bool DataService::CopyFromPackageIfNeeded(const std::string& databaseName, const std::filesystem::path& target) {
  return PackagedDatabase{databaseName, target, PREF_EXIST_DATABASE_VERSION_CODE, "catalogue database", "database:", {}}
      .EnsureCopy();
}

bool DataService::Open() {
  sqlite3* connection = nullptr;
  // The connection is only ever used on the main thread, so it needs no mutex of its own.
  int result = sqlite3_open_v2(m_path.c_str(), &connection,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    engine::Debug::LogError("Cannot open the catalogue database " + m_path.string() + ": " +
                            (connection ? sqlite3_errmsg(connection) : sqlite3_errstr(result)));
    // SQLite usually hands back a handle even when opening fails; it carries the error text and
    // must still be closed. If there is none, closing null does nothing.
    sqlite3_close(connection);
    return false;
  }
  // Set only after a successful open, so the other methods can take a non-null m_connection to
  // mean an open database.
  m_connection = connection;
  // Only this process uses its copy: holding the file lock spares every query the lock and
  // change checks of a shared file.
  sqlite3_exec(m_connection, "PRAGMA locking_mode = EXCLUSIVE;", nullptr, nullptr, nullptr);
  // Screens list items by category all the time; the packaged file has no index for it.
  // Failing to add one (a read-only copy) only makes those queries slower.
  sqlite3_exec(m_connection, "CREATE INDEX IF NOT EXISTS CosmeticItemData_by_category ON CosmeticItemData (category_id)",
               nullptr, nullptr, nullptr);
  engine::Debug::Log("Final PATH: " + m_path.string());
  return true;
}

void DataService::CloseConnection() {
  engine::Debug::Log("Closing connection");
  // sqlite3_close refuses with SQLITE_BUSY while prepared statements remain, so they are finalized
  // first.
  for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
  m_statements.clear();
  if (m_connection != nullptr) sqlite3_close(m_connection);
  m_connection = nullptr;
}

sqlite3_stmt* DataService::Statement(const std::string& sql) {
  if (m_connection == nullptr) return nullptr;
  if (auto it = m_statements.find(sql); it != m_statements.end()) {
    // A reset ends the previous run but keeps its bindings. Clearing them makes a parameter that
    // is not bound this time NULL instead of last time's value.
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(m_connection, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    // insert is true only for a text not yet in the set, so each failing query is logged once. The
    // failure itself is not cached: the next call prepares the text again and may succeed.
    if (m_failedSql.insert(sql).second)
      engine::Debug::LogError("Catalogue query failed: " + std::string(sqlite3_errmsg(m_connection)) + " in: " + sql);
    sqlite3_finalize(statement);
    return nullptr;
  }
  m_statements.emplace(sql, statement);
  return statement;
}

// insert tells whether the key was new, so asking also marks the key as seen.
bool DataService::FirstTime(const std::string& key) { return m_seen.insert(key).second; }

// Writes every field but id, which picks the row. Bind numbers count the question marks from 1, so
// a column added in the middle shifts all numbers after it; id is 18 because it comes last. True
// means the statement ran: an id without a row changes nothing and still gives true.
bool DataService::UpdateData(const CosmeticItemData& r) {
  sqlite3_stmt* s = Statement(
      "UPDATE CosmeticItemData SET filename = ?, category_id = ?, display_name = ?, collection_id = ?, "
      "acquire_method = ?, show_priority = ?, position_x = ?, position_y = ?, angle = ?, order_in_layer = ?, "
      "color_method = ?, addon_prefab = ?, price = ?, atlas_path = ?, color_hue = ?, color_sat = ?, color_val = ? "
      "WHERE id = ?");
  if (s == nullptr) return false;
  // SQLITE_TRANSIENT makes SQLite copy the text. The cached statement keeps its bindings after
  // this call, when r may be gone, so it must not hold a pointer into it.
  sqlite3_bind_text(s, 1, r.filename.c_str(), static_cast<int>(r.filename.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 2, r.category_id);
  sqlite3_bind_text(s, 3, r.display_name.c_str(), static_cast<int>(r.display_name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 4, r.collection_id);
  sqlite3_bind_int(s, 5, static_cast<int>(r.acquire_method));
  sqlite3_bind_double(s, 6, r.show_priority);
  sqlite3_bind_double(s, 7, r.position_x);
  sqlite3_bind_double(s, 8, r.position_y);
  sqlite3_bind_double(s, 9, r.angle);
  sqlite3_bind_int(s, 10, r.order_in_layer);
  sqlite3_bind_int(s, 11, static_cast<int>(r.color_method));
  sqlite3_bind_int(s, 12, r.addon_prefab ? 1 : 0);
  sqlite3_bind_int(s, 13, r.price);
  sqlite3_bind_text(s, 14, r.atlas_path.c_str(), static_cast<int>(r.atlas_path.size()), SQLITE_TRANSIENT);
  sqlite3_bind_double(s, 15, r.color_hue);
  sqlite3_bind_double(s, 16, r.color_sat);
  sqlite3_bind_double(s, 17, r.color_val);
  sqlite3_bind_int(s, 18, r.id);
  bool ok = sqlite3_step(s) == SQLITE_DONE;
  if (!ok) engine::Debug::LogError("Cannot update catalogue item " + r.ToString() + ": " + sqlite3_errmsg(m_connection));
  // Ends this run, so the cached statement does not stay active until its next use. It follows the
  // logging because sqlite3_errmsg describes the latest call on the connection.
  sqlite3_reset(s);
  return ok;
}

// Works as for items, with the same meaning of true; here id is the fourth parameter.
bool DataService::UpdateData(const CosmeticCategoryData& r) {
  sqlite3_stmt* s = Statement("UPDATE CosmeticCategoryData SET display_name = ?, path = ?, show_priority = ? WHERE id = ?");
  if (s == nullptr) return false;
  sqlite3_bind_text(s, 1, r.display_name.c_str(), static_cast<int>(r.display_name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, r.path.c_str(), static_cast<int>(r.path.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 3, r.show_priority);
  sqlite3_bind_int(s, 4, r.id);
  bool ok = sqlite3_step(s) == SQLITE_DONE;
  if (!ok)
    engine::Debug::LogError("Cannot update catalogue category " + std::to_string(r.id) + ": " + sqlite3_errmsg(m_connection));
  sqlite3_reset(s);
  return ok;
}
