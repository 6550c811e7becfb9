#include "game/title/title_screen_look.h"

#include <memory>
#include <utility>

#include "app/theme/theme_colors.h"
#include "app/theme/theme_manager.h"
#include "app/ui_kit.h"
#include "dolls/i_character_cosmetic_control.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/title/first_doll.h"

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
  // Drawn in the theme's colours: shown as they are, not tinted.
  const auto atlas = engine::Resources::Load<engine::SpriteAtlas>("ThemedSpriteAtlases/" + appliedTheme + "/Title");
  if (!atlas) engine::Debug::LogWarning("TitleScreenLook: no title pictures for the theme " + appliedTheme);
  const std::pair<engine::Ref<engine::Image>*, const char*> pictures[] = {
      {&frame, "title_frame"}, {&ribbon, "title_ribbon"}, {&logotype, "title_logo"}, {&startFace, "button_start"}};
  for (const auto& [image, name] : pictures) {
    engine::Image* shown = image->Get();
    if (shown == nullptr || !atlas) continue;
    if (std::shared_ptr<engine::Sprite> sprite = atlas->GetSprite(name)) {
      shown->sprite = sprite;
      const engine::Sprite::Border& border = sprite->border;
      shown->type = border.left > 0 || border.right > 0 || border.top > 0 || border.bottom > 0 ? engine::Image::Type::Sliced
                                                                                             : engine::Image::Type::Simple;
    }
    shown->color = engine::Color::white();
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

void TitleMascot::Start() {
  DressAsFirstDoll(m_outfit);
  if (auto* doll = GetComponent<ICharacterCosmeticControl>()) doll->Setup(m_outfit);
}
