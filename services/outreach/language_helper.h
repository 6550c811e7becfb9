#pragma once

#include <string>

// The device language as the two-letter code the support team reads in mails.
class LanguageHelper {
 public:
  // "EN" for English and for a language the engine cannot name; the engine's own name
  // ("ChineseSimplified") for a language the code table does not hold.
  static std::string Get2LetterISOCodeFromSystemLanguage();
  // The same for a given engine language name.
  static std::string CodeOf(const std::string& systemLanguage);
};
