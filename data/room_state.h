#pragma once

#include <filesystem>
#include <string>

#include "data/catalogue_enums.h"
#include "data/equip_slot_save_data.h"
#include "data/record_containers.h"
#include "data/showroom_placement.h"

// A saved room: its background (slot "50") and its placed decorations in layer order, the
// last in front.
class RoomState {
 public:
  int id = 0;  // -1 for the built-in default room and working copies
  RecordList<ShowroomCharacterData> charactersInScene;  // kept in the format; always empty
  RecordList<ShowroomDecorationData> decorationsInScene;
  OrderedMap<EquipSlotSaveData> equipSlots;

  // A new room always holds a background slot with nothing in it.
  RoomState();
  explicit RoomState(int roomId);

  // The slot of the category, added empty when missing: a read changes the record, and
  // the next save writes the new slot.
  EquipSlotSaveData& GetEquipSlot(CosmeticCategories category);
  // Appends a placement in front of the others and answers it; nothing is saved.
  ShowroomDecorationData& AddDecoration(int itemID);

  // "RoomState" in the persistent data folder.
  static std::filesystem::path GetThumbnailFolder();
  std::string GetScreenshotFilename() const { return std::to_string(id) + ".png"; }
  std::filesystem::path GetScreenshotPath() const { return GetThumbnailFolder() / GetScreenshotFilename(); }

  // The one built-in room (id -1), made on first use; changes to it last for the run and
  // are never saved.
  static RoomState& GetDefaultRoom();

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("id", self.id);
    visit("charactersInScene", self.charactersInScene);
    visit("decorationsInScene", self.decorationsInScene);
    visit("equipSlots", self.equipSlots);
  }
};
