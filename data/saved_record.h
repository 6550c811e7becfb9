#pragma once

#include <string>

#include "data/json_codec.h"

// What was under a preference key when a saved record was read.
enum class SavedRecordLoad {
  Missing,  // nothing, or empty text
  Loaded,
  Corrupt,  // text that is not a JSON object; it was kept under a backup key
};

// Keeps text that could not be read under "<key>_CORRUPT_<yyyyMMddHHmmss>" (local time;
// "-2", "-3"... when taken) and reports it, so that a fresh record can take the key without
// losing anything. Answers the backup key. Does not save the preferences.
std::string KeepCorruptSavedText(const std::string& key, const std::string& text);

// Reads the record stored under `key`. On Corrupt `record` is untouched and the text has
// been kept aside.
template <SavedRecord T>
SavedRecordLoad ReadSavedRecord(const std::string& key, T& record);

std::string ReadSavedText(const std::string& key);

template <SavedRecord T>
SavedRecordLoad ReadSavedRecord(const std::string& key, T& record) {
  std::string text = ReadSavedText(key);
  if (text.empty()) return SavedRecordLoad::Missing;
  if (JsonCodec::Read(text, record, key)) return SavedRecordLoad::Loaded;
  KeepCorruptSavedText(key, text);
  return SavedRecordLoad::Corrupt;
}
