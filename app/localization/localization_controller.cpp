/*
 * Turns a key into text by fetching its row from the manager and picking the language's column,
 * with fallbacks so that a caller gets something to show. The language comes from the saved
 * preference if it is supported, else from a fixed table of device names. SetLanguage writes the
 * preference that CurrentLanguage reads, so the two share no cached value. What this code keeps
 * between calls is the set of unknown choices already reported.
 */
#include "app/localization/localization_controller.h"

#include <map>
#include <set>

#include "app/localization/sql_data_manager.h"
#include "app/localization/supported_language.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world_local.h"
#include "engine/render/font_library.h"

namespace {

// Saved choices already reported as unknown, so a bad preference warns once per run.
engine::WorldLocal<std::set<std::string, std::less<>>> g_reportedChoices;

// Replaces each backslash followed by n with one line break, so the four characters a\nb become
// three. A backslash before any other character, or at the very end, is copied as it is. There is
// no way to escape the pair: two backslashes and an n give a backslash and a line break.
std::string WithLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      // Skips the n, which would otherwise be copied after the break.
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::string LocalizationController::Localize(const std::string& key) { return GetString(key, CurrentLanguage()); }
std::string LocalizationController::GetString(const std::string& key) { return GetString(key, CurrentLanguage()); }

std::string LocalizationController::GetString(const std::string& key, const std::string& language) {
  ILocalizeDataManager* manager = sqlDataManager();
  if (manager == nullptr) return key;
  std::optional<LocalizeData> row = manager->GetLocalizeData(key);
  if (!row) {
    // A manager that cannot read texts at all has said why once; a warning for every key
    // would bury that.
    if (manager->CanAnswer()) engine::Debug::LogWarning("No LocalizedData entry for [" + key + "] in [" + language + "].");
    return key;
  }
  const std::string* column = row->Column(language);
  // An unknown language gives a null column and is treated like an empty cell, so both reach the
  // English fallback below.
  std::string text = column != nullptr ? WithLineBreaks(*column) : std::string();
  if (text.empty()) {
    engine::Debug::LogWarning("No LocalizedData entry for [" + key + "] in [" + language + "]");
    text = WithLineBreaks(row->english);
  }
  // An empty English cell ends here too, so a row without usable text shows its key.
  return text.empty() ? key : text;
}

std::string LocalizationController::CurrentLanguage() {
  std::string saved = engine::PlayerPrefs::GetString(PREF_LANGUAGE, "");
  if (!saved.empty()) {
    if (SupportedLanguage::IsSupported(saved)) return saved;
    // The insert succeeds just the first time a value is seen, which limits the warning although
    // this runs at every lookup.
    if (g_reportedChoices.Get().insert(saved).second)
      engine::Debug::LogWarning("The saved language [" + saved + "] is not one of the game's; the device's is used");
  }
  return LanguageFromDevice(engine::Application::systemLanguage());
}

void LocalizationController::SetLanguage(const std::string& language) {
  // Refusing before anything is written leaves both the preference and the fonts as they were.
  if (!SupportedLanguage::IsSupported(language)) {
    engine::Debug::LogError("SetLanguage: [" + language + "] is not one of the game's languages; the language stays " +
                            CurrentLanguage());
    return;
  }
  engine::PlayerPrefs::SetString(PREF_LANGUAGE, language);
  engine::PlayerPrefs::Save();
  engine::FontLibrary::SetLanguage(language);
}

std::string LocalizationController::LanguageFromDevice(const std::string& deviceLanguage) {
  static const std::map<std::string, const char*, std::less<>> kDevice{
      {"Arabic", SupportedLanguage::arabic},
      {"French", SupportedLanguage::french},
      {"German", SupportedLanguage::german},
      {"Hebrew", SupportedLanguage::hebrew},
      {"Indonesian", SupportedLanguage::indonesian},
      {"Italian", SupportedLanguage::italian},
      {"Japanese", SupportedLanguage::japanese},
      {"Korean", SupportedLanguage::korean},
      {"Portuguese", SupportedLanguage::portuguese},
      {"Russian", SupportedLanguage::russian},
      {"Spanish", SupportedLanguage::spanish},
      {"Thai", SupportedLanguage::thai},
      {"Turkish", SupportedLanguage::turkish},
      {"Vietnamese", SupportedLanguage::vietnamese},
      {"ChineseSimplified", SupportedLanguage::chinese_simplified},
      {"ChineseTraditional", SupportedLanguage::chinese_traditional},
  };
  auto it = kDevice.find(deviceLanguage);
  // Names match exactly, case included, so "german" gives English just as an unlisted name does.
  // English has no entry because this fallback supplies it.
  return it != kDevice.end() ? it->second : SupportedLanguage::english;
}

ILocalizeDataManager* LocalizationController::sqlDataManager() { return SQLDataManager::Instance(); }
