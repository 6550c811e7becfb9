#pragma once

#include <string>

#include "data/character_data.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Label;
class Slider;
}  // namespace engine

// Keeps the title screen in the pictures and colours of the current theme: the backdrop, and
// from the theme's atlas "Title" the frame, the ribbon, the drawn name and the Start button,
// which a theme changes together. The theme arrives with the remote configuration, usually
// while the title already shows, and the title sets it without refreshing themed items, so
// this follows the theme manager's current theme.
class TitleScreenLook : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> backdrop;
  engine::Ref<engine::Image> frame;
  engine::Ref<engine::Image> ribbon;
  engine::Ref<engine::Image> logotype;
  engine::Ref<engine::Image> startFace;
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

// The title's doll: the game's own doll from the rig on its object, dressed as every player's
// first doll once the catalogue answers (not while the title is being built). It keeps the
// record it wears: a doll shows the record it was set up with.
class TitleMascot : public engine::Behaviour {
 public:
  const CharacterData& outfit() const { return m_outfit; }

  void Start() override;

 private:
  CharacterData m_outfit{"title"};
};
