#pragma once

#include <optional>
#include <string>

#include "data/catalogue_enums.h"
#include "data/equip_slot_save_data.h"
#include "data/record_containers.h"

// A saved doll: its id, the name the player gave it, and one slot per dressed category keyed
// by the category number as decimal text.
class CharacterData {
 public:
  // The decimal number given at creation, "t" for the dress room's working copy, or a
  // friend key "f_<friend id>".
  std::string id;
  std::optional<std::string> displayName;  // null until the player names the doll
  OrderedMap<EquipSlotSaveData> equipSlots;

  // A new doll wearing the default items (skin, brows, eyes, back and front hair, lips,
  // top and trousers).
  CharacterData();
  explicit CharacterData(std::string id);

  // The slot of the category, added empty when missing; never null.
  EquipSlotSaveData& GetEquipSlot(CosmeticCategories category);
  // The slot when there is one; adds nothing.
  const EquipSlotSaveData* FindEquipSlot(CosmeticCategories category) const;
  // displayName, or "Doll #" and the id when it is null or empty.
  std::string GetDisplayName() const;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("id", self.id);
    visit("displayName", self.displayName);
    visit("equipSlots", self.equipSlots);
  }
};
