/*
 * Converts between UTF-8 and code points and sorts characters into classes by fixed ranges,
 * without any state. The classes overlap: Arabic digits fall in the right-to-left range but are
 * neutral, so callers check for a strong character before asking for direction or script.
 */
#include "engine/render/text_unicode.h"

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

// Also holds the zero-width joiners (0x200C, 0x200D) and the variation selectors (0xFE00 to
// 0xFE0F), so that they too stay with the character they modify.
bool IsCombining(char32_t c) {
  return InRange(c, 0x0300, 0x036F) || InRange(c, 0x0483, 0x0489) || InRange(c, 0x0591, 0x05BD) || c == 0x05BF ||
         InRange(c, 0x05C1, 0x05C2) || InRange(c, 0x05C4, 0x05C5) || c == 0x05C7 || InRange(c, 0x0610, 0x061A) ||
         InRange(c, 0x064B, 0x065F) || c == 0x0670 || InRange(c, 0x06D6, 0x06DC) || InRange(c, 0x06DF, 0x06E4) ||
         InRange(c, 0x06E7, 0x06E8) || InRange(c, 0x06EA, 0x06ED) || c == 0x0E31 || InRange(c, 0x0E34, 0x0E3A) ||
         InRange(c, 0x0E47, 0x0E4E) || InRange(c, 0x1AB0, 0x1AFF) || InRange(c, 0x1DC0, 0x1DFF) ||
         InRange(c, 0x200C, 0x200D) || InRange(c, 0x20D0, 0x20FF) || InRange(c, 0x3099, 0x309A) ||
         InRange(c, 0xFE00, 0xFE0F) || InRange(c, 0xFE20, 0xFE2F);
}

// The figure space 0x2007 is left out because it does not allow a break; the no-break space 0xA0
// is absent for the same reason.
bool IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || (InRange(c, 0x2000, 0x200A) && c != 0x2007); }

bool IsCjkBreakable(char32_t c) {
  return InRange(c, 0x2E80, 0x2FFF) ||   // radicals
         InRange(c, 0x3000, 0x303F) ||   // CJK symbols and punctuation
         InRange(c, 0x3040, 0x30FF) ||   // hiragana, katakana
         InRange(c, 0x3100, 0x31FF) ||   // bopomofo, kana extensions
         InRange(c, 0x3400, 0x4DBF) ||   // extension A
         InRange(c, 0x4E00, 0x9FFF) ||   // unified ideographs
         InRange(c, 0xAC00, 0xD7AF) ||   // hangul syllables
         InRange(c, 0xF900, 0xFAFF) ||   // compatibility ideographs
         InRange(c, 0xFF01, 0xFF60) ||   // full-width forms
         InRange(c, 0x20000, 0x3FFFF);
}

// The Thai vowels and tone marks drawn above or below a consonant are covered by IsCombining; the
// ones listed here take a place of their own in the line.
bool ClusterContinues(char32_t previous, char32_t c) {
  return IsCombining(c) || InRange(previous, 0x0E40, 0x0E44) || c == 0x0E30 || c == 0x0E32 || c == 0x0E33 ||
         c == 0x0E45 || c == 0x0E46;
}

// A veto on breaks that other rules offer. Between an ideograph and "!" the ideograph offers a
// break, and this list withdraws it. Small kana are listed since IsCjkBreakable accepts them like
// full-size ones.
bool IsNoBreakBefore(char32_t c) {
  switch (c) {
    case U'、': case U'。': case U'，': case U'．': case U'：': case U'；': case U'？': case U'！':
    case U'」': case U'』': case U'）': case U'】': case U'〕': case U'〉': case U'》': case U'ー':
    case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': case U'っ': case U'ゃ': case U'ゅ': case U'ょ':
    case U'ァ': case U'ィ': case U'ゥ': case U'ェ': case U'ォ': case U'ッ': case U'ャ': case U'ュ': case U'ョ':
    case U'・': case U'…': case U'!': case U'?': case U',': case U'.': case U':': case U';': case U')':
    case U']': case U'}': case U'%':
      return true;
    default:
      return false;
  }
}

// Arabic digits and punctuation are listed so that they do not decide a paragraph's direction.
// 0xD7 and 0xF7 are the multiplication and division signs, which sit among Latin letters.
bool IsNeutral(char32_t c) {
  if (c < 0x80) return !((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'));
  return InRange(c, 0x80, 0xBF) || c == 0xD7 || c == 0xF7 || InRange(c, 0x2000, 0x2BFF) ||
         InRange(c, 0x3000, 0x3004) || InRange(c, 0x3008, 0x3020) || InRange(c, 0xFE30, 0xFE4F) ||
         InRange(c, 0xFF01, 0xFF20) || InRange(c, 0xFF3B, 0xFF40) || InRange(c, 0xFF5B, 0xFF65) ||
         InRange(c, 0x0660, 0x0669) || InRange(c, 0x06F0, 0x06F9) || c == 0x060C || c == 0x061B || c == 0x061F ||
         c == 0x06D4 || c == 0xFFFD || InRange(c, 0x1F000, 0x1FAFF);
}

bool IsRightToLeft(char32_t c) {
  return InRange(c, 0x0590, 0x08FF) || InRange(c, 0xFB1D, 0xFDFF) || InRange(c, 0xFE70, 0xFEFF);
}

// Meant for strong characters: the first range would also call a space or a digit "Latn". A letter
// outside the ranges, such as Devanagari, gives an empty string. The results are string literals,
// so the pointer stays valid.
const char* ScriptOf(char32_t c) {
  if (c < 0x0250 || InRange(c, 0x1E00, 0x1EFF) || InRange(c, 0x2C60, 0x2C7F) || InRange(c, 0xA720, 0xA7FF) ||
      InRange(c, 0xFF21, 0xFF5A))
    return "Latn";
  if (InRange(c, 0x0370, 0x03FF) || InRange(c, 0x1F00, 0x1FFF)) return "Grek";
  if (InRange(c, 0x0400, 0x052F) || InRange(c, 0x2DE0, 0x2DFF) || InRange(c, 0xA640, 0xA69F)) return "Cyrl";
  if (InRange(c, 0x0590, 0x05FF) || InRange(c, 0xFB1D, 0xFB4F)) return "Hebr";
  if (InRange(c, 0x0600, 0x08FF) || InRange(c, 0xFB50, 0xFDFF) || InRange(c, 0xFE70, 0xFEFF)) return "Arab";
  if (InRange(c, 0x0E00, 0x0E7F)) return "Thai";
  if (InRange(c, 0x3040, 0x309F)) return "Hira";
  if (InRange(c, 0x30A0, 0x30FF) || InRange(c, 0x31F0, 0x31FF) || InRange(c, 0xFF66, 0xFF9F)) return "Kana";
  if (InRange(c, 0x1100, 0x11FF) || InRange(c, 0x3130, 0x318F) || InRange(c, 0xAC00, 0xD7AF)) return "Hang";
  if (InRange(c, 0x2E80, 0x2FDF) || InRange(c, 0x3400, 0x4DBF) || InRange(c, 0x4E00, 0x9FFF) ||
      InRange(c, 0xF900, 0xFAFF) || InRange(c, 0x20000, 0x3FFFF))
    return "Hani";
  return "";
}

}  // namespace engine::TextUnicode
