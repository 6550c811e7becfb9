#pragma once

#include <optional>
#include <string>

#include "data/character_data.h"
#include "data/equip_slot_save_data.h"
#include "data/record_containers.h"
#include "data/room_state.h"
#include "data/showroom_placement.h"

namespace Quillet_2::Studio {

// A doll on the studio stage: where it stands, and the action or pose it plays.
class StudioCharacterData : public ShowroomCharacterData {
 public:
  std::optional<std::string> pose;  // never set; stored as null
  // Exactly the keys "44" (action) and "42" (pose); the studio keeps one of the two with an
  // item file name.
  OrderedMap<EquipSlotSaveData> studioEquipSlot;

  StudioCharacterData() = default;
  // A doll playing nothing: the action category's empty-slot item, and an empty pose slot.
  explicit StudioCharacterData(std::string characterDataId);

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    ShowroomCharacterData::Fields(self, visit);
    visit("pose", self.pose);
    visit("studioEquipSlot", self.studioEquipSlot);
  }
};

// A doll in an album photo, with its saved record as it was then, so that the photo keeps
// the doll's look.
class StudioCharacterDataSnapShot : public StudioCharacterData {
 public:
  CharacterData characterData;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    StudioCharacterData::Fields(self, visit);
    visit("characterData", self.characterData);
  }
};

// The studio scene being edited: its room (-1: none) and its dolls, back to front.
class StudioState {
 public:
  int roomID = -1;
  RecordList<StudioCharacterData> allCharacters;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("roomID", self.roomID);
    visit("allCharacters", self.allCharacters);
  }
};

// One album entry: a working copy of the scene's room (none without one), the photo's file
// in the studio folder, and the dolls as they were.
class StudioStateSnapShot {
 public:
  std::optional<RoomState> roomState;
  std::string fileName;
  RecordList<StudioCharacterDataSnapShot> allCharacters;

  // An empty frame of a slide show: an empty room, no dolls, no file.
  static StudioStateSnapShot Init();

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("roomState", self.roomState);
    visit("fileName", self.fileName);
    visit("allCharacters", self.allCharacters);
  }
};

}  // namespace Quillet_2::Studio
