#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Label;
}
class ThemedText;

// Where a text sits on a theme's pictures; each theme gives each place a colour that reads
// well on its picture (the settings card's atlas "Setting" is drawn to these).
enum class ThemeTextRole {
  Title,     // on the header band ("setting_header")
  Body,      // on the card ("setting_panel")
  Hint,      // secondary text on the card
  OnAccent,  // on the accent pills ("language_on", "toggle_on")
  Entry,     // on the plain pills ("language_off")
  OnButton,  // on the theme's buttons ("button_social")
};

// The colours of one theme of the interface. The one table of them is the game's list of
// themes: the theme manager knows these ids, and themed screens get one variant each.
struct ThemeColors {
  std::string_view name;
  engine::Color backdrop;      // full-screen backgrounds (title, loading overlays)
  engine::Color backdropDeep;  // the second colour of backdrop patterns
  engine::Color accent;        // header bands, bar fills, titles on backdrops
  engine::Color accentDeep;    // lips, outlines of accent shapes
  engine::Color highlight;     // small decorations: stars, lights
  engine::Color text;          // text drawn straight on the backdrop
  engine::Color barTrack;      // a progress bar's track on the backdrop
  engine::Color title, body, hint, onAccent, entry, onButton;  // text on the theme's pictures

  engine::Color Text(ThemeTextRole role) const;
};

// "default" first, then "halloween" and "christmas".
const std::vector<ThemeColors>& GameThemes();
// The colours of a theme; an unknown name answers the default theme's.
const ThemeColors& ThemeColorsOf(std::string_view themeName);
// The colours of the theme manager's current theme (the default one before it exists).
const ThemeColors& CurrentThemeColors();

// Gives the label an entry per theme of the manager with that role's colour (position kept),
// and the current theme's colour at once.
ThemedText* AddThemeTextColors(engine::Label* label, ThemeTextRole role);
