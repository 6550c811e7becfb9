#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace baker {

// The language columns of "localize.db", in table order after `key`.
inline constexpr std::array<const char*, 18> kLocalizationLanguages = {
    "english", "vietnamese", "arabic", "chinese_simplified", "chinese_traditional", "french", "german", "hebrew",
    "indonesian", "italian", "japanese", "korean", "malay", "portuguese", "russian", "spanish", "thai", "turkish"};

// One key and its texts, in kLocalizationLanguages order; an empty text falls back to English
// in the game. Line breaks stay the two characters backslash and n.
struct LocalizedText {
  std::string key;
  std::array<std::string, kLocalizationLanguages.size()> texts;
  std::filesystem::path file;
  int line = 0;
};

// The indices of the "{0}", "{1:N0}" style placeholders of a text; "{{" is a literal brace.
std::set<int> PlaceholdersOf(std::string_view text);

// Reads every .tsv file under `folder` (sorted by path) into one list of texts, sorted by key.
// Bad rows are warnings naming file and line: a row with the wrong number of cells or an
// empty key is left out, a repeated key keeps its first row, a translation whose placeholders
// differ from the English text is left empty (the game then shows English). Nullopt (with an
// error) only when a file cannot be read.
std::optional<std::vector<LocalizedText>> ReadLocalizationSources(const std::filesystem::path& folder);

}  // namespace baker
