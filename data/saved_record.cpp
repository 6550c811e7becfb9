#include "data/saved_record.h"

#include "data/non_fatal_report.h"
#include "engine/core/player_prefs.h"

std::string ReadSavedText(const std::string& key) { return engine::PlayerPrefs::GetString(key, ""); }

std::string KeepCorruptSavedText(const std::string& key, const std::string& text) {
  const std::string backup = engine::PlayerPrefs::BackupKey(key);
  engine::PlayerPrefs::SetString(backup, text);
  NonFatalReport::Report("Saved " + key + " could not be read (" + std::to_string(text.size()) +
                         " bytes); kept under " + backup + " and a new record started");
  return backup;
}
