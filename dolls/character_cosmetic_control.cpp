#include "dolls/character_cosmetic_control.h"

#include <algorithm>

#include "app/localization/localization_controller.h"
#include "app/popup/popup_controller.h"
#include "app/popup/popup_data.h"
#include "app/view/manager.h"
#include "data/character_data.h"
#include "data/const.h"
#include "data/sql_database_wrapper.h"
#include "dolls/category_bone_reference.h"
#include "dolls/character_anim_control.h"
#include "dolls/not_supported.h"
#include "dolls/doll_skins.h"
#include "dolls/pose_data.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/skeletal/skeleton.h"
#include "engine/skeletal/skeleton_graphic.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "services/firebase/firebase_manager.h"

namespace {

bool IsDollCategory(CosmeticCategories category) {
  return std::find(Const::AvailableCategoriesInGame.begin(), Const::AvailableCategoriesInGame.end(), category) !=
         Const::AvailableCategoriesInGame.end();
}

void SetSlotColors(engine::Skeleton& skeleton, const std::vector<int>& slots, engine::Color color) {
  for (int index : slots) {
    if (index >= 0 && index < static_cast<int>(skeleton.slots().size())) skeleton.slots()[static_cast<size_t>(index)].color = color;
  }
}

}  // namespace

engine::SkeletonInstance* CharacterCosmeticControl::Rig() const {
  if (engine::SkeletonGraphic* graphic = skeletonGraphic.Get()) return graphic;
  return skeletonAnimation.Get();
}

bool CharacterCosmeticControl::DrawsCategory(CosmeticCategories category) const { return IsDollCategory(category); }

bool CharacterCosmeticControl::HasRecord(const char* operation) const {
  if (characterData != nullptr) return true;
  engine::Debug::LogError(std::string(ImplementationName()) + "." + operation + " before Setup: the doll has no record");
  return false;
}

void CharacterCosmeticControl::ResolveColorSlots() {
  m_bodyColorSlots.clear();
  m_hairBackColorSlots.clear();
  engine::SkeletonInstance* rig = Rig();
  if (rig == nullptr || rig->skeletonData() == nullptr) return;
  const engine::SkeletonData& data = *rig->skeletonData();
  for (const auto& name : bodyColorSlotsNames) {
    if (int index = data.FindSlotIndex(name); index >= 0) m_bodyColorSlots.push_back(index);
  }
  for (const auto& name : hairBackColorSlotsNames) {
    if (int index = data.FindSlotIndex(name); index >= 0) m_hairBackColorSlots.push_back(index);
  }
}

void CharacterCosmeticControl::Setup(CharacterData& charData) {
  characterData = &charData;
  ResolveColorSlots();
  EquipFromRecord({Const::AvailableCategoriesInGame.begin(), Const::AvailableCategoriesInGame.end()});
  UpdateSkin();
  if (CharacterAnimControl* anim = characterAnim.Get()) anim->PlayAnim(anim->idleAnim, true);
}

void CharacterCosmeticControl::EquipFromRecord(const std::vector<CosmeticCategories>& categories) {
  for (CosmeticCategories category : categories) {
    EquipSlotSaveData& slot = characterData->GetEquipSlot(category);
    std::optional<CosmeticItemData> item;
    if (slot.item_id <= 0) {
      if (category == CosmeticCategories::skin) item = SQLDatabaseWrapper::GetCosmeticItemData(Const::DEFAULT_DOLL_BODY_ID);
    } else {
      item = SQLDatabaseWrapper::GetCosmeticItemData(slot.item_id);
      if (!item) {
        engine::Debug::LogException("Error loading character #" + characterData->id + ": Cosmetic Data " +
                                    std::to_string(slot.item_id) + "-" + slot.item_filename.value_or("") + " not found.");
        continue;
      }
    }
    EquipItem(category, item ? &*item : nullptr, nullptr, true);
  }
}

