#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::TextBreaks {

// The ICU locale whose line-breaking rules a language follows: the game's language names
// ("Thai", "Chinese_Simplified"), Application::systemLanguage's ("ChineseSimplified") and
// any case are accepted. Empty (the root rules) for an unknown or empty language.
std::string LocaleFor(std::string_view language);

// Where a line may break in one paragraph (no line break inside): breakBefore[i] is true
// when a line may start at text[i]; breakBefore[0] is false. ICU's line break iterator for
// the locale decides (dictionary words for Thai, Lao, Khmer and Burmese, the CJK rules for
// Chinese and Japanese), with two changes of ours:
// - Korean keeps its words whole (no break between two Hangul syllables or letters; lines
//   break at spaces), as Korean text is set; ICU's rules break between any two syllables.
// - U+FFFC, an inline picture, breaks only after a space, so a coin stays by its number.
// Main thread or any one thread at a time per thread (iterators are cached per thread).
void LineBreaks(std::u32string_view text, const std::string& locale, std::vector<bool>& breakBefore);

// The first code point of each user-perceived character (extended grapheme cluster) of
// `text`, in order; empty for an empty text.
void ClusterStarts(std::u32string_view text, std::vector<uint32_t>& starts);

}  // namespace engine::TextBreaks
