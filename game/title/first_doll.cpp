#include "game/title/first_doll.h"

#include <optional>
#include <string>

#include "data/catalogue_enums.h"
#include "data/character_data.h"
#include "data/cosmetic_item_data.h"
#include "data/sql_database_wrapper.h"
#include "engine/core/debug.h"
#include "engine/core/math.h"

namespace {

const engine::Color kHairColor{1.f, 231.f / 255.f, 197.f / 255.f, 1.f};

void Equip(CharacterData& doll, CosmeticCategories category, int itemId, const engine::Color* color = nullptr) {
  const std::optional<CosmeticItemData> item = SQLDatabaseWrapper::GetCosmeticItemData(itemId);
  if (!item) {
    engine::Debug::LogError("The first doll's item " + std::to_string(itemId) + " is not in the catalogue");
    return;
  }
  EquipSlotSaveData& slot = doll.GetEquipSlot(category);
  slot.SetEquipItem(*item);
  if (color != nullptr) slot.SetColor(*color, false);
}

}  // namespace

void DressAsFirstDoll(CharacterData& doll) {
  Equip(doll, CosmeticCategories::hair_f, 580, &kHairColor);
  Equip(doll, CosmeticCategories::hair_b, 324, &kHairColor);
  Equip(doll, CosmeticCategories::eyes, 536);
  Equip(doll, CosmeticCategories::lip, 153);
  Equip(doll, CosmeticCategories::brows, 524);
}