std::optional<CosmeticItemData> CharacterCosmeticControl::PutIntoSlot(CosmeticCategories category,
                                                                        const CosmeticItemData* itemData) {
  if (!HasRecord("EquipItem")) return std::nullopt;
  EquipSlotSaveData& slot = characterData->GetEquipSlot(category);
  std::optional<CosmeticItemData> item;
  if (itemData != nullptr) {
    item = *itemData;  // a listener may replace what itemData points at
  } else {
    int emptyId = Const::EmptySlotItemID(category);
    if (emptyId < 0) return std::nullopt;
    item = SQLDatabaseWrapper::GetCosmeticItemData(emptyId);
    if (!item) return std::nullopt;
  }
  slot.SetEquipItem(*item);
  onItemEquip.Invoke(category, *item);
  return item;
}

void CharacterCosmeticControl::EquipItem(CosmeticCategories category, const CosmeticItemData* itemData,
                                         const EquipSlotSaveData* /*equipData*/, bool isInit) {
  std::optional<CosmeticItemData> item = PutIntoSlot(category, itemData);
  if (!item) return;
  CosmeticCategories itemCategory = item->GetItemCategory();
  if (itemCategory != CosmeticCategories::action && itemCategory != CosmeticCategories::pose && PlaysReactionOnEquip()) {
    if (CharacterAnimControl* anim = characterAnim.Get()) anim->PlayRandomAnim();
  }
  if (!isInit && !CosmeticItemData::IsEmptySlot(item->id)) PlayChangeEffect(*item);
}

void CharacterCosmeticControl::PlayChangeEffect(const CosmeticItemData& item) {
  engine::ParticleSystem* effect = effectOnChange.Get();
  CategoryBoneReference* bones = boneReference.Get();
  if (effect == nullptr) return;
  if (bones != nullptr) {
    if (auto position = bones->GetBoneTransform(item.GetItemCategory())) effect->transform()->SetPosition(*position);
  }
  effect->Play();
}

void CharacterCosmeticControl::UpdateSkin() {
  if (!HasRecord("UpdateSkin")) return;
  engine::SkeletonInstance* rig = Rig();
  if (rig == nullptr || rig->skeleton() == nullptr) return;
  engine::Skeleton& skeleton = *rig->skeleton();
  const engine::SkeletonData& data = skeleton.data();

  engine::Skin outfit(Const::BASE_SKIN());
  // The items of the three tinted categories, kept for the colour step.
  std::optional<CosmeticItemData> tinted[3];
  auto tintIndex = [](CosmeticCategories category) {
    switch (category) {
      case CosmeticCategories::skin: return 0;
      case CosmeticCategories::hair_f: return 1;
      case CosmeticCategories::hair_b: return 2;
      default: return -1;
    }
  };
  for (CosmeticCategories category : Const::AvailableCategoriesInGame) {
    if (!DrawsCategory(category)) continue;
    const EquipSlotSaveData* slot = characterData->FindEquipSlot(category);
    if (slot == nullptr) continue;
    bool isSkin = category == CosmeticCategories::skin;
    if (slot->HasItem()) {
      bool skipped = std::find(skipCategories.begin(), skipCategories.end(), category) != skipCategories.end();
      if (skipped && !isSkin) continue;
    } else if (!isSkin) {
      continue;
    }
    auto item = SQLDatabaseWrapper::GetCosmeticItemData(slot->item_id);
    if (!item) continue;
    PrepareItemSkin(*item);
    if (const engine::Skin* skin = data.FindSkin(DollSkinName(*item))) outfit.AddSkin(*skin);
    if (int index = tintIndex(category); index >= 0) tinted[index] = std::move(item);
  }
  skeleton.SetSkin(outfit);
  skeleton.SetSlotsToSetupPose();

  for (const auto& [key, slot] : characterData->equipSlots) {
    CosmeticCategories category = Const::IntToCategory(slot.id);
    int index = tintIndex(category);
    if (index < 0 || !DrawsCategory(category) || !slot.HasItem()) continue;
    // A slot whose key and category disagree is not what the draw step read.
    if (!tinted[index] || tinted[index]->id != slot.item_id) continue;
    if (slot.HasCustomColor()) {
      ApplyCategoryColor(category, slot.GetColor());
    } else if (tinted[index]->HasCustomColor()) {
      ApplyCategoryColor(category, tinted[index]->GetColor());
    }
  }
}

