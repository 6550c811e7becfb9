#pragma once

#include <string>

namespace engine {

class PreferenceStore;

// Static access to the preference store the engine binds at start. With no store bound,
// every call logs an error and answers the default (Save answers false). Main thread only.
class PlayerPrefs {
 public:
  // Does not take ownership; nullptr unbinds. The store must outlive its binding.
  static void Bind(PreferenceStore* store);
  static PreferenceStore* Bound();

  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, std::string value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();
  // See PreferenceStore. Unbound: saving is off, and the backup key is built without a store.
  static bool SavingEnabled();
  static std::string BackupKey(const std::string& key);
};

}  // namespace engine
