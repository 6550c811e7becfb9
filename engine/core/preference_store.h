#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Typed key/value settings kept in an SQLite file. Every value is loaded at open and read
// from memory; changes stay in memory until Save, which commits them all in one transaction.
// The destructor does not save. Main thread only.
class PreferenceStore {
 public:
  // Opens the store, creating its folder and file when missing. A file that is not a readable
  // preference store is renamed aside as "<name>.broken-YYYYMMDD-HHMMSS" (logged) and a fresh
  // store takes its place.
  explicit PreferenceStore(std::filesystem::path file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // A key holding another type answers the default: an int is never read as a float.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  // Any bytes, embedded NULs included.
  void SetString(const std::string& key, std::string value);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the changes since the last successful save in one transaction. On failure logs an
  // error, writes nothing and keeps the changes, so that a later Save retries them.
  bool Save();

  const std::filesystem::path& FilePath() const { return m_file; }

 private:
  using Value = std::variant<int, float, std::string>;
  enum class Outcome { Ok, Broken, Failed };

  bool Open();
  Outcome Connect(std::string& problem);
  Outcome LoadValues(std::string& problem);
  Outcome WriteChanges(std::string& problem);
  bool SetAside(const std::string& problem);
  void Close();
  bool Storable(const std::string& key, size_t valueBytes) const;

  std::filesystem::path m_file;
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_upsert = nullptr;
  sqlite3_stmt* m_delete = nullptr;
  std::unordered_map<std::string, Value> m_values;
  // Keys set or deleted since the last save; a key absent from m_values is a delete.
  std::unordered_set<std::string> m_dirty;
  // The next save empties the table before writing the dirty keys.
  bool m_clearOnSave = false;
};

}  // namespace engine