void CharacterCosmeticControl::ApplyCategoryColor(CosmeticCategories category, engine::Color color) {
  engine::SkeletonInstance* rig = Rig();
  if (rig == nullptr || rig->skeleton() == nullptr) return;
  engine::Skeleton& skeleton = *rig->skeleton();
  switch (category) {
    case CosmeticCategories::skin: SetSlotColors(skeleton, m_bodyColorSlots, color); break;
    case CosmeticCategories::hair_f:
      if (int index = skeleton.data().FindSlotIndex(Const::HAIR_F_SLOT); index >= 0) SetSlotColors(skeleton, {index}, color);
      break;
    case CosmeticCategories::hair_b: SetSlotColors(skeleton, m_hairBackColorSlots, color); break;
    default: break;
  }
}

bool CharacterCosmeticControl::DressIsWorn() const {
  const EquipSlotSaveData* dress = characterData->FindEquipSlot(CosmeticCategories::dress);
  return dress != nullptr && dress->HasItem();
}

void CharacterCosmeticControl::EquipDefaultItem(CosmeticCategories category) {
  auto item = SQLDatabaseWrapper::GetCosmeticItemData(Const::DefaultSlotItemID(category));
  EquipItem(category, item ? &*item : nullptr, nullptr, false);
}

void CharacterCosmeticControl::SetItemDisplay(const engine::Object* /*sender*/, const CosmeticItemData& itemData) {
  if (!HasRecord("SetItemDisplay")) return;
  CosmeticItemData item = itemData;
  if (CosmeticItemData::IsEmptySlot(item.id)) {
    CosmeticCategories category = item.GetItemCategory();
    if (category == CosmeticCategories::dress) {
      EquipDefaultItem(CosmeticCategories::tshirt);
      EquipDefaultItem(CosmeticCategories::pants);
    } else if (int defaultId = Const::DefaultSlotItemID(category); defaultId >= 0) {
      auto defaultItem = SQLDatabaseWrapper::GetCosmeticItemData(defaultId);
      if (!defaultItem) return;
      item = std::move(*defaultItem);
    }
  }
  ApplyCategoryRules(item);
  EquipItem(item.GetItemCategory(), &item, nullptr, false);
  UpdateSkin();
}

void CharacterCosmeticControl::ApplyCategoryRules(const CosmeticItemData& item) {
  using C = CosmeticCategories;
  const bool empty = CosmeticItemData::IsEmptySlot(item.id);
  switch (item.GetItemCategory()) {
    case C::face_deco:
      if (empty) {
        for (C category : Const::faceDecoSubcategories) {
          ClearCategory(category);
          characterData->GetEquipSlot(category).Unequip();
        }
      }
      break;
    case C::emotion:
      ClearCategory(C::brows);
      ClearCategory(C::lip);
      ClearCategory(C::eyes);
      break;
    case C::tshirt:
      if (DressIsWorn()) {
        ClearCategory(C::dress);
        EquipDefaultItem(C::pants);
      }
      break;
    case C::pants:
    case C::skirt:
      if (item.GetItemCategory() == C::pants) {
        ClearCategory(C::skirt);
      } else if (empty) {
        EquipDefaultItem(C::pants);
      } else {
        ClearCategory(C::pants);
      }
      if (DressIsWorn()) {
        ClearCategory(C::dress);
        EquipDefaultItem(C::tshirt);
      }
      break;
    case C::dress:
      if (!empty) {
        ClearCategory(C::tshirt);
        ClearCategory(C::pants);
        ClearCategory(C::skirt);
      }
      break;
    case C::pose:
      if (const PoseData* pose = PoseTable::GetPoseDataByName(item.filename)) {
        if (CharacterAnimControl* anim = characterAnim.Get()) anim->PlayAnim(pose->ActionRefName(), pose->TimePause());
      }
      break;
    case C::action:
      if (CharacterAnimControl* anim = characterAnim.Get()) anim->PlayAnim(item.filename, true);
      break;
    default: break;
  }
}

