/*
 * Looks up localized texts in an SQLite database that is copied from the app package to the
 * persistent data folder. InitConnection renews the copy if the app version has changed or the
 * copy is unusable, then opens it; reading and adding texts need that connection. Prepared
 * statements and rows already looked up are cached until the connection closes. The version is
 * stored only after a complete copy, so a failed one is tried again the next time a connection is
 * set up.
 */
#include "app/localization/data_service.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <system_error>

#include "app/localization/supported_language.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world_local.h"

namespace Kestrova::LocalizationTool {

namespace {

constexpr char kSqliteHeader[] = "SQLite format 3";  // followed by a NUL in the file
// The length of SQLite's file header; the fields read below, up to byte 95, lie inside it.
constexpr size_t kHeaderSize = 100;

engine::WorldLocal<DataService::PackageReader> g_reader;

// SQLite keeps its header numbers with the high byte first: the bytes 0x10 0x00 give 4096. The
// caller must make sure that offset + count stays within the bytes.
uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t offset, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = (value << 8) | bytes[offset + i];
  return value;
}

// Gives 0 for a missing or unreadable file and for anything but a regular file, so callers treat
// all of these like an empty one.
uintmax_t FileSize(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return 0;
  uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// Reads just the header of a file on disk: enough to tell a database from an empty file
// that an earlier open created, or from a stray file.
bool UsableDatabaseFile(const std::filesystem::path& path) {
  uintmax_t size = FileSize(path);
  if (size < kHeaderSize) return false;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> header(kHeaderSize);
  if (!in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()))) return false;
  // sizeof counts the literal's closing NUL, so 16 bytes are compared, including the NUL in the
  // file.
  return std::memcmp(header.data(), kSqliteHeader, sizeof(kSqliteHeader)) == 0;
}

// Writes the bytes to a temporary file beside the target and renames it over the target
// once it is complete, so the target is always either the old copy or the whole new one.
bool ReplaceFile(const std::filesystem::path& target, const std::vector<uint8_t>& bytes, std::string& problem) {
  std::filesystem::path temporary = target;
  temporary += ".tmp";
  std::error_code error;
  std::filesystem::remove(temporary, error);
  {
    // The inner block closes the stream before the file is measured and renamed, as some platforms
    // refuse to rename an open file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      problem = "the temporary file " + temporary.string() + " cannot be made";
      return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      problem = "writing " + temporary.string() + " failed";
      out.close();
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  if (FileSize(temporary) != bytes.size()) {
    problem = "the temporary file " + temporary.string() + " came out short";
    std::filesystem::remove(temporary, error);
    return false;
  }
  std::filesystem::rename(temporary, target, error);
  if (error) {
    problem = "it cannot replace " + target.string() + ": " + error.message();
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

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

bool DataService::LooksLikeWholeDatabase(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kSqliteHeader, sizeof(kSqliteHeader)) != 0) return false;
  uint32_t pageSize = BigEndian(bytes, 16, 2);
  // 65536 does not fit in the two-byte field, so the format stores it as 1.
  if (pageSize == 1) pageSize = 65536;
  // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 5000 & 4999 is
  // 4992.
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return false;
  // Finds a file cut off inside a page: 10000 bytes with pages of 4096 leave 1808 over.
  if (bytes.size() % pageSize != 0) return false;
  // The page count in the header is to be trusted only when the file was last written by a
  // library that keeps it (the "valid for" counter matches the change counter).
  const uint32_t changeCounter = BigEndian(bytes, 24, 4);
  const uint32_t pageCount = BigEndian(bytes, 28, 4);
  const uint32_t validFor = BigEndian(bytes, 92, 4);
  // Widened before multiplying, since 1048576 pages of 4096 bytes come to 2^32 and would wrap to 0
  // in 32 bits.
  if (pageCount != 0 && validFor == changeCounter) return static_cast<uint64_t>(pageCount) * pageSize == bytes.size();
  return true;
}

// Returns whether a usable database stands at the target afterwards, so a failed copy still gives
// true when an earlier one is there.
bool DataService::CopyFromPackageIfNeeded(const std::string& databaseName, const std::filesystem::path& target) {
  const std::string stored = engine::PlayerPrefs::GetString(PREF_EXIST_DATABASE_VERSION_CODE, "");
  const std::string current = engine::Application::version();
  const bool update = stored != current;
  engine::Debug::Log("Localize database:" + stored + " app:" + current + " update:" + (update ? "True" : "False"));
  const bool present = UsableDatabaseFile(target);
  // Either reason is enough to copy: a stored "1.0" under app "1.1" replaces a good file, and a
  // missing file is replaced even when the versions match.
  if (!update && present) return true;

  engine::Debug::Log("Database not in Persistent path");
  const std::filesystem::path source = engine::Application::packagePath() / databaseName;
  // Taken before reading, so that a read that ends early shows up as a difference in size.
  const uintmax_t expected = FileSize(source);
  std::string problem;
  std::optional<std::vector<uint8_t>> bytes;
  if (expected == 0) {
    problem = "it is missing or empty";
  } else {
    const PackageReader& reader = g_reader.Get();
    // A reader set through SetPackageReader takes the place of the plain file read.
    bytes = reader ? reader(source) : engine::File::ReadAllBytes(source);
    if (!bytes)
      problem = "it cannot be read";
    else if (bytes->size() != expected)
      problem = "the read was cut short (" + std::to_string(bytes->size()) + " of " + std::to_string(expected) + " bytes)";
    else if (!LooksLikeWholeDatabase(*bytes))
      problem = "it is not a whole SQLite database";
  }
  // An empty problem means that bytes holds a checked database; ReplaceFile fills in problem if it
  // fails, which the next test picks up.
  if (problem.empty()) ReplaceFile(target, *bytes, problem);
  if (!problem.empty()) {
    engine::Debug::LogError("Cannot copy the localization database " + source.string() + ": " + problem +
                            (present ? "; the earlier copy stays in use" : ""));
    return present;
  }
  // Stored last, so that no failure above can mark the old copy as current.
  engine::PlayerPrefs::SetString(PREF_EXIST_DATABASE_VERSION_CODE, current);
  engine::PlayerPrefs::Save();
  engine::Debug::Log("Database written");
  return true;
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
