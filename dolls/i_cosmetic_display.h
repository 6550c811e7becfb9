#pragma once

#include "engine/core/math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

class CosmeticItemData;
class EquipSlotSaveData;

// A drawable for one item that is not part of a doll's rig: room backgrounds and
// decorations, background effects, and the small add-ons some items carry. It shows one
// catalogue item at a time at the item's position and layer, in the slot's colour or the
// item's own. An operation a display does not support logs an error naming it and does
// nothing.
class ICosmeticDisplay {
 public:
  virtual ~ICosmeticDisplay() = default;

  virtual engine::SpriteRenderer* GetSpriteRenderer() = 0;
  // The item shown; null before the first Setup.
  virtual const CosmeticItemData* GetCosmeticItemData() const = 0;
  // Shows the item. isInit: filled from saved data at screen start (no change effect, and
  // the slot colour is left alone); otherwise the player changed it. The slot may be null.
  virtual void Setup(const CosmeticItemData* data, EquipSlotSaveData* customSaveData, bool isInit) = 0;
  virtual void SetDefault() = 0;
  virtual void SetSortingOrder(int order) = 0;
  // A layer step: the sorting order moves by 100 for each.
  virtual void SetAdditionSortingOrder(int order) = 0;
  virtual void SetColor(engine::Color color) = 0;
  // Design tool: writes the shown position back to the catalogue.
  virtual void SaveData() = 0;
  virtual engine::GameObject* GetGameObject() = 0;
};
