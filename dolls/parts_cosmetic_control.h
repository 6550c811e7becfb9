#pragma once

#include <string>
#include <vector>

#include "dolls/character_cosmetic_control.h"

// One part of a split doll: it draws only its own categories, and loads its rig asset on
// first use ("SpineAssets/<rigAssetName>"; empty: the rig already on the object). It plays
// poses and actions, and leaves the reaction after dressing to its composite. Used on its
// own, its rig must be on the object at design time.
class PartsCosmeticControl : public CharacterCosmeticControl {
 public:
  // Given by the composite, or set at design time for a part used on its own.
  std::vector<CosmeticCategories> supportedCategories;
  std::string rigAssetName;

  // The sorting order the world rig had when the part was created: later layer orders are
  // added to it.
  int initialOrderInLayer() const { return m_initialOrderInLayer; }
  bool initialized() const { return m_initialized; }

  void EquipItem(CosmeticCategories category, const CosmeticItemData* itemData, const EquipSlotSaveData* equipData,
                 bool isInit) override;
  // Loads the part first, so that a pose or action chosen before it loaded plays on it too.
  void SetItemDisplay(const engine::Object* sender, const CosmeticItemData& itemData) override;
  void SetLayerOrder(int order) override;
  void RefreshEquipItem() override { Initialize(true); }
  std::optional<CosmeticItemData> GetEquipItemData(CosmeticCategories category) override;
  void SetDefaultPoseInstantly() override;
  void PlayAnim(const std::string& id, bool loop) override;
  void PlayAnim(const std::string& anim, float playTime) override;
  // A reaction: the animation once, then the idle; nothing before the part has loaded.
  void PlayAnim(const std::string& id);
  void TintColor(engine::Color color) override;

  // Loads the rig on the first call; with `loadSkinFromCharacterData` it then equips and
  // draws its categories from the record.
  void Initialize(bool loadSkinFromCharacterData);
  // Setup over the part's own categories, with the rig as it is.
  void LoadSkinFromCurrentCharacterData();
  bool CanSupportCategory(CosmeticCategories category) const;
  void SetupCategory(CharacterData& record, std::vector<CosmeticCategories> categories);
  // Puts an item into the record's slot and tells the listeners, without loading the rig
  // or drawing: how a composite resets categories of parts that are not loaded.
  void EquipIntoRecord(CosmeticCategories category, const CosmeticItemData* itemData);

  void Awake() override;

 protected:
  const char* ImplementationName() const override { return "PartsCosmeticControl"; }
  bool DrawsCategory(CosmeticCategories category) const override;
  bool PlaysReactionOnEquip() const override { return false; }
  void PrepareItemSkin(const CosmeticItemData& itemData) override;

 private:
  void LoadRig();

  int m_initialOrderInLayer = 0;
  bool m_initialized = false;
};
