#include "engine/render/text_unicode.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <vector>

#include "engine/render/text_breaks.h"

namespace engine::TextUnicode {

namespace {

bool InRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

}  // namespace

std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  // Each byte yields at most one code point, so the string does not grow past this.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    // The high bits of the first byte give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray
    // continuation byte (0x80 to 0xBF) matches nothing and gets 0.
    int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > utf8.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask keeps the payload of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits. E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      c = (c << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length. C0 80 decodes to 0, below 0x80, and is
    // refused as an overlong form.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || c < kMinimum[length] || c > 0x10FFFF || InRange(c, 0xD800, 0xDFFF)) {
      out.push_back(U'\uFFFD');
      // Skipping one byte and not the whole sequence keeps a good character behind a broken one:
      // C3 41 reads as U+FFFD, then "A".
      ++i;
      continue;
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

// Does no checking, so surrogates and values above 0x10FFFF must not be passed in; what Decode
// returns qualifies. U+00E9 becomes 0xC0 | 0x03 and 0x80 | 0x29, that is C3 A9.
void Append(std::string& utf8, char32_t c) {
  if (c < 0x80) {
    utf8.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
    utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
    utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    utf8.push_back(static_cast<char>(0xF0 | (c >> 18)));
    utf8.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) Append(out, c);
  return out;
}

bool IsCombining(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK || c == 0x200C ||
         c == 0x200D;
}

bool IsNeutral(char32_t c) {
  UErrorCode error = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &error);
  return U_FAILURE(error) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN;
}

bool IsBreakingSpace(char32_t c) {
  if (c == U'\t') return true;
  const auto glue = static_cast<ULineBreak>(u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK));
  return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR && glue != U_LB_GLUE;
}

const char* ScriptOf(char32_t c) {
  if (!IsStrong(c)) return "";
  UErrorCode error = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &error);
  const char* name = U_SUCCESS(error) ? uscript_getShortName(script) : nullptr;
  return name != nullptr ? name : "";
}

std::string ForDisplay(std::string_view utf8, size_t maxCharacters) {
  if (maxCharacters == 0) return {};
  // Decoding the whole of a huge text only to keep its start would be wasted: a character
  // is at most 4 bytes, and a user-perceived one seldom more than a few code points.
  constexpr size_t kBytesPerCharacter = 32;
  const size_t limit = (maxCharacters + 1) * kBytesPerCharacter;
  const bool tooManyBytes = utf8.size() > limit;
  std::u32string text = Decode(utf8.substr(0, std::min(utf8.size(), limit)));
  for (char32_t& c : text) {
    const int8_t type = u_charType(static_cast<UChar32>(c));
    if (type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) c = U' ';
  }
  std::vector<uint32_t> starts;
  TextBreaks::ClusterStarts(text, starts);
  if (!tooManyBytes && starts.size() <= maxCharacters) return Encode(text);
  // The last character of a text cut by bytes may be cut in two.
  const size_t whole = tooManyBytes ? starts.size() - 1 : starts.size();
  const size_t keep = std::min(maxCharacters - 1, whole);
  return Encode(std::u32string_view(text).substr(0, keep < starts.size() ? starts[keep] : text.size())) + "\u2026";
}

}  // namespace engine::TextUnicode
