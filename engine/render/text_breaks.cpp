#include "engine/render/text_breaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cctype>
#include <map>
#include <memory>

#include "engine/core/debug.h"
#include "engine/render/text_unicode.h"
#include "engine/render/text_utf16.h"

namespace engine::TextBreaks {

namespace {

enum class Kind { Line, Character };

// One iterator per locale and kind, made on first use and reused for every text: making one
// loads and compiles rules (and for Thai a dictionary), which costs far more than a layout.
icu::BreakIterator* Iterator(Kind kind, const std::string& locale) {
  thread_local std::map<std::pair<Kind, std::string>, std::unique_ptr<icu::BreakIterator>> iterators;
  auto key = std::make_pair(kind, locale);
  auto it = iterators.find(key);
  if (it != iterators.end()) return it->second.get();
  UErrorCode error = U_ZERO_ERROR;
  const icu::Locale where(locale.c_str());
  std::unique_ptr<icu::BreakIterator> made(kind == Kind::Line ? icu::BreakIterator::createLineInstance(where, error)
                                                              : icu::BreakIterator::createCharacterInstance(where, error));
  if (U_FAILURE(error)) {
    Debug::LogError(std::string("Text: ICU has no ") + (kind == Kind::Line ? "line" : "character") +
                    " breaking rules for \"" + locale + "\": " + u_errorName(error));
    made.reset();
  }
  return iterators.emplace(key, std::move(made)).first->second.get();
}

// The letters that Korean keeps together: Hangul, ideographs, alphabetic letters and digits.
bool KeepsTogether(char32_t c) {
  switch (static_cast<ULineBreak>(u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK))) {
    case U_LB_H2: case U_LB_H3: case U_LB_JL: case U_LB_JV: case U_LB_JT: case U_LB_IDEOGRAPHIC:
    case U_LB_ALPHABETIC: case U_LB_AMBIGUOUS: case U_LB_NUMERIC: case U_LB_HEBREW_LETTER:
      return true;
    default:
      return false;
  }
}

bool KeepsWords(const std::string& locale) { return locale == "ko" || locale.rfind("ko_", 0) == 0; }

}  // namespace

std::string LocaleFor(std::string_view language) {
  std::string key;
  for (char c : language)
    if (c != '_' && c != ' ' && c != '-') key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  static const std::map<std::string, std::string, std::less<>> locales{
      {"english", "en"},   {"vietnamese", "vi"},  {"arabic", "ar"},      {"chinese", "zh_Hans"},
      {"chinesesimplified", "zh_Hans"},           {"chinesetraditional", "zh_Hant"},
      {"french", "fr"},    {"german", "de"},      {"hebrew", "he"},      {"indonesian", "id"},
      {"italian", "it"},   {"japanese", "ja"},    {"korean", "ko"},      {"malay", "ms"},
      {"portuguese", "pt"}, {"russian", "ru"},    {"spanish", "es"},     {"thai", "th"},
      {"turkish", "tr"}};
  auto it = locales.find(key);
  return it == locales.end() ? std::string() : it->second;
}

void LineBreaks(std::u32string_view text, const std::string& locale, std::vector<bool>& breakBefore) {
  breakBefore.assign(text.size(), false);
  if (text.size() < 2) return;
  icu::BreakIterator* iterator = Iterator(Kind::Line, locale);
  if (iterator == nullptr) {
    // No rules at all: break after spaces, as the simplest rules would.
    for (size_t i = 1; i < text.size(); ++i)
      breakBefore[i] = TextUnicode::IsBreakingSpace(text[i - 1]) && !TextUnicode::IsBreakingSpace(text[i]);
  } else {
    TextUtf16 utf16(text);
    iterator->setText(utf16.text);
    for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next()) {
      const uint32_t index = utf16.codePointAt[static_cast<size_t>(at)];
      if (index > 0 && index < text.size()) breakBefore[index] = true;
    }
    // The iterator keeps a reference to the text it was given.
    static const icu::UnicodeString kEmpty;
    iterator->setText(kEmpty);
  }
  const bool keepWords = KeepsWords(locale);
  for (size_t i = 1; i < text.size(); ++i) {
    if (!breakBefore[i]) continue;
    const char32_t before = text[i - 1], after = text[i];
    if ((before == U'\uFFFC' || after == U'\uFFFC') && !TextUnicode::IsBreakingSpace(before)) breakBefore[i] = false;
    if (keepWords && KeepsTogether(before) && KeepsTogether(after)) breakBefore[i] = false;
  }
}

void ClusterStarts(std::u32string_view text, std::vector<uint32_t>& starts) {
  starts.clear();
  if (text.empty()) return;
  icu::BreakIterator* iterator = Iterator(Kind::Character, "");
  if (iterator == nullptr) {
    for (size_t i = 0; i < text.size(); ++i)
      if (i == 0 || !TextUnicode::IsCombining(text[i])) starts.push_back(static_cast<uint32_t>(i));
    return;
  }
  TextUtf16 utf16(text);
  iterator->setText(utf16.text);
  for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next()) {
    const uint32_t index = utf16.codePointAt[static_cast<size_t>(at)];
    if (index < text.size()) starts.push_back(index);
  }
  static const icu::UnicodeString kEmpty;
  iterator->setText(kEmpty);
}

}  // namespace engine::TextBreaks
