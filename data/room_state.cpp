#include "data/room_state.h"

#include <memory>

#include "engine/core/application.h"
#include "engine/core/world_local.h"

namespace {

std::unique_ptr<RoomState>& DefaultRoom() {
  static engine::WorldLocal<std::unique_ptr<RoomState>> room;
  return room.Get();
}

}  // namespace

RoomState::RoomState() { GetEquipSlot(CosmeticCategories::background); }

RoomState::RoomState(int roomId) : RoomState() { id = roomId; }

EquipSlotSaveData& RoomState::GetEquipSlot(CosmeticCategories category) {
  const std::string key = std::to_string(static_cast<int>(category));
  if (EquipSlotSaveData* slot = equipSlots.Get(key)) return *slot;
  return equipSlots.insert_or_assign(key, EquipSlotSaveData(static_cast<int>(category)));
}

ShowroomDecorationData& RoomState::AddDecoration(int itemID) {
  ShowroomDecorationData decoration(itemID);
  // The size before the append is the new record's index: with three decorations placed, the
  // fourth gets layer 3.
  decoration.order_in_layer = static_cast<int>(decorationsInScene.size());
  return decorationsInScene.push_back(decoration);
}

std::filesystem::path RoomState::GetThumbnailFolder() { return engine::Application::persistentDataPath() / "RoomState"; }

RoomState& RoomState::GetDefaultRoom() {
  if (!DefaultRoom()) DefaultRoom() = std::make_unique<RoomState>(-1);
  return *DefaultRoom();
}

