/*
 * Builds a SQLite file from a catalogue held in memory: each table's schema is turned into SQL
 * text, and its rows then go through one prepared INSERT. The SQL helpers and the binding loop
 * share one rule, that position in the schema's column list decides the parameter slot. Errors
 * gather in a flag inside the connection object, so the sequence of statements runs unchecked and
 * is judged once at the end. The connection has to close before the finished file is moved into
 * place.
 */
#include "tools/catalogue_database.h"

#include <sqlite3.h>

#include <string>
#include <system_error>

#include "engine/core/debug.h"
#include "tools/catalogue.h"

namespace baker {
namespace {

// Double quotes make the name an SQL identifier, so a keyword would work too. The name must not
// contain a double quote itself, as none is escaped.
std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

const char* SqlTypeName(SqlType type) {
  switch (type) {
    case SqlType::Integer: return "INTEGER";
    case SqlType::Real: return "REAL";
    case SqlType::Text: return "TEXT";
  }
  // Reached only by a value outside the enumeration.
  return "TEXT";
}

std::string CreateTableSql(const TableSchema& schema) {
  std::string sql = "CREATE TABLE " + Quoted(schema.name) + " (";
  for (size_t i = 0; i < schema.columns.size(); ++i) {
    const auto& column = schema.columns[i];
    if (i > 0) sql += ", ";
    sql += Quoted(column.name) + " " + SqlTypeName(column.sqlType());
    // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, so a schema that sets it needs
    // an integer kind in column 0. Without primaryKey, autoIncrement has no effect.
    if (i == 0 && schema.primaryKey) sql += schema.autoIncrement ? " PRIMARY KEY AUTOINCREMENT NOT NULL" : " PRIMARY KEY NOT NULL";
  }
  return sql + ")";
}

// One mark per column: a table of four columns ends in "VALUES (?, ?, ?, ?)", and value i of a row
// belongs to mark i + 1.
std::string InsertSql(const TableSchema& schema) {
  std::string names;
  std::string marks;
  for (size_t i = 0; i < schema.columns.size(); ++i) {
    if (i > 0) {
      names += ", ";
      marks += ", ";
    }
    names += Quoted(schema.columns[i].name);
    marks += "?";
  }
  return "INSERT INTO " + Quoted(schema.name) + " (" + names + ") VALUES (" + marks + ")";
}

class Database {
 public:
  explicit Database(const std::filesystem::path& file) {
    // SQLite normally hands out a handle even when opening fails, so the destructor closes it in
    // that case as well.
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      Fail("cannot create " + file.string());
    }
  }
  ~Database() { sqlite3_close(m_db); }
  // A copy would close the same handle twice.
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool ok() const { return m_ok; }

  void Execute(const std::string& sql) {
    // After the first failure later calls do nothing, which lets the caller issue the whole
    // sequence without checking each step.
    if (!m_ok) return;
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      Fail(sql + ": " + (message ? message : "failed"));
    }
    sqlite3_free(message);
  }

  void Insert(const CatalogueTable& table) {
    if (!m_ok) return;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, InsertSql(*table.schema).c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      Fail(sqlite3_errmsg(m_db));
      return;
    }
    for (const auto& row : table.rows) {
      for (size_t i = 0; i < row.values.size(); ++i) {
        // SQLite numbers parameters from 1.
        int slot = static_cast<int>(i) + 1;
        const Value& value = row.values[i];
        if (auto* integer = std::get_if<int64_t>(&value)) {
          sqlite3_bind_int64(statement, slot, *integer);
        } else if (auto* real = std::get_if<double>(&value)) {
          sqlite3_bind_double(statement, slot, *real);
        } else {
          const auto& text = std::get<std::string>(value);
          sqlite3_bind_text(statement, slot, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
      }
      // An INSERT yields no result rows, so SQLITE_DONE is its only success.
      if (sqlite3_step(statement) != SQLITE_DONE) {
        Fail(std::string(table.schema->name) + " row of line " + std::to_string(row.line) + ": " + sqlite3_errmsg(m_db));
        break;
      }
      // A stepped statement must be reset before it can be bound again. Clearing the bindings
      // makes a slot that the next row does not fill NULL instead of the previous row's value.
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
    }
    // Also reached after a failed row; sqlite3_close refuses to close a connection that still has
    // a statement.
    sqlite3_finalize(statement);
  }

 private:
  void Fail(const std::string& message) {
    // Only the first error is logged, since it is the one that stopped the work.
    if (m_ok) engine::Debug::LogError("Catalogue database: " + message);
    m_ok = false;
  }

  sqlite3* m_db = nullptr;
  bool m_ok = true;
};

}  // namespace

bool WriteCatalogueDatabase(const Catalogue& catalogue, const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::filesystem::path temporary = file;
  temporary += ".baking";
  // A file left by an interrupted run would already hold tables, and CREATE TABLE would fail on
  // them.
  std::filesystem::remove(temporary, error);
  {
    Database database(temporary);
    // Nothing reads the file while it is built; a journal would only slow the bake.
    database.Execute("PRAGMA journal_mode=OFF");
    database.Execute("PRAGMA synchronous=OFF");
    // Without an explicit transaction every INSERT would be committed on its own.
    database.Execute("BEGIN");
    for (const CatalogueTable* table : catalogue.Tables()) {
      database.Execute(CreateTableSql(*table->schema));
      database.Insert(*table);
    }
    database.Execute("COMMIT");
    if (!database.ok()) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, error);
  if (error) {
    engine::Debug::LogError("Catalogue database: cannot move " + temporary.string() + " to " + file.string() + ": " +
                            error.message());
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace baker
