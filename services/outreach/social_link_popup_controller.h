#pragma once

#include <string>

#include "app/view/controller.h"

// The popup "SocialLinkPopup": the game's fan page and community chat. Its buttons carry
// all of its behaviour.
class SocialLinkPopupController : public Zel::View::Controller {
 public:
  static constexpr const char* SOCIALLINKPOPUP_SCENE_NAME = "SocialLinkPopup";

  std::string SceneName() const override { return SOCIALLINKPOPUP_SCENE_NAME; }
};

namespace SocialLinkPopupScene {
// Builds the "SocialLinkPopup" scene.
void Build();
}  // namespace SocialLinkPopupScene
