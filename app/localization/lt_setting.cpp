/*
 * Reads the per-language fonts and label styles from a JSON asset and answers which apply to a
 * given language. Instance loads the settings once per world through FromJson, which starts from
 * the defaults and overwrites just the members it can read, so one bad value does not spoil the
 * rest. The current-language getters join Instance with LocalizationController, so a language
 * change takes effect at the next call without reloading.
 */
#include "app/localization/lt_setting.h"

#include <nlohmann/json.hpp>

#include "app/localization/localization_controller.h"
#include "app/localization/supported_language.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/world_local.h"
#include "engine/render/font_library.h"
#include "engine/ui/label.h"

namespace {

// Empty until the first call to Instance in a world.
engine::WorldLocal<std::optional<LT_Setting>> g_setting;

// Accepts # followed by six or eight hex digits in either case; any other length or character
// gives nothing.
std::optional<engine::Color> ParseColor(const std::string& text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  // The last value is alpha, which stays at 255, fully opaque, when the text has six digits.
  unsigned value[4] = {0, 0, 0, 255};
  // Each round reads the two digits after position i. "#5B2A4EFF" has 9 characters, so i takes 0,
  // 2, 4 and 6 and fills all four values; with 7 characters it stops after 4. The first pair, 5B,
  // becomes 5 * 16 + 11 = 91, or about 0.357 after the division by 255.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    unsigned byte = 0;
    for (size_t j = 1; j <= 2; ++j) {
      char c = text[i + j];
      byte <<= 4;
      if (c >= '0' && c <= '9') byte |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') byte |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') byte |= static_cast<unsigned>(c - 'A' + 10);
      else return std::nullopt;
    }
    value[i / 2] = byte;
  }
  return engine::Color(value[0] / 255.f, value[1] / 255.f, value[2] / 255.f, value[3] / 255.f);
}

// Names match exactly, so "bold" is not accepted.
std::optional<engine::FontStyle> ParseFontStyle(const std::string& text) {
  if (text == "Normal") return engine::FontStyle::Normal;
  if (text == "Bold") return engine::FontStyle::Bold;
  if (text == "Italic") return engine::FontStyle::Italic;
  if (text == "BoldAndItalic") return engine::FontStyle::BoldAndItalic;
  return std::nullopt;
}

}  // namespace

void TextStyleMaterial::ApplyTo(engine::Label& label) const {
  if (color) label.color = *color;
  if (fontStyle) label.fontStyle = *fontStyle;
  if (lineSpacing) label.lineSpacing = *lineSpacing;
}

