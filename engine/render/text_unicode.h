#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::TextUnicode {

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string Decode(std::string_view utf8);
void Append(std::string& utf8, char32_t c);
std::string Encode(std::u32string_view text);

// Marks that attach to the character before them (never start a line or a face).
bool IsCombining(char32_t c);
// Spaces a line may break after.
bool IsBreakingSpace(char32_t c);
// Chinese, Japanese and Korean characters a line may break before and after.
bool IsCjkBreakable(char32_t c);
// Whether a word broken for lack of room must not break between these two characters:
// before a combining mark, after a Thai leading vowel, before a Thai following vowel.
bool ClusterContinues(char32_t previous, char32_t c);
// Closing punctuation that must not start a line.
bool IsNoBreakBefore(char32_t c);
// Characters with no script of their own (spaces, digits, punctuation, symbols, marks):
// they keep the previous character's face when it has them, so a run does not split at
// every space.
bool IsNeutral(char32_t c);
// Strong right-to-left letters (Hebrew, Arabic and their presentation forms).
bool IsRightToLeft(char32_t c);
// The ISO 15924 tag of a letter's script ("Latn", "Cyrl", "Arab", "Thai", "Hani"...);
// empty for characters of no particular script.
const char* ScriptOf(char32_t c);
// Letters of any script (neither neutral nor combining).
inline bool IsStrong(char32_t c) { return !IsNeutral(c) && !IsCombining(c); }

}  // namespace engine::TextUnicode
