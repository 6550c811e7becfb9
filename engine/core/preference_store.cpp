#include "engine/core/preference_store.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/date_time.h"
#include "engine/core/debug.h"

namespace engine {
namespace {

// Written into the file header so that a preference store can be told from any other database.
constexpr int kApplicationId = 0x50726566;  // "Pref"

// The `type` column; the numbers are part of the file format.
enum class StoredType { Int = 0, Float = 1, String = 2 };

// SQLite refuses strings or rows near its 1 GB length limit; one such value would make every
// later save fail, so the setters refuse it up front.
constexpr size_t kMaxEntryBytes = 256u * 1024u * 1024u;

// One transaction, so that a file killed while being created is either empty or complete.
std::string CreateSchemaSql() {
  return "BEGIN IMMEDIATE;"
         "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
         "PRAGMA application_id = " + std::to_string(kApplicationId) + ";COMMIT;";
}

const char* const kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Damage or a foreign file means the file has to go aside; anything else (busy, out of disk,
// I/O trouble) may pass, and renaming a good store away over it would lose the player's data.
bool MeansBroken(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return true;
    default:
      return false;
  }
}

std::string PathText(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += std::string(suffix);
  return result;
}

bool Present(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

DateTime LocalNow(const IWallClock* clock) { return clock != nullptr ? clock->LocalNow() : SystemWallClock().LocalNow(); }

// A busy store (another copy of the game, a backup program) is usually free again at once;
// each try also waits on SQLite's busy timeout.
constexpr int kOpenAttempts = 3;

// Text that is a whole number in the form the type writes, nothing around it.
template <class Number>
std::optional<Number> WholeNumber(const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

const char* KindName(size_t index) {
  static const char* const kNames[] = {"a number", "a decimal number", "text"};
  return index < 3 ? kNames[index] : "a value";
}

// Empty files are fine: SQLite initialises them.
bool LooksLikeSqlite(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return true;  // let SQLite report what it is
  std::ifstream in(path, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  if (in.gcount() == 0) return true;
  return in.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", sizeof header) == 0;
}

constexpr std::string_view kSideFiles[] = {"-wal", "-shm", "-journal"};

// Runs a query and hands each row to `row`; answers the SQLite result code.
template <typename RowFn>
int Query(sqlite3* db, const char* sql, RowFn&& row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  // The blob accessor hands back the stored bytes untouched, embedded NULs included.
  const void* bytes = sqlite3_column_blob(stmt, column);
  int size = sqlite3_column_bytes(stmt, column);
  if (bytes == nullptr || size <= 0) return {};
  return std::string(static_cast<const char*>(bytes), static_cast<size_t>(size));
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, const IWallClock* clock)
    : m_file(std::move(file)), m_clock(clock) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt)
    if (Open()) return;
  // Writing later would put this run's fresh state over whatever the file holds.
  m_savingOff = true;
  Debug::LogError("PreferenceStore: " + PathText(m_file) +
                  " could not be opened; the game runs with saving off, and the file is left as it is");
}

PreferenceStore::~PreferenceStore() { Close(); }

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return defaultValue;
  if (const int* value = std::get_if<int>(&it->second)) return *value;
  if (const std::string* text = std::get_if<std::string>(&it->second)) return WholeNumber<int>(*text).value_or(defaultValue);
  return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return defaultValue;
  if (const float* value = std::get_if<float>(&it->second)) return *value;
  if (const std::string* text = std::get_if<std::string>(&it->second))
    return WholeNumber<float>(*text).value_or(defaultValue);
  return defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  if (!Storable(key, sizeof value)) return;
  KeepAsideBeforeReplacing(key, Value(value));
  m_values[key] = value;
  m_dirty.insert(key);
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
  if (!Storable(key, sizeof value)) return;
  KeepAsideBeforeReplacing(key, Value(value));
  m_values[key] = value;
  m_dirty.insert(key);
}

void PreferenceStore::SetString(const std::string& key, std::string value) {
  if (!Storable(key, value.size())) return;
  KeepAsideBeforeReplacing(key, Value(std::string()));
  m_values[key] = std::move(value);
  m_dirty.insert(key);
}

void PreferenceStore::KeepAsideBeforeReplacing(const std::string& key, const Value& replacement) {
  auto it = m_values.find(key);
  if (it == m_values.end() || it->second.index() == replacement.index()) return;
  // Text that read as the number now written was understood, so the number carries it on.
  if (const std::string* text = std::get_if<std::string>(&it->second)) {
    if (std::holds_alternative<int>(replacement) && WholeNumber<int>(*text)) return;
    if (std::holds_alternative<float>(replacement) && WholeNumber<float>(*text)) return;
  }
  const std::string backup = BackupKey(key);
  Debug::LogWarning("PreferenceStore: '" + key + "' held " + KindName(it->second.index()) + " where " +
                    KindName(replacement.index()) + " is now written; the old value is kept under '" + backup + "'");
  Value old = it->second;
  m_values[backup] = std::move(old);
  m_dirty.insert(backup);
}

std::string PreferenceStore::BackupKey(const std::string& key) const {
  const std::string base = key + "_CORRUPT_" + LocalNow(m_clock).Format("yyyyMMddHHmmss");
  std::string backup = base;
  for (int n = 2; HasKey(backup); ++n) backup = base + "-" + std::to_string(n);
  return backup;
}

bool PreferenceStore::HasKey(const std::string& key) const { return m_values.count(key) != 0; }

void PreferenceStore::DeleteKey(const std::string& key) {
  if (m_values.erase(key) != 0 || !m_clearOnSave) m_dirty.insert(key);
}

void PreferenceStore::DeleteAll() {
  m_values.clear();
  m_dirty.clear();
  m_clearOnSave = true;
}

bool PreferenceStore::Save() {
  if (m_savingOff) {
    if (!m_savingOffReported)
      Debug::LogError("PreferenceStore: saving is off for this run; nothing is written to " + PathText(m_file));
    m_savingOffReported = true;
    return false;
  }
  if (m_dirty.empty() && !m_clearOnSave) return true;
  if (m_db == nullptr && !Open()) {
    Debug::LogError("PreferenceStore: could not save " + PathText(m_file) +
                    ": the file cannot be opened; the changes are kept for the next save");
    return false;
  }
  std::string problem;
  Outcome outcome = WriteChanges(problem);
  if (outcome == Outcome::Broken) {
    // The file went bad under us: move it aside and write everything we hold into a new one.
    if (SetAside(problem) && Open()) {
      for (const auto& entry : m_values) m_dirty.insert(entry.first);
      m_clearOnSave = true;
      outcome = WriteChanges(problem);
    }
  }
  if (outcome != Outcome::Ok) {
    Debug::LogError("PreferenceStore: could not save " + PathText(m_file) + ": " + problem +
                    "; the changes are kept for the next save");
    return false;
  }
  m_dirty.clear();
  m_clearOnSave = false;
  return true;
}

bool PreferenceStore::Storable(const std::string& key, size_t valueBytes) const {
  if (key.size() <= kMaxEntryBytes && valueBytes <= kMaxEntryBytes - key.size()) return true;
  Debug::LogError("PreferenceStore: refused to set a value of " + std::to_string(valueBytes) +
                  " bytes; an entry may hold at most " + std::to_string(kMaxEntryBytes) + " bytes");
  return false;
}

// Connects and loads; a bad file is set aside once and replaced by a fresh store. Values
// already in memory (changed while the file could not be opened) win over the loaded ones.
bool PreferenceStore::Open() {
  std::error_code ec;
  if (m_file.has_parent_path()) {
    std::filesystem::create_directories(m_file.parent_path(), ec);
    if (ec) {
      Debug::LogError("PreferenceStore: cannot create the folder of " + PathText(m_file) + ": " + ec.message());
      return false;
    }
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string problem;
    Outcome outcome = Connect(problem);
    if (outcome == Outcome::Ok) outcome = LoadValues(problem);
    if (outcome == Outcome::Ok) return true;
    Close();
    if (outcome == Outcome::Failed || attempt == 1 || !SetAside(problem)) {
      Debug::LogError("PreferenceStore: cannot open " + PathText(m_file) + ": " + problem);
      return false;
    }
  }
  return false;
}

PreferenceStore::Outcome PreferenceStore::Connect(std::string& problem) {
  const bool existed = Present(m_file);
  // Anything that is not SQLite at all goes aside before SQLite can touch the files next to it.
  if (existed && !LooksLikeSqlite(m_file)) {
    problem = "not an SQLite database";
    return Outcome::Broken;
  }
  auto fail = [&](int rc, std::string what) {
    problem = what + ": " + (m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    // A file that exists yet cannot be opened at all (a folder, a broken link) goes aside too.
    if (MeansBroken(rc) || (existed && (rc & 0xff) == SQLITE_CANTOPEN)) return Outcome::Broken;
    return Outcome::Failed;
  };

  int rc = sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "open failed");
  sqlite3_extended_result_codes(m_db, 1);
  // Only a second copy of the game would hold the lock; Save runs on the main thread, so it
  // fails soon and keeps its changes rather than freezing a frame.
  sqlite3_busy_timeout(m_db, 250);

  int applicationId = 0;
  rc = Query(m_db, "PRAGMA application_id", [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
  if (rc != SQLITE_OK) return fail(rc, "cannot read the header");
  std::vector<std::string> tables;
  rc = Query(m_db, "SELECT name FROM sqlite_master WHERE type = 'table'",
             [&](sqlite3_stmt* s) { tables.push_back(ColumnText(s, 0)); });
  if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");

  bool hasPrefs = false;
  for (const std::string& name : tables) hasPrefs = hasPrefs || SameWord(name, "prefs");
  if (applicationId != kApplicationId && !(applicationId == 0 && tables.empty())) {
    problem = "not a preference store (application id " + std::to_string(applicationId) + ", " +
              std::to_string(tables.size()) + " tables)";
    return Outcome::Broken;
  }

  if (hasPrefs) {
    struct Column {
      std::string name, type;
      int notNull, primaryKey;
    };
    std::vector<Column> columns;
    rc = Query(m_db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
      columns.push_back({ColumnText(s, 1), ColumnText(s, 2), sqlite3_column_int(s, 3), sqlite3_column_int(s, 5)});
    });
    if (rc != SQLITE_OK) return fail(rc, "cannot read the table");
    bool shaped = columns.size() == 3 && SameWord(columns[0].name, "key") && SameWord(columns[0].type, "TEXT") &&
                  columns[0].primaryKey == 1 && SameWord(columns[1].name, "type") &&
                  SameWord(columns[1].type, "INTEGER") && columns[1].notNull == 1 &&
                  SameWord(columns[2].name, "value") && columns[2].primaryKey == 0;
    if (!shaped) {
      problem = "the prefs table has an unexpected shape";
      return Outcome::Broken;
    }
  }

  // The full check, not the quick one: only it compares the key index with the rows, and a
  // store whose index disagrees with them deletes and replaces the wrong rows silently. An
  // empty database is checked too: the table would be created in its damaged pages.
  std::string verdict;
  rc = Query(m_db, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* s) { verdict = ColumnText(s, 0); });
  if (rc != SQLITE_OK) return fail(rc, "integrity check failed");
  if (verdict != "ok") {
    problem = "damaged: " + verdict;
    return Outcome::Broken;
  }

  // Set only once the file is known to be ours. WAL keeps a commit atomic across a killed
  // process; NORMAL skips the fsync per commit, which only risks the latest commits on power
  // loss, never a half-written store.
  rc = sqlite3_exec(m_db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot set the journal mode");

  if (!hasPrefs) {
    rc = sqlite3_exec(m_db, CreateSchemaSql().c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      Outcome outcome = fail(rc, "cannot create the table");
      if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      return outcome;
    }
  }

  rc = sqlite3_prepare_v3(m_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr);
  if (rc == SQLITE_OK) {
    rc =
        sqlite3_prepare_v3(m_db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &m_delete, nullptr);
  }
  if (rc != SQLITE_OK) return fail(rc, "cannot prepare statements");
  return Outcome::Ok;
}

PreferenceStore::Outcome PreferenceStore::LoadValues(std::string& problem) {
  std::unordered_map<std::string, Value> loaded;
  std::vector<std::string> ignored;
  std::vector<std::string> mismatched;
  int rc = Query(m_db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
    std::string key = ColumnText(s, 0);
    StoredType type = static_cast<StoredType>(sqlite3_column_int(s, 1));
    int storage = sqlite3_column_type(s, 2);
    if (type == StoredType::Int && storage == SQLITE_INTEGER) {
      sqlite3_int64 value = sqlite3_column_int64(s, 2);
      if (value >= INT_MIN && value <= INT_MAX) {
        loaded.emplace(std::move(key), static_cast<int>(value));
        return;
      }
    } else if (type == StoredType::Float && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      loaded.emplace(std::move(key), static_cast<float>(sqlite3_column_double(s, 2)));
      return;
    } else if (type == StoredType::Float && storage == SQLITE_NULL) {
      // SQLite stores a NaN as NULL.
      loaded.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
      return;
    } else if (type == StoredType::String && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
      loaded.emplace(std::move(key), ColumnText(s, 2));
      return;
    }
    // Another program, or an old version, wrote this row. It is read as what it holds, so that
    // nothing replaces it unseen: an int as an int, anything else as its text.
    if (storage == SQLITE_NULL) {
      ignored.push_back(std::move(key));
      return;
    }
    mismatched.push_back(key);
    sqlite3_int64 number = storage == SQLITE_INTEGER ? sqlite3_column_int64(s, 2) : 0;
    if (storage == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX)
      loaded.emplace(std::move(key), static_cast<int>(number));
    else
      loaded.emplace(std::move(key), ColumnText(s, 2));
  });
  if (rc != SQLITE_OK) {
    problem = std::string("cannot read the values: ") + sqlite3_errmsg(m_db);
    return MeansBroken(rc) ? Outcome::Broken : Outcome::Failed;
  }
  for (const std::string& key : ignored) {
    Debug::LogWarning("PreferenceStore: ignored key '" + key + "' in " + PathText(m_file) + ": it holds no value");
  }
  for (const std::string& key : mismatched) {
    Debug::LogWarning("PreferenceStore: key '" + key + "' in " + PathText(m_file) +
                      " holds a value that does not match its type; it is read as what it holds");
  }
  if (!m_clearOnSave) {
    for (auto& entry : loaded) {
      if (m_dirty.count(entry.first) == 0) m_values.insert(std::move(entry));
    }
  }
  return Outcome::Ok;
}

PreferenceStore::Outcome PreferenceStore::WriteChanges(std::string& problem) {
  auto run = [&](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };
  int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && m_clearOnSave) rc = sqlite3_exec(m_db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
  for (auto key = m_dirty.begin(); rc == SQLITE_OK && key != m_dirty.end(); ++key) {
    auto found = m_values.find(*key);
    if (found == m_values.end()) {
      sqlite3_bind_text(m_delete, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
      rc = run(m_delete);
      continue;
    }
    sqlite3_bind_text(m_upsert, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
    const Value& value = found->second;
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(m_upsert, 2, static_cast<int>(StoredType::Int));
      sqlite3_bind_int(m_upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_int(m_upsert, 2, static_cast<int>(StoredType::Float));
      sqlite3_bind_double(m_upsert, 3, static_cast<double>(*f));
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_int(m_upsert, 2, static_cast<int>(StoredType::String));
      sqlite3_bind_text(m_upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    rc = run(m_upsert);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return Outcome::Ok;
  problem = sqlite3_errmsg(m_db);
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return MeansBroken(rc) ? Outcome::Broken : Outcome::Failed;
}

bool PreferenceStore::SetAside(const std::string& problem) {
  Close();
  const std::string base = m_file.string() + ".broken-" + LocalNow(m_clock).Format("yyyyMMdd-HHmmss");
  std::filesystem::path target = base;
  for (int counter = 2; Present(target); ++counter) target = base + "-" + std::to_string(counter);

  std::error_code ec;
  std::filesystem::rename(m_file, target, ec);
  if (ec) {
    Debug::LogError("PreferenceStore: " + PathText(m_file) + " is unusable (" + problem +
                    ") and could not be moved aside to " + PathText(target) + ": " + ec.message());
    return false;
  }
  // A journal left beside the new file would be replayed into it.
  for (std::string_view side : kSideFiles) {
    std::filesystem::path from = WithSuffix(m_file, side);
    if (!Present(from)) continue;
    std::filesystem::rename(from, WithSuffix(target, side), ec);
    if (ec) std::filesystem::remove(from, ec);
  }
  Debug::LogError("PreferenceStore: " + PathText(m_file) + " is unusable (" + problem + "); moved it aside to " +
                  PathText(target) + " and started a fresh store");
  return true;
}

void PreferenceStore::Close() {
  sqlite3_finalize(m_upsert);
  sqlite3_finalize(m_delete);
  m_upsert = nullptr;
  m_delete = nullptr;
  if (m_db != nullptr) sqlite3_close(m_db);
  m_db = nullptr;
}

}  // namespace engine
