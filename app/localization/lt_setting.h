#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"

namespace engine {
class Label;
}

// How a label looks in one language beyond its font: what a text material gives it.
struct TextStyleMaterial {
  std::optional<engine::Color> color;
  std::optional<engine::FontStyle> fontStyle;
  std::optional<float> lineSpacing;
  // Sets what this material names on the label and leaves the rest alone.
  void ApplyTo(engine::Label& label) const;
};

struct TextStylePreset {
  std::string language;
  std::string tag;
  TextStyleMaterial fontMaterial;
};

// The localization tool's settings, the data asset "LocalizationTool Settings" (JSON):
//   { "vietnameseFont": "Vietnamese", "chineseSimplifiedFont": "Chinese_Simplified",
//     "chineseTraditionalFont": "Chinese_Traditional", "koreanFont": "Korean",
//     "japaneseFont": "Japanese",
//     "stylePresets": [ { "language": "Thai", "tag": "title",
//                         "fontMaterial": { "color": "#5B2A4EFF", "fontStyle": "Bold",
//                                           "lineSpacing": 1.15 } } ] }
// A font is named by the language whose font chain it is (engine::FontLibrary); empty means
// none. Loaded on first use; a missing or broken asset logs once and gives the defaults
// (each of the five languages uses its own chain, no presets).
class LT_Setting {
 public:
  static constexpr const char* resourcePath = "LocalizationTool Settings";

  std::string vietnameseFont = "Vietnamese";
  std::string chineseSimplifiedFont = "Chinese_Simplified";
  std::string chineseTraditionalFont = "Chinese_Traditional";
  std::string koreanFont = "Korean";
  std::string japaneseFont = "Japanese";
  std::vector<TextStylePreset> stylePresets;

  // The settings of the current world, loaded on first use.
  static const LT_Setting& Instance();
  // Reads settings from JSON text; bad members keep their defaults (logged).
  static LT_Setting FromJson(const std::string& text, const std::string& source);

  // The font for the current language when it is Vietnamese, Chinese (either), Korean or
  // Japanese; otherwise null.
  static std::shared_ptr<engine::Font> GetFontCurrentLanguage();
  // The first preset for the current language with this tag; otherwise null.
  static const TextStylePreset* GetStylePresetCurrentLanguage(const std::string& tag);

  std::shared_ptr<engine::Font> FontFor(const std::string& language) const;
  const TextStylePreset* StylePresetFor(const std::string& language, const std::string& tag) const;
};
