#pragma once

#include <string>

class ILocalizeDataManager;

// Texts by key in the player's language. The language is read from the preferences at every
// lookup, so a change applies to every text localized afterwards.
class LocalizationController {
 public:
  static constexpr const char* PREF_LANGUAGE = "PP_KEY_LANGUAGE";

  // GetString(key, CurrentLanguage()).
  static std::string Localize(const std::string& key);
  static std::string GetString(const std::string& key);
  // The text in that language, else in English (with a warning), else the key itself.
  // "\n" pairs in the stored text become line breaks.
  static std::string GetString(const std::string& key, const std::string& language);

  // The saved choice when it is one of the game's languages, else the device's language,
  // else "English".
  static std::string CurrentLanguage();
  // Saves the choice and writes the preferences; the engine's fonts follow it. Texts on
  // screen change when their components localize again. An unknown name is refused (logged).
  static void SetLanguage(const std::string& language);

  // The game's name for a language as the device names it ("ChineseSimplified" gives
  // "Chinese_Simplified"); "English" for a language the game does not map.
  static std::string LanguageFromDevice(const std::string& deviceLanguage);

  // The manager lookups go to: the live one, else one made from "LocalizeDataManager".
  static ILocalizeDataManager* sqlDataManager();
};
