#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/localization/localize_data.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Kestrova::LocalizationTool {

// The connection to the localization table in the data folder. InitConnection copies the
// packaged database there first when the application version changed or no sound copy is
// there (see PackagedDatabase), then opens it: a failed or cut-short copy leaves the earlier
// state, and the next launch tries again. Main thread only.
class DataService {
 public:
  static constexpr const char* PREF_EXIST_DATABASE_VERSION_CODE = "LocalizationToolDatabaseVersion";
  // How the packaged file is read; tests replace it to cut a read short.
  using PackageReader = std::function<std::optional<std::vector<uint8_t>>(const std::filesystem::path& file)>;

  explicit DataService(std::string databaseName);
  ~DataService();
  DataService(const DataService&) = delete;
  DataService& operator=(const DataService&) = delete;

  // Copies when needed and opens, at once. True when the connection is open.
  bool InitConnection();
  void CloseConnection();

  sqlite3* Connection() const { return _connection; }
  bool isOpen() const { return _connection != nullptr; }
  // The open database has the table "LocalizeData".
  bool hasTable() const { return m_hasTable; }
  const std::filesystem::path& path() const { return m_path; }

  // The first row with this key; nothing when none, or when closed or without the table.
  std::optional<LocalizeData> GetLocalizeData(const std::string& key);
  bool AddLocalizeData(const LocalizeData& data);

  // Copies the packaged database over `target` when the stored version is not the current
  // one or `target` holds no sound database. True when a sound database is at `target`
  // afterwards (the new one, or the earlier one after a failed copy).
  static bool CopyFromPackageIfNeeded(const std::string& databaseName, const std::filesystem::path& target);
  // An empty reader goes back to reading the file whole. Belongs to the current world.
  static void SetPackageReader(PackageReader reader);

 private:
  bool Open();
  sqlite3_stmt* Statement(const char* sql);
  void FinalizeStatements();

  std::string m_databaseName;
  std::filesystem::path m_path;
  sqlite3* _connection = nullptr;
  bool m_hasTable = false;
  std::unordered_map<std::string, sqlite3_stmt*> m_statements;
  // Rows read so far by key (nothing: no such row); the table does not change under us
  // except through AddLocalizeData.
  std::unordered_map<std::string, std::optional<LocalizeData>> m_rows;
};

}  // namespace Kestrova::LocalizationTool
