/*
 * Gives a label the colour, position and font of the entry that matches the current theme. Add
 * builds the entries from colours, OnThemeChanged applies the first match, and CopyCurrentValue
 * writes the label's present look back into an entry.
 */
#include "app/theme/themed_text.h"

#include "app/theme/theme_asset_collection.h"
#include "engine/core/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

ThemedText* ThemedText::Add(engine::Label* label,
                            const std::vector<std::pair<std::shared_ptr<ThemeAssetCollection>, engine::Color>>& colors) {
  auto* themed = label->gameObject()->AddComponent<ThemedText>();
  themed->m_Text = label;
  for (const auto& [theme, color] : colors) {
    TextThemeProperty property;
    property.theme = theme;
    property.color = color;
    // Each entry stores the position the label has now, so applying any of them does not move it.
    // The font is left null, which keeps the label's own.
    property.anchoredPosition = label->rectTransform()->anchoredPosition();
    themed->customProperties.push_back(std::move(property));
  }
  // An active object outside a scene build woke the component before the entries existed.
  if (themed->initialized()) themed->OnThemeChanged();
  return themed;
}

engine::Label* ThemedText::TargetLabel() {
  if (!m_Text) m_Text = GetComponent<engine::Label>();
  return m_Text.Get();
}

void ThemedText::OnThemeChanged() {
  engine::Label* label = TargetLabel();
  if (label == nullptr) return;
  ThemeAssetCollection* current = Current();
  for (const TextThemeProperty& property : customProperties) {
    if (!property.IsFor(current)) continue;
    label->rectTransform()->SetAnchoredPosition(property.anchoredPosition);
    label->color = property.color;
    if (property.material) label->font = property.material;
    // The fields are written directly, so the label is refreshed once after all of them are set.
    label->Refresh();
    return;
  }
}

void ThemedText::CopyCurrentValue(const std::shared_ptr<ThemeAssetCollection>& targetTheme) {
  engine::Label* label = TargetLabel();
  if (label == nullptr || !targetTheme) return;
  for (TextThemeProperty& property : customProperties) {
    if (property.IsFor(targetTheme.get())) {
      // Position and colour are overwritten; a font already stored in the entry stays.
      property.anchoredPosition = label->rectTransform()->anchoredPosition();
      property.color = label->color;
      return;
    }
  }
  TextThemeProperty property;
  property.theme = targetTheme;
  property.anchoredPosition = label->rectTransform()->anchoredPosition();
  property.color = label->color;
  customProperties.push_back(std::move(property));
}