LT_Setting LT_Setting::FromJson(const std::string& text, const std::string& source) {
  LT_Setting setting;
  // The last argument turns exceptions off; broken text comes back as a discarded value, which the
  // next check catches.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::Debug::LogError(source + ": not a JSON object; the localization settings keep their defaults");
    return setting;
  }
  // A missing name leaves the default without a warning. An empty string is a valid value and is
  // stored; FontFor then gives no font for that language.
  auto readFont = [&](const char* name, std::string& field) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (it->is_string()) field = it->get<std::string>();
    else engine::Debug::LogWarning(source + ": " + name + " is not a text; left at " + field);
  };
  readFont("vietnameseFont", setting.vietnameseFont);
  readFont("chineseSimplifiedFont", setting.chineseSimplifiedFont);
  readFont("chineseTraditionalFont", setting.chineseTraditionalFont);
  readFont("koreanFont", setting.koreanFont);
  readFont("japaneseFont", setting.japaneseFont);
  auto presets = json.find("stylePresets");
  if (presets == json.end()) return setting;
  if (!presets->is_array()) {
    engine::Debug::LogWarning(source + ": stylePresets is not a list; no presets");
    return setting;
  }
  for (size_t i = 0; i < presets->size(); ++i) {
    const nlohmann::json& entry = (*presets)[i];
    const std::string where = source + ": stylePresets[" + std::to_string(i) + "]";
    // The object check must come first, because value() throws on anything else. A missing member
    // yields a JSON null, which is not a string, so absent and wrongly typed members are rejected
    // alike.
    if (!entry.is_object() || !entry.value("language", nlohmann::json()).is_string() ||
        !entry.value("tag", nlohmann::json()).is_string()) {
      engine::Debug::LogWarning(where + " needs a language and a tag; skipped");
      continue;
    }
    TextStylePreset preset;
    preset.language = entry["language"].get<std::string>();
    preset.tag = entry["tag"].get<std::string>();
    // Just a warning: the preset is still added, under the name it was given.
    if (!SupportedLanguage::IsSupported(preset.language))
      engine::Debug::LogWarning(where + ": [" + preset.language + "] is not one of the game's languages");
    // Without a fontMaterial object the preset is kept with nothing set, so applying it changes
    // nothing on a label. Within one, each member is read separately and a bad one leaves only
    // itself unset.
    if (auto material = entry.find("fontMaterial"); material != entry.end() && material->is_object()) {
      if (auto color = material->find("color"); color != material->end()) {
        if (auto parsed = color->is_string() ? ParseColor(color->get<std::string>()) : std::nullopt) preset.fontMaterial.color = parsed;
        else engine::Debug::LogWarning(where + ": color is not #RRGGBB or #RRGGBBAA; ignored");
      }
      if (auto style = material->find("fontStyle"); style != material->end()) {
        if (auto parsed = style->is_string() ? ParseFontStyle(style->get<std::string>()) : std::nullopt) preset.fontMaterial.fontStyle = parsed;
        else engine::Debug::LogWarning(where + ": fontStyle is not Normal, Bold, Italic or BoldAndItalic; ignored");
      }
      if (auto spacing = material->find("lineSpacing"); spacing != material->end()) {
        // Zero and negative spacing are refused along with values that are not numbers.
        if (spacing->is_number() && spacing->get<float>() > 0.f) preset.fontMaterial.lineSpacing = spacing->get<float>();
        else engine::Debug::LogWarning(where + ": lineSpacing is not a positive number; ignored");
      }
    }
    setting.stylePresets.push_back(std::move(preset));
  }
  return setting;
}

const LT_Setting& LT_Setting::Instance() {
  std::optional<LT_Setting>& setting = g_setting.Get();
  if (!setting) {
    auto asset = engine::Resources::Load<engine::TextAsset>(resourcePath);
    if (asset == nullptr) {
      engine::Debug::LogWarning(std::string("The resource \"") + resourcePath +
                                "\" is missing; the localization settings keep their defaults");
      // Storing the defaults marks the settings as loaded, so a missing asset is neither searched
      // for nor reported again in this world.
      setting.emplace();
    } else {
      setting = FromJson(asset->text(), resourcePath);
    }
  }
  return *setting;
}

// Null means that the language has no font of its own here, either because it is not one of the
// five or because its chain name is empty. LocalizedRichTextDirect relies on that null to take
// back a font it applied earlier.
std::shared_ptr<engine::Font> LT_Setting::FontFor(const std::string& language) const {
  const std::string* chain = nullptr;
  if (language == SupportedLanguage::vietnamese) chain = &vietnameseFont;
  else if (language == SupportedLanguage::chinese_simplified) chain = &chineseSimplifiedFont;
  else if (language == SupportedLanguage::chinese_traditional) chain = &chineseTraditionalFont;
  else if (language == SupportedLanguage::korean) chain = &koreanFont;
  else if (language == SupportedLanguage::japanese) chain = &japaneseFont;
  if (chain == nullptr || chain->empty()) return nullptr;
  return engine::FontLibrary::ForLanguage(*chain);
}

// Both names must match exactly, and with duplicates the earlier list entry wins. The pointer
// refers to an element of stylePresets, so it must not be kept past a change to that list or the
// end of the settings.
const TextStylePreset* LT_Setting::StylePresetFor(const std::string& language, const std::string& tag) const {
  for (const TextStylePreset& preset : stylePresets)
    if (preset.language == language && preset.tag == tag) return &preset;
  return nullptr;
}

std::shared_ptr<engine::Font> LT_Setting::GetFontCurrentLanguage() {
  return Instance().FontFor(LocalizationController::CurrentLanguage());
}

const TextStylePreset* LT_Setting::GetStylePresetCurrentLanguage(const std::string& tag) {
  return Instance().StylePresetFor(LocalizationController::CurrentLanguage(), tag);
}
