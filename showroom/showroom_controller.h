#pragma once

#include <optional>
#include <string>

#include "data/character_data.h"

// The hub's tabs; the number is the tab's index in its tab menu.
enum class ShowroomTab { Character = 0, Room = 1, Friend = 2 };

// What the hub is opened with (the payload of Scenes::Showroom).
struct ShowroomSceneData {
  ShowroomSceneData() = default;
  explicit ShowroomSceneData(ShowroomTab tab) : tabToFocus(tab) {}

  // A doll to put on the stage if it is not there yet.
  std::optional<CharacterData> createdCharacter;
  ShowroomTab tabToFocus = ShowroomTab::Character;
  // The scene the player comes from.
  std::string preScene;
  bool playStudioButtonFx = false;
};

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
