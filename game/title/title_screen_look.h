#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Label;
class Slider;
}  // namespace engine

// Keeps the title screen in the colours of the current theme. The theme arrives with the
// remote configuration, usually while the title already shows, and the title sets it
// without refreshing themed items, so this follows the theme manager's current theme.
class TitleScreenLook : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> backdrop;
  engine::Ref<engine::Image> ribbon;
  engine::Ref<engine::Label> gameName;
  engine::Ref<engine::Label> gameNameShadow;
  engine::Ref<engine::Label> subtitle;
  engine::Ref<engine::Label> caption;
  engine::Ref<engine::Label> hint;
  engine::Ref<engine::Slider> bar;

  // The theme last applied; empty before the first frame.
  const std::string& AppliedTheme() const { return appliedTheme; }
  void Apply(const std::string& themeName);

  void Awake() override;
  void Update() override;

 private:
  static std::string CurrentThemeName();

  std::string appliedTheme;
};
