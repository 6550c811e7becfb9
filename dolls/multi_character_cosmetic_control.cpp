#include "dolls/multi_character_cosmetic_control.h"

#include <algorithm>

#include "app/localization/localization_controller.h"
#include "app/popup/popup_controller.h"
#include "app/popup/popup_data.h"
#include "app/view/manager.h"
#include "data/character_data.h"
#include "data/const.h"
#include "data/sql_database_wrapper.h"
#include "dolls/character_anim_control.h"
#include "dolls/not_supported.h"
#include "dolls/parts_cosmetic_control.h"
#include "engine/core/debug.h"
#include "services/firebase/firebase_manager.h"

namespace {

constexpr const char* kName = "MultiCharacterCosmeticControl";

bool IsPoseOrAction(CosmeticCategories category) {
  return category == CosmeticCategories::pose || category == CosmeticCategories::action;
}

}  // namespace

std::vector<PartsCosmeticControl*> MultiCharacterCosmeticControl::Parts() const {
  std::vector<PartsCosmeticControl*> parts;
  parts.reserve(partsCosmeticControls.size());
  for (const auto& part : partsCosmeticControls) {
    if (PartsCosmeticControl* live = part.Get()) parts.push_back(live);
  }
  return parts;
}

PartsCosmeticControl* MultiCharacterCosmeticControl::OwnerOf(CosmeticCategories category) const {
  const size_t count = std::min(partsCosmeticControls.size(), partsCosmeticControlCategories.size());
  for (size_t i = 0; i < count; ++i) {
    const auto& categories = partsCosmeticControlCategories[i].categories;
    if (std::find(categories.begin(), categories.end(), category) == categories.end()) continue;
    if (PartsCosmeticControl* part = partsCosmeticControls[i].Get()) return part;
  }
  return nullptr;
}

void MultiCharacterCosmeticControl::Setup(CharacterData& charData) {
  characterData = &charData;
  const size_t count = std::min(partsCosmeticControls.size(), partsCosmeticControlCategories.size());
  for (size_t i = 0; i < count; ++i) {
    if (PartsCosmeticControl* part = partsCosmeticControls[i].Get())
      part->SetupCategory(charData, partsCosmeticControlCategories[i].categories);
  }
  // Each part that owns a worn category loads once and draws all of its categories; parts
  // that own none stay unloaded.
  std::vector<CosmeticCategories> handled;
  std::vector<PartsCosmeticControl*> drawn;
  for (CosmeticCategories category : Const::AvailableCategoriesInGame) {
    if (IsPoseOrAction(category) || std::find(handled.begin(), handled.end(), category) != handled.end()) continue;
    const EquipSlotSaveData* slot = charData.FindEquipSlot(category);
    if (slot == nullptr || !slot->HasItem()) continue;
    PartsCosmeticControl* owner = OwnerOf(category);
    if (owner == nullptr) continue;
    owner->Initialize(true);
    drawn.push_back(owner);
    handled.insert(handled.end(), owner->supportedCategories.begin(), owner->supportedCategories.end());
  }
  // A part loaded for an earlier record that owns nothing worn now would keep showing what
  // it drew then (the old wings): it draws the new record too.
  for (PartsCosmeticControl* part : Parts()) {
    if (part->initialized() && std::find(drawn.begin(), drawn.end(), part) == drawn.end()) part->Initialize(true);
  }
}

void MultiCharacterCosmeticControl::AddItemEquipDelegate(OnItemEquipDelegate::Listener callback) {
  for (PartsCosmeticControl* part : Parts()) part->AddItemEquipDelegate(callback);
}

void MultiCharacterCosmeticControl::EquipItem(CosmeticCategories, const CosmeticItemData*, const EquipSlotSaveData*, bool) {
  ReportNotSupported(kName, "EquipItem");
}

void MultiCharacterCosmeticControl::UpdateSkin() { ReportNotSupported(kName, "UpdateSkin"); }

void MultiCharacterCosmeticControl::SetItemDisplay(const engine::Object* sender, const CosmeticItemData& itemData) {
  CosmeticCategories category = itemData.GetItemCategory();
  if (IsPoseOrAction(category)) {
    for (PartsCosmeticControl* part : Parts()) part->SetItemDisplay(nullptr, itemData);
    return;
  }
  PartsCosmeticControl* owner = OwnerOf(category);
  if (owner == nullptr) {
    engine::Debug::LogWarning(std::string(kName) + ": no part draws " + CategoryName(category) + "; " +
                              itemData.ToString() + " is not put on");
    return;
  }
  owner->SetItemDisplay(sender, itemData);
  // One reaction for every loaded part, so that they move together.
  std::vector<PartsCosmeticControl*> parts = Parts();
  std::string reaction;
  if (!parts.empty()) {
    if (CharacterAnimControl* anim = parts.front()->characterAnim.Get()) reaction = anim->GetRandomAnim();
  }
  for (PartsCosmeticControl* part : parts) part->PlayAnim(reaction);
}

