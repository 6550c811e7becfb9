#pragma once

#include <optional>
#include <string>

#include "data/showroom_scene_data.h"

// The showroom hub's entry points. The hub screen itself is not in the game yet: until its
// scene "Showroom" is registered, opening it says so in the log and leaves the caller's
// screen where it is.
class ShowroomController {
 public:
  static constexpr const char* SHOWROOM_SCENE_NAME = "Showroom";

  using TabToFocus = ShowroomTab;
  using SceneData = ShowroomSceneData;

  // Through the transition scene under the loading overlay.
  static void LoadShowroom(SceneData data);
  // Replaces the main screen directly, with a new SceneData from `preScene`.
  static void LoadShowroom(const std::string& preScene);
  // The last data a load was asked with, kept for the checks of the screens that open the hub.
  static const std::optional<SceneData>& LastRequest();
};
