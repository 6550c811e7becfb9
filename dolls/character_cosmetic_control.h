#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dolls/i_character_cosmetic_control.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class ParticleSystem;
class Skeleton;
class SkeletonGraphic;
class SkeletonInstance;
class SkeletonRenderer;
}  // namespace engine

class CategoryBoneReference;
class CharacterAnimControl;

// A doll drawn by one rig: every body item is a skin of the rig, and the doll's look is the
// merge of its worn items' skins over an empty skin named after the base body. Skin and hair
// colours tint a few slots. It only dresses and shows: poses and actions need a split or
// composite doll.
class CharacterCosmeticControl : public engine::Behaviour, public ICharacterCosmeticControl {
 public:
  // Design time. When both rigs are set the UI graphic is the one used.
  engine::Ref<engine::SkeletonRenderer> skeletonAnimation;
  engine::Ref<engine::SkeletonGraphic> skeletonGraphic;
  engine::Ref<CharacterAnimControl> characterAnim;  // may be absent: nothing is animated
  std::vector<std::string> bodyColorSlotsNames;
  std::vector<std::string> hairBackColorSlotsNames = {"hair_skin_b", "hair_skin_b_l", "hair_skin_b_r"};
  engine::Ref<engine::ParticleSystem> effectOnChange;  // optional: plays where an item is put on
  engine::Ref<CategoryBoneReference> boneReference;
  // Categories not drawn; only grows.
  std::vector<CosmeticCategories> skipCategories;

  engine::GameObject* GetGameObject() override { return gameObject(); }
  void Setup(CharacterData& charData) override;
  CharacterData* GetCharacterData() override { return characterData; }
  const OnItemEquipDelegate& OnItemEquip() const override { return onItemEquip; }
  void SetOnItemEquip(OnItemEquipDelegate value) override { onItemEquip = std::move(value); }
  void AddItemEquipDelegate(OnItemEquipDelegate::Listener callback) override { onItemEquip += std::move(callback); }
  void EquipItem(CosmeticCategories category, const CosmeticItemData* itemData, const EquipSlotSaveData* equipData,
                 bool isInit) override;
  void UpdateSkin() override;
  void SetItemDisplay(const engine::Object* sender, const CosmeticItemData& itemData) override;
  ICosmeticDisplay* GetCosmeticDisplay(CosmeticCategories category) override;
  void SetLayerOrder(int order) override;
  void OnItemColorPick(EquipSlotSaveData& equipSlot, engine::Color color, bool userPickedColor) override;
  void RefreshEquipItem() override;
  std::optional<CosmeticItemData> GetEquipItemData(CosmeticCategories category) override;
  void SkipEquipCategory(CosmeticCategories category) override { skipCategories.push_back(category); }
  void ResetAllItems() override;
  void SetDefaultPoseInstantly() override;
  void PlayAnim(const std::string& id, bool loop) override;
  void PlayAnim(const std::string& anim, float playTime) override;
  void TintColor(engine::Color color) override;

  // The reset button: after the player confirms, the doll goes back to a new doll's outfit.
  void OnResetButton();
  // Puts the category's default item on (a new doll's tshirt or pants).
  void EquipDefaultItem(CosmeticCategories category);
  // Every doll category emptied, then a new doll's default items put on; does not redraw.
  void ResetToDefaultItems();

  // The rig in use: the UI graphic when set, else the world rig; null when none.
  engine::SkeletonInstance* Rig() const;

 protected:
  virtual const char* ImplementationName() const { return "CharacterCosmeticControl"; }
  // What this doll draws and colours; a part draws its own categories only.
  virtual bool DrawsCategory(CosmeticCategories category) const;
  // A part leaves reactions to its composite.
  virtual bool PlaysReactionOnEquip() const { return true; }
  // Called before an item's skin is added.
  virtual void PrepareItemSkin(const CosmeticItemData& itemData) { (void)itemData; }
  // EquipItem's first steps: the item (none: the category's empty-slot item) into the
  // record's slot, and the listeners told. Answers the item put in; none when the category
  // has no empty-slot item to put.
  std::optional<CosmeticItemData> PutIntoSlot(CosmeticCategories category, const CosmeticItemData* itemData);
  // Setup's equip step over `categories`, in their order.
  void EquipFromRecord(const std::vector<CosmeticCategories>& categories);
  void ResolveColorSlots();
  // Sets the colour on the rig slots of the category.
  void ApplyCategoryColor(CosmeticCategories category, engine::Color color);
  bool HasRecord(const char* operation) const;

  CharacterData* characterData = nullptr;  // not owning: the screen's record
  OnItemEquipDelegate onItemEquip;

 private:
  void ClearCategory(CosmeticCategories category) { EquipItem(category, nullptr, nullptr, true); }
  bool DressIsWorn() const;
  void ApplyCategoryRules(const CosmeticItemData& item);
  void PlayChangeEffect(const CosmeticItemData& item);

  std::vector<int> m_bodyColorSlots;  // slot indices of the current rig
  std::vector<int> m_hairBackColorSlots;
};
