/*
 * Maps the engine's name for the device language to a short upper-case code through a fixed table.
 * The device lookup just passes the system language to CodeOf, which can also be called with a
 * name of the caller's choice.
 */
#include "services/outreach/language_helper.h"

#include <map>

#include "engine/core/application.h"

std::string LanguageHelper::Get2LetterISOCodeFromSystemLanguage() {
  return CodeOf(engine::Application::systemLanguage());
}

// Names must match a key exactly, including case: "German" gives "DE", while "german" is not found
// and comes back unchanged. The result is therefore not always two letters long.
std::string LanguageHelper::CodeOf(const std::string& systemLanguage) {
  // Hebrew and Indonesian keep the old codes the mail's readers know.
  static const std::map<std::string, std::string> codes{
      {"Afrikaans", "AF"},  {"Arabic", "AR"},     {"Basque", "EU"},     {"Belarusian", "BY"},
      {"Bulgarian", "BG"},  {"Catalan", "CA"},    {"Chinese", "ZH"},    {"Czech", "CS"},
      {"Danish", "DA"},     {"Dutch", "NL"},      {"English", "EN"},    {"Unknown", "EN"},
      {"Estonian", "ET"},   {"Faroese", "FO"},    {"Finnish", "FI"},    {"French", "FR"},
      {"German", "DE"},     {"Greek", "EL"},      {"Hebrew", "IW"},     {"Hungarian", "HU"},
      {"Icelandic", "IS"},  {"Indonesian", "IN"}, {"Italian", "IT"},    {"Japanese", "JA"},
      {"Korean", "KO"},     {"Latvian", "LV"},    {"Lithuanian", "LT"}, {"Norwegian", "NO"},
      {"Polish", "PL"},     {"Portuguese", "PT"}, {"Romanian", "RO"},   {"Russian", "RU"},
      {"SerboCroatian", "SH"}, {"Slovak", "SK"},  {"Slovenian", "SL"},  {"Spanish", "ES"},
      {"Swedish", "SV"},    {"Thai", "TH"},       {"Turkish", "TR"},    {"Ukrainian", "UK"},
      {"Vietnamese", "VI"},
  };
  // Without this test an empty name would miss the table and be returned as an empty code.
  if (systemLanguage.empty()) return "EN";
  const auto it = codes.find(systemLanguage);
  return it != codes.end() ? it->second : systemLanguage;
}
