/*
 * Picks text colours by theme name and role, and turns them into the entries of a ThemedText.
 * AddThemeTextColors asks ThemeTextColor once for each theme id of the manager, so the label holds
 * its colours for later theme changes too.
 */
#include "app/theme/theme_text_colors.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/theme/theme_manager.h"
#include "app/theme/themed_text.h"
#include "app/ui_kit.h"

engine::Color ThemeTextColor(const std::string& themeName, ThemeTextRole role) {
  using UiKit::Hex;
  // The theme blocks have no default case: a role they do not list falls through to the default
  // theme's switch below, as an unknown theme name does.
  if (themeName == "halloween") {
    switch (role) {
      case ThemeTextRole::Title: return Hex(0x3D2F57);
      case ThemeTextRole::Body: return Hex(0xFFF3E6);
      case ThemeTextRole::Hint: return Hex(0xC9B3FF);
      case ThemeTextRole::OnAccent: return Hex(0x3D2F57);
      case ThemeTextRole::Entry: return Hex(0xF2EAFF);
      case ThemeTextRole::OnButton: return Hex(0xFFFFFF);
    }
  }
  if (themeName == "christmas") {
    switch (role) {
      case ThemeTextRole::Title: return Hex(0xFFFFFF);
      case ThemeTextRole::Body: return UiKit::Colors::Plum;
      case ThemeTextRole::Hint: return Hex(0x3E9B72);
      case ThemeTextRole::OnAccent: return Hex(0xFFFFFF);
      case ThemeTextRole::Entry: return UiKit::Colors::Plum;
      case ThemeTextRole::OnButton: return Hex(0xFFFFFF);
    }
  }
  switch (role) {
    case ThemeTextRole::Title: return UiKit::Colors::OnAccent;
    case ThemeTextRole::Body: return UiKit::Colors::Plum;
    case ThemeTextRole::Hint: return UiKit::Colors::PlumSoft;
    case ThemeTextRole::OnAccent: return UiKit::Colors::OnAccent;
    case ThemeTextRole::Entry: return UiKit::Colors::Plum;
    case ThemeTextRole::OnButton: return UiKit::Colors::OnAccent;
  }
  return UiKit::Colors::Plum;
}

ThemedText* AddThemeTextColors(engine::Label* label, ThemeTextRole role) {
  ThemeManager* manager = ThemeManager::Instance();
  std::vector<std::pair<std::shared_ptr<ThemeAssetCollection>, engine::Color>> colors;
  std::vector<std::string> ids = manager->themeAssetIds;
  // With no ids listed the label still gets one entry, for the default theme.
  if (ids.empty()) ids.push_back(manager->DefaultTheme()->name());
  for (const std::string& id : ids) {
    // Entries match themes by name, so a theme the package lacks still gets its colour.
    std::shared_ptr<ThemeAssetCollection> theme = id == manager->DefaultTheme()->name() ? manager->DefaultTheme() : nullptr;
    if (!theme && manager->CurrentTheme()->name() == id) theme = manager->CurrentTheme();
    if (!theme) theme = std::make_shared<ThemeAssetCollection>(id);
    colors.emplace_back(std::move(theme), ThemeTextColor(id, role));
  }
  return ThemedText::Add(label, colors);
}
