#include "app/localization/data_service.h"

#include <sqlite3.h>

#include "app/localization/supported_language.h"
#include "data/packaged_database.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/world_local.h"

namespace Kestrova::LocalizationTool {

namespace {

engine::WorldLocal<DataService::PackageReader> g_reader;

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive this call.
  // Parameter indexes start at 1.
  sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

// The path is built from the member because the parameter has been moved from by then;
// m_databaseName must therefore stay declared before m_path.
DataService::DataService(std::string databaseName)
    : m_databaseName(std::move(databaseName)), m_path(engine::Application::persistentDataPath() / m_databaseName) {}

DataService::~DataService() {
  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones.
  FinalizeStatements();
  if (_connection != nullptr) sqlite3_close(_connection);
}

void DataService::SetPackageReader(PackageReader reader) { g_reader.Get() = std::move(reader); }

bool DataService::CopyFromPackageIfNeeded(const std::string& databaseName, const std::filesystem::path& target) {
  return PackagedDatabase{databaseName, target, PREF_EXIST_DATABASE_VERSION_CODE, "localization database",
                          "Localize database:", g_reader.Get()}
      .EnsureCopy();
}

bool DataService::InitConnection() {
  if (_connection != nullptr) return true;
  // The result is not needed: Open goes ahead in any case, and a database without the table is
  // noticed there.
  CopyFromPackageIfNeeded(m_databaseName, m_path);
  return Open();
}

bool DataService::Open() {
  sqlite3* connection = nullptr;
  // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so two threads must not
  // use it at the same time.
  int result = sqlite3_open_v2(m_path.c_str(), &connection,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    engine::Debug::LogError("Cannot open the localization database " + m_path.string() + ": " +
                            (connection ? sqlite3_errmsg(connection) : sqlite3_errstr(result)));
    // A failed open can still hand back a connection that has to be closed; closing null does
    // nothing.
    sqlite3_close(connection);
    return false;
  }
  // Set before the table check, because Statement returns null without a connection.
  _connection = connection;
  engine::Debug::Log("Final PATH: " + m_path.string());
  m_hasTable = false;
  if (sqlite3_stmt* check = Statement("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'LocalizeData'")) {
    m_hasTable = sqlite3_step(check) == SQLITE_ROW;
    sqlite3_reset(check);
  }
  if (!m_hasTable)
    engine::Debug::LogError("The localization database " + m_path.string() +
                            " has no table LocalizeData; every text shows its key");
  // A missing table still counts as open; m_hasTable then makes GetLocalizeData return nothing
  // without a query.
  return true;
}

void DataService::FinalizeStatements() {
  for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
  m_statements.clear();
}

void DataService::CloseConnection() {
  engine::Debug::Log("Closing connection");
  FinalizeStatements();
  // The rows belong to the database just closed; one opened later may hold other texts.
  m_rows.clear();
  if (_connection != nullptr) sqlite3_close(_connection);
  _connection = nullptr;
  m_hasTable = false;
}

// The cache owns the statement, so callers reset it and must not finalize it. One that is used
// again comes back without its old position and bindings.
sqlite3_stmt* DataService::Statement(const char* sql) {
  if (_connection == nullptr) return nullptr;
  if (auto it = m_statements.find(sql); it != m_statements.end()) {
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(_connection, sql, -1, &statement, nullptr) != SQLITE_OK) {
    engine::Debug::LogError(std::string("Localization query failed: ") + sqlite3_errmsg(_connection) + " in: " + sql);
    sqlite3_finalize(statement);
    return nullptr;
  }
  m_statements.emplace(sql, statement);
  return statement;
}

std::optional<LocalizeData> DataService::GetLocalizeData(const std::string& key) {
  if (_connection == nullptr || !m_hasTable) return std::nullopt;
  if (auto it = m_rows.find(key); it != m_rows.end()) return it->second;
  // Columns are read by name, so a table that lacks a language reads that language as empty.
  sqlite3_stmt* statement = Statement("SELECT * FROM LocalizeData WHERE key = ? LIMIT 1");
  if (statement == nullptr) return std::nullopt;
  BindText(statement, 1, key);
  std::optional<LocalizeData> row;
  int step = sqlite3_step(statement);
  if (step == SQLITE_ROW) {
    row.emplace();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      std::string* field = row->Field(sqlite3_column_name(statement, column));
      // The text is fetched before its length, because fetching may convert the value and
      // sqlite3_column_bytes then counts the converted form. A NULL column leaves its field empty.
      const unsigned char* text = sqlite3_column_text(statement, column);
      if (field != nullptr && text != nullptr)
        field->assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    }
  } else if (step != SQLITE_DONE) {
    engine::Debug::LogError("Cannot read the text of [" + key + "]: " + sqlite3_errmsg(_connection));
    sqlite3_reset(statement);
    // Returns before the cache is filled, so a failed read is tried again on the next call.
    return std::nullopt;
  }
  sqlite3_reset(statement);
  // A key without a row is remembered too, as an empty optional, so asking for it again costs no
  // query.
  m_rows[key] = row;
  return row;
}

bool DataService::AddLocalizeData(const LocalizeData& data) {
  if (_connection == nullptr) {
    engine::Debug::LogError("ServiceSQLConnection is not ready yet.");
    return false;
  }
  std::string sql = "INSERT INTO LocalizeData (key";
  std::string values = "?";
  static const char* const kColumns[] = {"english",  "vietnamese", "arabic",  "chinese_simplified", "chinese_traditional",
                                         "french",   "german",     "hebrew",  "indonesian",         "italian",
                                         "japanese", "korean",     "malay",   "portuguese",         "russian",
                                         "spanish",  "thai",       "turkish"};
  // Only the fixed column names go into the SQL; the texts are bound as parameters, so quotes in
  // them need no escaping. With the key, the 18 columns make 19 placeholders.
  for (const char* column : kColumns) {
    sql += std::string(", ") + column;
    values += ", ?";
  }
  sql += ") VALUES (" + values + ")";
  sqlite3_stmt* statement = Statement(sql.c_str());
  if (statement == nullptr) return false;
  LocalizeData copy = data;
  BindText(statement, 1, copy.key);
  int index = 2;
  // Follows the order in which the SQL was built: parameter 2 is english, parameter 19 turkish.
  for (const char* column : kColumns) BindText(statement, index++, *copy.Field(column));
  const bool ok = sqlite3_step(statement) == SQLITE_DONE;
  if (!ok) engine::Debug::LogError("Cannot add the text of [" + data.key + "]: " + sqlite3_errmsg(_connection));
  sqlite3_reset(statement);
  // Drops what was cached for this key, even a remembered miss, so the next lookup reads the
  // table.
  if (ok) m_rows.erase(data.key);
  return ok;
}

}  // namespace Kestrova::LocalizationTool
