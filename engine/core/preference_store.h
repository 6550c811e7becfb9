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

class IWallClock;

// Typed key/value settings kept in an SQLite file. Every value is loaded at open and read
// from memory; changes stay in memory until Save, which commits them all in one transaction.
// The destructor does not save. Main thread only.
//
// Nothing stored is lost to a type mix-up: a row whose value does not match its type is
// loaded as the value it holds, and a value replaced by one of another type (that it does
// not read as) is first kept under a backup key, committed with the replacement.
class PreferenceStore {
 public:
  // Opens the store, creating its folder and file when missing. A file that is not a readable
  // preference store is renamed aside as "<name>.broken-YYYYMMDD-HHMMSS" (logged) and a fresh
  // store takes its place. A store that cannot be opened (another program holds it, the disk
  // is full) is tried a few times; if it still fails, the store runs in memory with saving
  // off and never touches the file. `clock` (not owned; null: the system's) stamps backups.
  explicit PreferenceStore(std::filesystem::path file, const IWallClock* clock = nullptr);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // A key holding another type answers the default, except that text which is a whole
  // number ("12", "-3", "0.5") reads as that number. An int is never read as a float.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  // Any bytes, embedded NULs included.
  void SetString(const std::string& key, std::string value);

  // A key not in use, "<key>_CORRUPT_<yyyyMMddHHmmss>" at the clock's local time ("-2",
  // "-3"... when taken), under which a value that cannot be used is kept.
  std::string BackupKey(const std::string& key) const;

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the changes since the last successful save in one transaction. On failure logs an
  // error, writes nothing and keeps the changes, so that a later Save retries them.
  bool Save();

  // False when the store could not be opened at start: changes then live in memory for the
  // run, Save writes nothing, and the file is left exactly as it was.
  bool SavingEnabled() const { return !m_savingOff; }
  const std::filesystem::path& FilePath() const { return m_file; }

 private:
  using Value = std::variant<int, float, std::string>;
  enum class Outcome { Ok, Broken, Failed };

  // Keeps what `key` holds under a backup key when `replacement` is of another type that
  // the old value does not read as.
  void KeepAsideBeforeReplacing(const std::string& key, const Value& replacement);
  bool Open();
  Outcome Connect(std::string& problem);
  Outcome LoadValues(std::string& problem);
  Outcome WriteChanges(std::string& problem);
  bool SetAside(const std::string& problem);
  void Close();
  bool Storable(const std::string& key, size_t valueBytes) const;

  std::filesystem::path m_file;
  const IWallClock* m_clock = nullptr;  // not owned
  bool m_savingOff = false;
  bool m_savingOffReported = false;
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
