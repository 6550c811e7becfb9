/*
 * Turns the localization sources into a one-table SQLite database. The texts are read and checked
 * first, then written to a temporary file inside a single transaction, and that file replaces the
 * real one only after its connection has closed without error. Each step reports its own error and
 * returns false, which stops the steps after it. The table and the INSERT both take their column
 * order from kLocalizationLanguages.
 */
#include "tools/localization_baker.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/debug.h"
#include "tools/localization_source.h"

namespace baker {
namespace {

constexpr const char* kDatabaseName = "localize.db";

std::string CreateTableSql() {
  std::string sql = "CREATE TABLE \"LocalizeData\" (\"key\" TEXT PRIMARY KEY NOT NULL";
  for (const char* language : kLocalizationLanguages) sql += std::string(", \"") + language + "\" TEXT";
  return sql + ")";
}

std::string InsertSql() {
  // Names no columns, so the values must follow CreateTableSql's order: the key and then 18
  // languages, 19 marks in all.
  std::string sql = "INSERT INTO \"LocalizeData\" VALUES (?";
  for (size_t i = 0; i < kLocalizationLanguages.size(); ++i) sql += ", ?";
  return sql + ")";
}

// Always returns false, so a caller can log and give up in one expression.
bool Fail(const std::string& message) {
  engine::Debug::LogError("Localization database: " + message);
  return false;
}

bool Execute(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
  if (!ok) Fail(sql + ": " + (message ? message : "failed"));
  sqlite3_free(message);
  return ok;
}

bool InsertAll(sqlite3* db, const std::vector<LocalizedText>& texts) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, InsertSql().c_str(), -1, &statement, nullptr) != SQLITE_OK) return Fail(sqlite3_errmsg(db));
  bool ok = true;
  for (const LocalizedText& text : texts) {
    // SQLITE_STATIC means SQLite keeps only the pointer. That holds because `texts` is not changed
    // while the statement is in use.
    sqlite3_bind_text(statement, 1, text.key.data(), static_cast<int>(text.key.size()), SQLITE_STATIC);
    for (size_t i = 0; i < text.texts.size(); ++i) {
      const std::string& cell = text.texts[i];
      // Slot 1 is the key and slots start at 1, so language i goes to i + 2: English to 2, Turkish
      // to 19. An empty text is stored as an empty string, not as NULL.
      sqlite3_bind_text(statement, static_cast<int>(i) + 2, cell.data(), static_cast<int>(cell.size()), SQLITE_STATIC);
    }
    // The key is the primary key, so a repeated one would fail here; ReadLocalizationSources has
    // already dropped repeats.
    if (sqlite3_step(statement) != SQLITE_DONE) {
      ok = Fail(text.file.string() + ":" + std::to_string(text.line) + ": " + sqlite3_errmsg(db));
      break;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  // Must come before sqlite3_close, which fails while a statement is still open.
  sqlite3_finalize(statement);
  return ok;
}

bool WriteDatabase(const std::filesystem::path& file, const std::vector<LocalizedText>& texts) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // A failed open can still leave a handle that has to be released.
    sqlite3_close(db);
    return Fail("cannot create " + file.string());
  }
  // Nothing reads the file while it is built; a journal would only slow the bake.
  bool ok = Execute(db, "PRAGMA journal_mode=OFF") && Execute(db, "PRAGMA synchronous=OFF") && Execute(db, "BEGIN") &&
            Execute(db, CreateTableSql()) && InsertAll(db, texts) && Execute(db, "COMMIT");
  // Closes whether or not the steps succeeded, and a failed close counts as a failed bake, so the
  // file is not moved.
  if (sqlite3_close(db) != SQLITE_OK) ok = Fail("cannot close " + file.string());
  return ok;
}

}  // namespace

bool BakeLocalization(const std::filesystem::path& contentFolder, const std::filesystem::path& packageFolder,
                      std::vector<std::string>& files) {
  const std::filesystem::path sources = contentFolder / "localization";
  std::error_code error;
  // Content without texts (a catalogue fixture) leaves the package's database as it is.
  if (!std::filesystem::is_directory(sources, error)) return true;
  auto texts = ReadLocalizationSources(sources);
  if (!texts) return false;

  std::filesystem::create_directories(packageFolder, error);
  const std::filesystem::path file = packageFolder / kDatabaseName;
  std::filesystem::path temporary = file;
  temporary += ".baking";
  // Removes what an interrupted run left, since CREATE TABLE would fail if the table were already
  // there.
  std::filesystem::remove(temporary, error);
  if (!WriteDatabase(temporary, *texts)) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  std::filesystem::rename(temporary, file, error);
  if (error) {
    Fail("cannot move " + temporary.string() + " to " + file.string() + ": " + error.message());
    std::filesystem::remove(temporary, error);
    return false;
  }
  // Added only after the move, so `files` never lists a database that was not put in place. The
  // entry is the bare name, relative to the package folder.
  files.push_back(kDatabaseName);
  return true;
}

}  // namespace baker
