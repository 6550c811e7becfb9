#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dolls/i_character_cosmetic_control.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class PartsCosmeticControl;

// A doll drawn by several parts (for example the body and clothes in one rig, the wings in
// another), so that a part's rig loads only when one of its categories is worn. Each
// category goes to the first part that lists it; poses, actions and reactions go to every
// part so that they move together. Screens dress it with SetItemDisplay or rebuild it with
// Setup.
class MultiCharacterCosmeticControl : public engine::Behaviour, public ICharacterCosmeticControl {
 public:
  struct CategoriesData {
    std::vector<CosmeticCategories> categories;
  };

  // Design time: the parts, and parallel to them the categories of each.
  std::vector<engine::Ref<PartsCosmeticControl>> partsCosmeticControls;
  std::vector<CategoriesData> partsCosmeticControlCategories;

  engine::GameObject* GetGameObject() override { return gameObject(); }
  void Setup(CharacterData& charData) override;
  CharacterData* GetCharacterData() override { return characterData; }
  // A stored callback the composite itself never raises; listeners go to the parts.
  const OnItemEquipDelegate& OnItemEquip() const override { return onItemEquip; }
  void SetOnItemEquip(OnItemEquipDelegate value) override { onItemEquip = std::move(value); }
  void AddItemEquipDelegate(OnItemEquipDelegate::Listener callback) override;
  void EquipItem(CosmeticCategories category, const CosmeticItemData* itemData, const EquipSlotSaveData* equipData,
                 bool isInit) override;
  void UpdateSkin() override;
  void SetItemDisplay(const engine::Object* sender, const CosmeticItemData& itemData) override;
  ICosmeticDisplay* GetCosmeticDisplay(CosmeticCategories category) override;
  void SetLayerOrder(int order) override;
  void OnItemColorPick(EquipSlotSaveData& equipSlot, engine::Color color, bool userPickedColor) override;
  void RefreshEquipItem() override;
  std::optional<CosmeticItemData> GetEquipItemData(CosmeticCategories category) override;
  void SkipEquipCategory(CosmeticCategories category) override;
  void ResetAllItems() override;
  void SetDefaultPoseInstantly() override;
  void PlayAnim(const std::string& id, bool loop) override;
  void PlayAnim(const std::string& anim, float playTime) override;
  void TintColor(engine::Color color) override;

  // The reset button: after the player confirms, the record goes back to a new doll's
  // outfit once, and every loaded part redraws.
  void OnResetButton();
  void ResetToDefaultItems();

  // The part that draws the category; null when none lists it.
  PartsCosmeticControl* OwnerOf(CosmeticCategories category) const;
  std::vector<PartsCosmeticControl*> Parts() const;

 private:
  CharacterData* characterData = nullptr;  // not owning: the screen's record
  OnItemEquipDelegate onItemEquip;
};
