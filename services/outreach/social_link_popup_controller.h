#pragma once

#include "app/view/screen.h"

namespace engine {
class World;
}

// The popup "SocialLinkPopup": the game's fan page and community chat. Its buttons carry
// all of its behaviour.
class SocialLinkPopupController : public Zel::View::Screen<Scenes::SocialLinkPopup> {
 public:
  static constexpr const char* SOCIALLINKPOPUP_SCENE_NAME = Scenes::SocialLinkPopup::name;
};

// Registers the scene "SocialLinkPopup".
void RegisterSocialLinkPopupScene(engine::World& world);
