#include "game/title/title_screen_look.h"

#include <memory>

#include "app/theme/theme_colors.h"
#include "app/theme/theme_manager.h"
#include "app/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace {

// Only the three themes of the game have a backdrop; anything else looks like "default".
std::string KnownTheme(const std::string& name) {
  return name == "halloween" || name == "christmas" ? name : "default";
}

}  // namespace

std::string TitleScreenLook::CurrentThemeName() {
  ThemeManager* manager = ThemeManager::InstanceIfExists();
  if (manager == nullptr || !manager->CurrentTheme()) return "default";
  return KnownTheme(manager->CurrentTheme()->name());
}

void TitleScreenLook::Awake() { Apply(CurrentThemeName()); }

void TitleScreenLook::Update() {
  const std::string name = CurrentThemeName();
  if (name != appliedTheme) Apply(name);
}

void TitleScreenLook::Apply(const std::string& themeName) {
  appliedTheme = KnownTheme(themeName);
  const ThemeColors& palette = ThemeColorsOf(appliedTheme);
  const bool night = appliedTheme == "halloween";
  if (engine::Image* image = backdrop.Get()) {
    image->sprite = engine::Resources::Load<engine::Sprite>("LoadingScreen/backdrop_" + appliedTheme);
    image->color = image->sprite ? engine::Color::white() : palette.backdrop;
  }
  if (engine::Image* image = ribbon.Get()) image->color = palette.accent;
  if (engine::Label* label = gameName.Get()) label->color = UiKit::Colors::OnAccent;
  if (engine::Label* label = gameNameShadow.Get()) {
    // A darker shade of the ribbon itself: the theme's deep accent can be another hue.
    label->color = {palette.accent.r * 0.6f, palette.accent.g * 0.6f, palette.accent.b * 0.6f, 0.6f};
  }
  if (engine::Label* label = subtitle.Get()) label->color = night ? palette.text : palette.accentDeep;
  if (engine::Label* label = caption.Get()) label->color = palette.text;
  if (engine::Label* label = hint.Get()) {
    label->color = palette.text;
    label->color.a = 0.8f;
  }
  if (engine::Slider* slider = bar.Get()) {
    if (auto* track = slider->GetComponent<engine::Image>())
      track->color = palette.barTrack;
    if (engine::RectTransform* fill = slider->fillRect())
      if (auto* image = fill->gameObject()->GetComponent<engine::Image>()) image->color = palette.accent;
  }
}
