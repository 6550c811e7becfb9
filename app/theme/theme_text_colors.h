#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {
class Label;
}
class ThemedText;

// Where a text sits on the themed pictures of the "Setting" atlas; each theme gives each
// place a colour that reads well on its picture.
enum class ThemeTextRole {
  Title,     // on "setting_header"
  Body,      // on "setting_panel"
  Hint,      // secondary text on "setting_panel"
  OnAccent,  // on "language_on" and "toggle_on"
  Entry,     // on "language_off"
  OnButton,  // on "button_social"
};

// The colour of a role under a theme; an unknown theme answers the default theme's.
engine::Color ThemeTextColor(const std::string& themeName, ThemeTextRole role);

// Gives the label an entry per theme of the manager with that role's colour (position kept),
// and the current theme's colour at once.
ThemedText* AddThemeTextColors(engine::Label* label, ThemeTextRole role);
