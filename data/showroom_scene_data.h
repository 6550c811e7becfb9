#pragma once

#include <optional>
#include <string>

#include "data/character_data.h"

// The hub's tabs; the number is the tab's index in its tab menu.
enum class ShowroomTab { Character = 0, Room = 1, Friend = 2 };

// What the hub is opened with (the payload of Scenes::Showroom). It lives with the saved
// records so that every screen that returns to the hub can fill it.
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
