/*
 * Takes its key from the label once, on waking, and from then on writes translations into that
 * same label. Awake prepares the key and look, then calls UpdateText, which can be repeated after
 * each language change because the key is kept apart from the shown text.
 */
#include "app/localization/localized_rich_text_direct.h"

#include "app/localization/localization_controller.h"
#include "app/localization/lt_setting.h"
#include "app/localization/string_format.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/label.h"

void LocalizedRichTextDirect::Awake() {
  if (!m_Text) m_Text = GetComponent<engine::Label>();
  engine::Label* label = m_Text.Get();
  if (label == nullptr) {
    engine::Debug::LogWarning("LocalizedRichTextDirect on " + gameObject()->name() + " has no label to localize");
    return;
  }
  // Has to happen before UpdateText overwrites the label, or the key would be lost.
  if (!label->text().empty()) localizeKey = label->text();
  // Set before the call below, since UpdateText does nothing until it is true.
  m_ready = true;
  if (!stylePresetTag.empty())
    if (const TextStylePreset* preset = LT_Setting::GetStylePresetCurrentLanguage(stylePresetTag))
      preset->fontMaterial.ApplyTo(*label);
  UpdateText();
}

void LocalizedRichTextDirect::ApplyLanguageFont(engine::Label& label) {
  std::shared_ptr<engine::Font> font = LT_Setting::GetFontCurrentLanguage();
  if (font != nullptr) {
    label.font = font;
    // Remembered so that a later language without its own font removes just this font; one set by
    // other code differs from it and stays.
    m_appliedFont = font;
  } else if (m_appliedFont != nullptr && label.font == m_appliedFont) {
    // The font came from an earlier language; the label goes back to the one that follows
    // the language.
    label.font = nullptr;
    m_appliedFont = nullptr;
  }
}

void LocalizedRichTextDirect::UpdateText() {
  engine::Label* label = m_Text.Get();
  // UpdateAllLoaded can reach components that have not woken, whose key has not been taken from
  // the label yet.
  if (!m_ready || label == nullptr) return;
  ApplyLanguageFont(*label);
  std::string text = LocalizationController::GetString(localizeKey);
  if (hasParam) text = StringFormat(text, paramString);
  label->SetText(std::move(text));
  // The default font may have changed with the language without the label knowing.
  label->Refresh();
}

void LocalizedRichTextDirect::UpdateAllLoaded() {
  for (LocalizedRichTextDirect* text : engine::FindObjectsOfType<LocalizedRichTextDirect>(true)) text->UpdateText();
}