ICosmeticDisplay* CharacterCosmeticControl::GetCosmeticDisplay(CosmeticCategories category) {
  engine::Debug::LogError(CategoryName(category) + " display object is null");
  return nullptr;
}

void CharacterCosmeticControl::SetLayerOrder(int order) {
  if (engine::SkeletonRenderer* rig = skeletonAnimation.Get(); rig != nullptr && skeletonGraphic.Get() == nullptr)
    rig->sortingOrder = order;
}

void CharacterCosmeticControl::OnItemColorPick(EquipSlotSaveData& equipSlot, engine::Color color, bool userPickedColor) {
  equipSlot.SetColor(color, userPickedColor);
  CosmeticCategories category = Const::IntToCategory(equipSlot.id);
  if (DrawsCategory(category)) ApplyCategoryColor(category, color);
  if (category == CosmeticCategories::hair_f && characterData != nullptr) {
    characterData->GetEquipSlot(CosmeticCategories::hair_b).SetColor(color, userPickedColor);
    if (DrawsCategory(CosmeticCategories::hair_b)) ApplyCategoryColor(CosmeticCategories::hair_b, color);
  }
}

void CharacterCosmeticControl::RefreshEquipItem() {
  if (HasRecord("RefreshEquipItem")) Setup(*characterData);
}

std::optional<CosmeticItemData> CharacterCosmeticControl::GetEquipItemData(CosmeticCategories category) {
  if (characterData == nullptr) return std::nullopt;
  const EquipSlotSaveData* slot = characterData->FindEquipSlot(category);
  if (slot == nullptr || slot->item_id < 0) return std::nullopt;
  return SQLDatabaseWrapper::GetCosmeticItemData(slot->item_id);
}

void CharacterCosmeticControl::ResetAllItems() {
  auto body = SQLDatabaseWrapper::GetCosmeticItemData(Const::DEFAULT_DOLL_BODY_ID);
  for (CosmeticCategories category : Const::AvailableCategoriesInGame) {
    const CosmeticItemData* item = category == CosmeticCategories::skin && body ? &*body : nullptr;
    EquipItem(category, item, nullptr, true);
  }
}

void CharacterCosmeticControl::ResetToDefaultItems() {
  ResetAllItems();
  for (const CategoryItemId& entry : Const::defaultSlotItemIDs) {
    if (auto item = SQLDatabaseWrapper::GetCosmeticItemData(entry.itemId)) EquipItem(entry.category, &*item, nullptr, true);
  }
}

void CharacterCosmeticControl::OnResetButton() {
  FirebaseManager::LogEvent("DressRoom_Btn_Reset_Click");
  engine::Ref<CharacterCosmeticControl> self(this);
  PopupData popup(PopupType::YES_NO, LocalizationController::Localize("NOTICE"),
                  LocalizationController::Localize("DOLL_RESET_CONFIRM"), [self] {
                    CharacterCosmeticControl* doll = self.Get();
                    if (doll == nullptr || doll->characterData == nullptr) return;
                    doll->ResetToDefaultItems();
                    doll->UpdateSkin();
                  });
  Zel::View::Manager::Add(PopupController::POPUP_SCENE_NAME, std::move(popup));
}

void CharacterCosmeticControl::SetDefaultPoseInstantly() { ReportNotSupported(ImplementationName(), "SetDefaultPoseInstantly"); }

void CharacterCosmeticControl::PlayAnim(const std::string& /*id*/, bool /*loop*/) {
  ReportNotSupported(ImplementationName(), "PlayAnim(id, loop)");
}

void CharacterCosmeticControl::PlayAnim(const std::string& /*anim*/, float /*playTime*/) {
  ReportNotSupported(ImplementationName(), "PlayAnim(anim, playTime)");
}

void CharacterCosmeticControl::TintColor(engine::Color color) {
  if (engine::SkeletonGraphic* graphic = skeletonGraphic.Get()) {
    graphic->color = color;
  } else if (engine::SkeletonRenderer* rig = skeletonAnimation.Get()) {
    rig->color = color;
  }
}
