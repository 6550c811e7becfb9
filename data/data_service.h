#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

class CosmeticItemData;
class CosmeticCategoryData;

// One open connection to the catalogue in the persistent data folder. Construction copies
// the packaged catalogue there first when the application version changed, or the copy has
// gone or is damaged (see PackagedDatabase). A failed copy records nothing, so the next
// launch tries again; when no sound file is there the service stays closed and every query
// answers nothing. Main thread only.
class DataService {
 public:
  static constexpr const char* PREF_EXIST_DATABASE_VERSION_CODE = "GameDatabaseVersion";

  explicit DataService(const std::string& databaseName);
  ~DataService();
  DataService(const DataService&) = delete;
  DataService& operator=(const DataService&) = delete;

  sqlite3* Connection() const { return m_connection; }
  bool isOpen() const { return m_connection != nullptr; }
  const std::filesystem::path& path() const { return m_path; }
  void CloseConnection();

  // Writes the record back to its table by primary key; false (logged) when that fails.
  bool UpdateData(const CosmeticItemData& record);
  bool UpdateData(const CosmeticCategoryData& record);

  // The statement for this SQL text, prepared on first use and kept until the connection
  // closes; reset and unbound, ready for binding. Null (logged once) when it does not prepare.
  sqlite3_stmt* Statement(const std::string& sql);
  // True the first time a key is seen on this connection: for warnings about bad rows that
  // every query would otherwise repeat.
  bool FirstTime(const std::string& key);

  // Copies the packaged file over the target when the stored version differs or the target
  // is missing or damaged. True when a sound file is at the target afterwards.
  static bool CopyFromPackageIfNeeded(const std::string& databaseName, const std::filesystem::path& target);

 private:
  bool Open();

  std::filesystem::path m_path;
  sqlite3* m_connection = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> m_statements;
  std::set<std::string> m_failedSql;
  std::set<std::string, std::less<>> m_seen;
};
