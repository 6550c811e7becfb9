#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue_enums.h"
#include "data/cosmetic_item_data.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Object;
}  // namespace engine

class CharacterData;
class EquipSlotSaveData;
class ICosmeticDisplay;

// Raised each time a doll puts an item, or a category's empty-slot item, into a slot. A
// multicast callback held by value: copying it copies its listeners. A listener that points
// at a screen holds it by engine::Ref, since the doll may outlive it.
class OnItemEquipDelegate {
 public:
  using Listener = std::function<void(CosmeticCategories category, const CosmeticItemData& itemData)>;

  OnItemEquipDelegate& operator+=(Listener listener);
  // Listeners run in the order they were added; one that changes this delegate changes the
  // next run only.
  void Invoke(CosmeticCategories category, const CosmeticItemData& itemData) const;
  size_t size() const { return m_listeners.size(); }
  bool empty() const { return m_listeners.empty(); }

 private:
  std::vector<Listener> m_listeners;
};

// The one interface through which every screen shows and dresses a doll. A doll changes the
// record given to Setup in place and never saves it: the screen that owns the record does.
// All outfit rules live in SetItemDisplay.
//
// An operation an implementation does not support logs an error naming the implementation
// and the operation, and does nothing (answers none): see dolls/not_supported.h.
class ICharacterCosmeticControl {
 public:
  virtual ~ICharacterCosmeticControl() = default;

  virtual engine::GameObject* GetGameObject() = 0;
  // Builds the doll from the record, which must outlive the doll's use of it (saved dolls
  // live in the saved state; a screen's working copy lives in the screen).
  virtual void Setup(CharacterData& charData) = 0;
  // The record given to Setup; null before it.
  virtual CharacterData* GetCharacterData() = 0;
  virtual const OnItemEquipDelegate& OnItemEquip() const = 0;
  virtual void SetOnItemEquip(OnItemEquipDelegate value) = 0;
  virtual void AddItemEquipDelegate(OnItemEquipDelegate::Listener callback) = 0;
  // Puts one item (none: the category's empty-slot item) into one slot; does not redraw.
  // equipData is not used.
  virtual void EquipItem(CosmeticCategories category, const CosmeticItemData* itemData,
                         const EquipSlotSaveData* equipData, bool isInit) = 0;
  // Redraws the doll from the record.
  virtual void UpdateSkin() = 0;
  // The player chose an item: the outfit rules, then the item is put on and drawn. The
  // sender is not used.
  virtual void SetItemDisplay(const engine::Object* sender, const CosmeticItemData& itemData) = 0;
  virtual ICosmeticDisplay* GetCosmeticDisplay(CosmeticCategories category) = 0;
  virtual void SetLayerOrder(int order) = 0;
  // Stores a picked colour in the slot and shows it.
  virtual void OnItemColorPick(EquipSlotSaveData& equipSlot, engine::Color color, bool userPickedColor) = 0;
  virtual void RefreshEquipItem() = 0;
  // The catalogue row of the item in the record's slot of the category (the empty-slot
  // item's row when the slot holds one); none when the slot holds nothing.
  virtual std::optional<CosmeticItemData> GetEquipItemData(CosmeticCategories category) = 0;
  // The category keeps its item in the record but is no longer drawn (skin always is).
  virtual void SkipEquipCategory(CosmeticCategories category) = 0;
  // Empties every doll category (skin goes back to the base body); does not redraw.
  virtual void ResetAllItems() = 0;
  // Shows the rig's setup pose at once, as before a picture is taken.
  virtual void SetDefaultPoseInstantly() = 0;
  virtual void PlayAnim(const std::string& id, bool loop) = 0;
  // Plays an action once and freezes it `playTime` seconds after its start: a pose.
  virtual void PlayAnim(const std::string& anim, float playTime) = 0;
  virtual void TintColor(engine::Color color) = 0;
};
