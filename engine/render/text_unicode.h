#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::TextUnicode {

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string Decode(std::string_view utf8);
void Append(std::string& utf8, char32_t c);
std::string Encode(std::u32string_view text);

// Marks that attach to the character before them (never start a face of their own):
// nonspacing, spacing and enclosing marks, and the zero-width joiners.
bool IsCombining(char32_t c);
// Characters with no script of their own (spaces, digits, punctuation, symbols): they keep
// the previous character's face when it has them, so a run does not split at every space.
bool IsNeutral(char32_t c);
// Spaces that hang at the end of a line and may be dropped there (not the no-break ones).
bool IsBreakingSpace(char32_t c);
// The ISO 15924 tag of a letter's script ("Latn", "Cyrl", "Arab", "Thai", "Hani"...);
// empty for characters of no particular script.
const char* ScriptOf(char32_t c);
// Letters of any script (neither neutral nor combining).
inline bool IsStrong(char32_t c) { return !IsNeutral(c) && !IsCombining(c); }

// Text from outside (ids, names, remote values) made fit to show: at most `maxCharacters`
// user-perceived characters, cut between two of them and ended with "…" when it was longer.
// Line breaks and other control characters read as spaces.
std::string ForDisplay(std::string_view utf8, size_t maxCharacters);

}  // namespace engine::TextUnicode
