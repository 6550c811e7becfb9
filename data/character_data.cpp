/*
 * Fills a new doll's slots and looks slots up, always by one form of key: the category number as
 * decimal text, so hat is "7".
 */
#include "data/character_data.h"

#include "data/const.h"

CharacterData::CharacterData() {
  for (const CategoryItemId& slot : Const::defaultSlotItemIDs) GetEquipSlot(slot.category).item_id = slot.itemId;
}

CharacterData::CharacterData(std::string dollId) : CharacterData() { id = std::move(dollId); }

EquipSlotSaveData& CharacterData::GetEquipSlot(CosmeticCategories category) {
  const std::string key = std::to_string(static_cast<int>(category));
  // An existing slot is returned untouched; without this check insert_or_assign would replace it
  // and lose the item it holds.
  if (EquipSlotSaveData* slot = equipSlots.Get(key)) return *slot;
  return equipSlots.insert_or_assign(key, EquipSlotSaveData(static_cast<int>(category)));
}

const EquipSlotSaveData* CharacterData::FindEquipSlot(CosmeticCategories category) const {
  return equipSlots.Get(std::to_string(static_cast<int>(category)));
}

std::string CharacterData::GetDisplayName() const {
  if (displayName && !displayName->empty()) return *displayName;
  return "Doll #" + id;
}
