#pragma once

#include <array>
#include <string_view>

// The languages the game is translated into. The names are also what the player's choice is
// saved as, so they never change.
namespace SupportedLanguage {
inline constexpr const char* english = "English";
inline constexpr const char* vietnamese = "Vietnamese";
inline constexpr const char* arabic = "Arabic";
inline constexpr const char* chinese_simplified = "Chinese_Simplified";
inline constexpr const char* chinese_traditional = "Chinese_Traditional";
inline constexpr const char* french = "French";
inline constexpr const char* german = "German";
inline constexpr const char* hebrew = "Hebrew";
inline constexpr const char* indonesian = "Indonesian";
inline constexpr const char* italian = "Italian";
inline constexpr const char* japanese = "Japanese";
inline constexpr const char* korean = "Korean";
inline constexpr const char* malay = "Malay";
inline constexpr const char* portuguese = "Portuguese";
inline constexpr const char* russian = "Russian";
inline constexpr const char* spanish = "Spanish";
inline constexpr const char* thai = "Thai";
inline constexpr const char* turkish = "Turkish";

// In the order of the columns of the localization table.
inline constexpr std::array<const char*, 18> all{english, vietnamese, arabic,     chinese_simplified, chinese_traditional,
                                                 french,  german,     hebrew,     indonesian,         italian,
                                                 japanese, korean,    malay,      portuguese,         russian,
                                                 spanish, thai,       turkish};

inline bool IsSupported(std::string_view language) {
  for (const char* name : all)
    if (language == name) return true;
  return false;
}
}  // namespace SupportedLanguage
