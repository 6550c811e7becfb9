#include "engine/core/player_prefs.h"

#include <utility>

#include "engine/core/debug.h"
#include "engine/core/preference_store.h"

namespace engine {
namespace {

PreferenceStore* g_store = nullptr;  // not owned

PreferenceStore* Store() {
  if (g_store == nullptr) Debug::LogError("PlayerPrefs: no preference store is bound");
  return g_store;
}

}  // namespace

void PlayerPrefs::Bind(PreferenceStore* store) { g_store = store; }

// Reads the pointer directly, so checking for a store logs no error.
PreferenceStore* PlayerPrefs::Bound() { return g_store; }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  PreferenceStore* store = Store();
  return store != nullptr ? store->GetInt(key, defaultValue) : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  PreferenceStore* store = Store();
  return store != nullptr ? store->GetFloat(key, defaultValue) : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  PreferenceStore* store = Store();
  return store != nullptr ? store->GetString(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  if (PreferenceStore* store = Store()) store->SetInt(key, value);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (PreferenceStore* store = Store()) store->SetFloat(key, value);
}

void PlayerPrefs::SetString(const std::string& key, std::string value) {
  if (PreferenceStore* store = Store()) store->SetString(key, std::move(value));
}

bool PlayerPrefs::HasKey(const std::string& key) {
  PreferenceStore* store = Store();
  // False can also mean that no store is bound, not just that the key is absent.
  return store != nullptr && store->HasKey(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  if (PreferenceStore* store = Store()) store->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
  if (PreferenceStore* store = Store()) store->DeleteAll();
}

bool PlayerPrefs::Save() {
  PreferenceStore* store = Store();
  // An unbound store and a failed write both answer false.
  return store != nullptr && store->Save();
}

bool PlayerPrefs::SavingEnabled() { return g_store != nullptr && g_store->SavingEnabled(); }

std::string PlayerPrefs::BackupKey(const std::string& key) {
  PreferenceStore* store = Store();
  return store != nullptr ? store->BackupKey(key) : key + "_CORRUPT";
}

}  // namespace engine
