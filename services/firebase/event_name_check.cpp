/*
 * Measures UTF-8 text in UTF-16 units and checks event names, all on top of one decoder that walks
 * the text a code point at a time. The decoder moves the caller's index forward on every call,
 * even over malformed bytes, so the loops built on it end for any input. EventNameProblems joins
 * the length and character checks into readable reports. The only state kept between calls is a
 * character-type locale, made once.
 */
#include "services/firebase/event_name_check.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

namespace {

constexpr size_t kMaxNameLength = 40;
constexpr size_t kMaxValueLength = 100;
constexpr char32_t kMalformed = 0xFFFD;

// Decodes the code point at `index` and moves past it; a malformed sequence answers
// kMalformed and moves one byte.
char32_t NextCodePoint(std::string_view text, size_t& index) {
  const auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
  const uint8_t lead = byte(index);
  int extra = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    ++index;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    code = lead & 0x07;
  } else {
    ++index;
    return kMalformed;
  }
  // The sequence's last byte is at index + extra, which must lie inside the text. A three-byte
  // lead at index 4 of a 6-byte text gives 4 + 2 = 6, so it is cut short and only the lead is
  // skipped.
  if (index + extra >= text.size()) {
    ++index;
    return kMalformed;
  }
  for (int i = 1; i <= extra; ++i) {
    if ((byte(index + i) & 0xC0) != 0x80) {
      ++index;
      return kMalformed;
    }
    code = (code << 6) | (byte(index + i) & 0x3F);
  }
  // Indexed by the number of continuation bytes, this refuses overlong forms: 0xC0 0x80 decodes to
  // 0, below the 0x80 that two bytes must reach. Surrogate halves and values over 0x10FFFF are
  // refused as well.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++index;
    return kMalformed;
  }
  index += extra + 1;
  return code;
}

// Null when the platform cannot supply the locale; IsWordCharacter then refuses non-ASCII letters
// and digits but still takes ASCII ones, marks and connectors.
locale_t UnicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

bool IsCombiningMark(char32_t code) {
  return (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF) ||
         (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF) ||
         (code >= 0xFE20 && code <= 0xFE2F);
}

bool IsConnectorPunctuation(char32_t code) {
  return code == U'_' || code == 0x203F || code == 0x2040 || code == 0x2054 || code == 0xFE33 ||
         code == 0xFE34 || (code >= 0xFE4D && code <= 0xFE4F) || code == 0xFF3F;
}

bool IsWordCharacter(char32_t code) {
  if (code < 0x80)
    return (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z') || (code >= U'0' && code <= U'9') ||
           code == U'_';
  // A genuine U+FFFD in the text equals kMalformed, so it is refused too.
  if (code == kMalformed) return false;
  if (IsConnectorPunctuation(code) || IsCombiningMark(code)) return true;
  // Letters and decimal digits of every script, as the C library's Unicode tables have them.
  const locale_t locale = UnicodeLocale();
  return locale != static_cast<locale_t>(nullptr) && iswalnum_l(static_cast<wint_t>(code), locale) != 0;
}

}  // namespace

size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t index = 0; index < utf8.size();) units += NextCodePoint(utf8, index) >= 0x10000 ? 2 : 1;
  return units;
}

std::string Utf16Prefix(std::string_view utf8, size_t units) {
  size_t used = 0;
  size_t end = 0;
  while (end < utf8.size()) {
    size_t next = end;
    const size_t width = NextCodePoint(utf8, next) >= 0x10000 ? 2 : 1;
    // A surrogate pair is taken whole or not at all. With units = 2, "a" followed by a four-byte
    // emoji uses 1, then would need 3, so the result is "a".
    if (used + width > units) break;
    used += width;
    end = next;
  }
  return std::string(utf8.substr(0, end));
}

bool IsValidEventName(std::string_view utf8) {
  if (utf8.size() < 2) return false;
  const char first = utf8[0];
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
  // The first character is an ASCII letter and so a single byte, which makes index 1 the start of
  // the next code point.
  for (size_t index = 1; index < utf8.size();)
    if (!IsWordCharacter(NextCodePoint(utf8, index))) return false;
  return true;
}

std::vector<std::string> EventNameProblems(const std::string& eventName, const std::string& paramName,
                                           const std::string& value) {
  std::vector<std::string> problems;
  if (Utf16Length(eventName) > kMaxNameLength || Utf16Length(paramName) > kMaxNameLength)
    problems.push_back("Event '" + eventName + "', '" + paramName + "' name exceeds 40 characters");
  if (!value.empty() && Utf16Length(value) > kMaxValueLength)
    problems.push_back("Event '" + eventName + "', '" + paramName + "', param value '" + value +
                       "' exceeds 100 characters");
  // An empty event name is reported here, because IsValidEventName needs two bytes; an empty
  // parameter name means there is no parameter.
  if (!IsValidEventName(eventName) || (!paramName.empty() && !IsValidEventName(paramName)))
    problems.push_back("Event '" + eventName + "' with param '" + paramName + "' contains invalid characters");
  return problems;
}
