#include "showroom/studio_records.h"

#include "data/const.h"
#include "data/sql_database_wrapper.h"

namespace Quillet_2::Studio {

StudioCharacterData::StudioCharacterData(std::string characterDataId) : ShowroomCharacterData(std::move(characterDataId)) {
  const int action = Const::CategoryToInt(CosmeticCategories::action);
  EquipSlotSaveData& actionSlot = studioEquipSlot.insert_or_assign(std::to_string(action), EquipSlotSaveData(action));
  const int emptyAction = Const::EmptySlotItemID(CosmeticCategories::action);
  if (auto item = SQLDatabaseWrapper::GetCosmeticItemData(emptyAction)) {
    actionSlot.SetEquipItem(*item);
  } else {
    actionSlot.item_id = emptyAction;
  }
  const int pose = Const::CategoryToInt(CosmeticCategories::pose);
  studioEquipSlot.insert_or_assign(std::to_string(pose), EquipSlotSaveData(pose));
}

StudioStateSnapShot StudioStateSnapShot::Init() {
  StudioStateSnapShot snapshot;
  snapshot.roomState = RoomState();
  return snapshot;
}

}  // namespace Quillet_2::Studio
