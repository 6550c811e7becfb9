#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A text in ICU's UTF-16, with the code point each UTF-16 offset belongs to.
// Internal to text layout.
struct TextUtf16 {
  std::u16string units;
  std::vector<uint32_t> codePointAt;  // one per UTF-16 unit, and one past the end
  std::vector<uint32_t> firstUnit;    // the UTF-16 offset of each code point
  icu::UnicodeString text;            // aliases `units`

  explicit TextUtf16(std::u32string_view source) {
    units.reserve(source.size());
    firstUnit.reserve(source.size());
    codePointAt.reserve(source.size() + 1);
    for (size_t i = 0; i < source.size(); ++i) {
      const char32_t c = source[i];
      firstUnit.push_back(static_cast<uint32_t>(units.size()));
      if (c >= 0x10000) {
        units.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        codePointAt.push_back(static_cast<uint32_t>(i));
      } else {
        units.push_back(static_cast<char16_t>(c));
      }
      codePointAt.push_back(static_cast<uint32_t>(i));
    }
    codePointAt.push_back(static_cast<uint32_t>(source.size()));
    text.setTo(false, units.data(), static_cast<int32_t>(units.size()));
  }
  TextUtf16(const TextUtf16&) = delete;
  TextUtf16& operator=(const TextUtf16&) = delete;
};

}  // namespace engine
