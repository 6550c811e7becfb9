#include "app/theme/theme_colors.h"

#include <memory>
#include <utility>

#include "app/theme/theme_manager.h"
#include "app/theme/themed_text.h"
#include "app/ui_kit.h"

namespace {

using UiKit::Hex;
namespace Colors = UiKit::Colors;

const std::vector<ThemeColors> kThemes = {
    {.name = "default",
     .backdrop = Colors::Cream,
     .backdropDeep = Colors::Blush,
     .accent = Colors::Rose,
     .accentDeep = Colors::RoseDeep,
     .highlight = Colors::Butter,
     .text = Colors::Plum,
     .barTrack = Colors::Cloud,
     .title = Colors::OnAccent,
     .body = Colors::Plum,
     .hint = Colors::PlumSoft,
     .onAccent = Colors::OnAccent,
     .entry = Colors::Plum,
     .onButton = Colors::OnAccent},
    // Pumpkin and lilac on a night sky and deep plum cards.
    {.name = "halloween",
     .backdrop = Hex(0x3D2F57),
     .backdropDeep = Hex(0x54407A),
     .accent = Hex(0xFFA94D),
     .accentDeep = Hex(0xD97A1F),
     .highlight = Hex(0xC9B3FF),
     .text = Hex(0xFFF3E6),
     .barTrack = Hex(0xC9B3FF, 0.5f),
     .title = Colors::OnAccent,
     .body = Hex(0xFFF1E0),
     .hint = Hex(0xCDB6F2),
     .onAccent = Hex(0x3A1F4D),
     .entry = Hex(0xFFF1E0),
     .onButton = Colors::OnAccent},
    // Berry red, pine green and gold on snow.
    {.name = "christmas",
     .backdrop = Hex(0xF4FAFF),
     .backdropDeep = Hex(0xDCEFF7),
     .accent = Hex(0xE8596B),
     .accentDeep = Hex(0x3E9B72),
     .highlight = Hex(0xF2C45A),
     .text = Colors::Plum,
     .barTrack = Colors::Cloud,
     .title = Colors::OnAccent,
     .body = Hex(0x1F4D3A),
     .hint = Hex(0x4E7D68),
     .onAccent = Colors::OnAccent,
     .entry = Hex(0x1F4D3A),
     .onButton = Colors::OnAccent},
};

}  // namespace

engine::Color ThemeColors::Text(ThemeTextRole role) const {
  switch (role) {
    case ThemeTextRole::Title: return title;
    case ThemeTextRole::Body: return body;
    case ThemeTextRole::Hint: return hint;
    case ThemeTextRole::OnAccent: return onAccent;
    case ThemeTextRole::Entry: return entry;
    case ThemeTextRole::OnButton: return onButton;
  }
  return body;
}

const std::vector<ThemeColors>& GameThemes() { return kThemes; }

const ThemeColors& ThemeColorsOf(std::string_view themeName) {
  for (const ThemeColors& theme : kThemes)
    if (theme.name == themeName) return theme;
  return kThemes.front();
}

const ThemeColors& CurrentThemeColors() {
  ThemeManager* manager = ThemeManager::InstanceIfExists();
  if (manager == nullptr || !manager->CurrentTheme()) return kThemes.front();
  return ThemeColorsOf(manager->CurrentTheme()->name());
}

ThemedText* AddThemeTextColors(engine::Label* label, ThemeTextRole role) {
  // Entries match themes by name, so they need no theme asset (nor a manager, which a scene
  // being built may not have yet).
  std::vector<std::pair<std::shared_ptr<ThemeAssetCollection>, engine::Color>> colors;
  for (const ThemeColors& theme : kThemes)
    colors.emplace_back(std::make_shared<ThemeAssetCollection>(std::string(theme.name)), theme.Text(role));
  return ThemedText::Add(label, colors);
}
