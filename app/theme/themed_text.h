#pragma once

#include <memory>
#include <vector>

#include "app/theme/theme_property.h"
#include "app/theme/themed_item_base.h"
#include "engine/core/object.h"

namespace engine {
class Label;
}

// Gives a label the colour, anchored position and face of its entry for the current theme;
// without an entry the label stays as built.
class ThemedText : public ThemedItemBase {
 public:
  engine::Ref<engine::Label> m_Text;  // null: the label on the same object
  std::vector<TextThemeProperty> customProperties;

  // Puts a themed text on `label` with one entry per (theme, colour), the label's own
  // anchored position kept.
  static ThemedText* Add(engine::Label* label,
                         const std::vector<std::pair<std::shared_ptr<ThemeAssetCollection>, engine::Color>>& colors);

  void OnThemeChanged() override;
  void CopyCurrentValue(const std::shared_ptr<ThemeAssetCollection>& targetTheme) override;

 private:
  engine::Label* TargetLabel();
};