ICosmeticDisplay* MultiCharacterCosmeticControl::GetCosmeticDisplay(CosmeticCategories category) {
  PartsCosmeticControl* owner = OwnerOf(category);
  return owner != nullptr ? owner->GetCosmeticDisplay(category) : nullptr;
}

void MultiCharacterCosmeticControl::SetLayerOrder(int order) {
  for (PartsCosmeticControl* part : Parts()) part->SetLayerOrder(order);
}

void MultiCharacterCosmeticControl::OnItemColorPick(EquipSlotSaveData& equipSlot, engine::Color color, bool userPickedColor) {
  if (PartsCosmeticControl* owner = OwnerOf(Const::IntToCategory(equipSlot.id)))
    owner->OnItemColorPick(equipSlot, color, userPickedColor);
}

void MultiCharacterCosmeticControl::RefreshEquipItem() {
  for (PartsCosmeticControl* part : Parts()) part->Initialize(true);
}

std::optional<CosmeticItemData> MultiCharacterCosmeticControl::GetEquipItemData(CosmeticCategories category) {
  PartsCosmeticControl* owner = OwnerOf(category);
  return owner != nullptr ? owner->GetEquipItemData(category) : std::nullopt;
}

void MultiCharacterCosmeticControl::SkipEquipCategory(CosmeticCategories category) {
  for (PartsCosmeticControl* part : Parts()) part->SkipEquipCategory(category);
}

void MultiCharacterCosmeticControl::ResetAllItems() {
  for (PartsCosmeticControl* part : Parts()) part->ResetAllItems();
}

void MultiCharacterCosmeticControl::ResetToDefaultItems() {
  std::vector<PartsCosmeticControl*> parts = Parts();
  if (characterData == nullptr || parts.empty()) return;
  // Into the record once, through the part that draws each category (the first part for
  // the categories none draws), without loading parts that are not loaded.
  auto put = [&](CosmeticCategories category, const CosmeticItemData* item) {
    PartsCosmeticControl* owner = OwnerOf(category);
    (owner != nullptr ? owner : parts.front())->EquipIntoRecord(category, item);
  };
  auto body = SQLDatabaseWrapper::GetCosmeticItemData(Const::DEFAULT_DOLL_BODY_ID);
  for (CosmeticCategories category : Const::AvailableCategoriesInGame)
    put(category, category == CosmeticCategories::skin && body ? &*body : nullptr);
  for (const CategoryItemId& entry : Const::defaultSlotItemIDs) {
    if (auto item = SQLDatabaseWrapper::GetCosmeticItemData(entry.itemId)) put(entry.category, &*item);
  }
  for (PartsCosmeticControl* part : parts) {
    if (part->initialized()) part->UpdateSkin();
  }
}

void MultiCharacterCosmeticControl::OnResetButton() {
  FirebaseManager::LogEvent("DressRoom_Btn_Reset_Click");
  engine::Ref<MultiCharacterCosmeticControl> self(this);
  PopupData popup(PopupType::YES_NO, LocalizationController::Localize("NOTICE"),
                  LocalizationController::Localize("DOLL_RESET_CONFIRM"), [self] {
                    if (MultiCharacterCosmeticControl* doll = self.Get()) doll->ResetToDefaultItems();
                  });
  Zel::View::Manager::Add(PopupController::POPUP_SCENE_NAME, std::move(popup));
}

void MultiCharacterCosmeticControl::SetDefaultPoseInstantly() {
  for (PartsCosmeticControl* part : Parts()) part->SetDefaultPoseInstantly();
}

void MultiCharacterCosmeticControl::PlayAnim(const std::string& id, bool loop) {
  for (PartsCosmeticControl* part : Parts()) part->PlayAnim(id, loop);
}

void MultiCharacterCosmeticControl::PlayAnim(const std::string& anim, float playTime) {
  for (PartsCosmeticControl* part : Parts()) part->PlayAnim(anim, playTime);
}

void MultiCharacterCosmeticControl::TintColor(engine::Color color) {
  for (PartsCosmeticControl* part : Parts()) part->TintColor(color);
}
