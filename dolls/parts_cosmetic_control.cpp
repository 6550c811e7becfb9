#include "dolls/parts_cosmetic_control.h"

#include <algorithm>

#include "data/character_data.h"
#include "data/const.h"
#include "data/cosmetic_item_data.h"
#include "data/skin_atlas_finder.h"
#include "dolls/category_bone_reference.h"
#include "dolls/character_anim_control.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/skeletal/skeleton_graphic.h"
#include "engine/skeletal/skeleton_renderer.h"
#include "engine/ui/rect_transform.h"

namespace {

bool IsDollCategory(CosmeticCategories category) {
  return std::find(Const::AvailableCategoriesInGame.begin(), Const::AvailableCategoriesInGame.end(), category) !=
         Const::AvailableCategoriesInGame.end();
}

}  // namespace

void PartsCosmeticControl::Awake() {
  // Read now, before any layer order is added to it.
  if (engine::SkeletonRenderer* rig = skeletonAnimation.Get()) m_initialOrderInLayer = rig->sortingOrder;
}

bool PartsCosmeticControl::CanSupportCategory(CosmeticCategories category) const {
  return std::find(supportedCategories.begin(), supportedCategories.end(), category) != supportedCategories.end();
}

bool PartsCosmeticControl::DrawsCategory(CosmeticCategories category) const {
  return IsDollCategory(category) && CanSupportCategory(category);
}

void PartsCosmeticControl::SetupCategory(CharacterData& record, std::vector<CosmeticCategories> categories) {
  characterData = &record;
  supportedCategories = std::move(categories);
}

void PartsCosmeticControl::Initialize(bool loadSkinFromCharacterData) {
  if (!m_initialized) {
    m_initialized = true;
    LoadRig();
  }
  if (loadSkinFromCharacterData) LoadSkinFromCurrentCharacterData();
}

void PartsCosmeticControl::LoadRig() {
  if (rigAssetName.empty()) return;
  const std::string path = "SpineAssets/" + rigAssetName;
  auto data = engine::Resources::Load<engine::SkeletonData>(path);
  if (!data) {
    engine::Debug::LogError("Doll part " + gameObject()->name() + " has no rig at " + path + " and draws nothing");
    return;
  }
  if (engine::SkeletonRenderer* rig = skeletonAnimation.Get()) {
    rig->Initialize(data);
  } else {
    engine::GameObject* object = engine::GameObject::Create(gameObject()->name() + " Rig", transform());
    object->SetLayer(gameObject()->layer());
    object->AddComponent<engine::RectTransform>();
    auto* graphic = object->AddComponent<engine::SkeletonGraphic>();
    graphic->raycastTarget = false;
    graphic->Initialize(data);
    skeletonGraphic = graphic;
    if (CharacterAnimControl* anim = characterAnim.Get()) anim->skeletonGraphic = graphic;
    if (CategoryBoneReference* bones = boneReference.Get()) bones->skeletonGraphic = graphic;
  }
  ResolveColorSlots();
}

void PartsCosmeticControl::LoadSkinFromCurrentCharacterData() {
  if (!HasRecord("LoadSkinFromCurrentCharacterData")) return;
  ResolveColorSlots();
  // Only the categories a doll wears get slots: a part that also routes emotions or scarves
  // leaves the record as a single rig would.
  std::vector<CosmeticCategories> categories;
  for (CosmeticCategories category : supportedCategories) {
    if (IsDollCategory(category)) categories.push_back(category);
  }
  EquipFromRecord(categories);
  UpdateSkin();
  if (CharacterAnimControl* anim = characterAnim.Get()) anim->PlayAnim(anim->idleAnim, true);
}

void PartsCosmeticControl::EquipItem(CosmeticCategories category, const CosmeticItemData* itemData,
                                     const EquipSlotSaveData* equipData, bool isInit) {
  Initialize(false);
  CharacterCosmeticControl::EquipItem(category, itemData, equipData, isInit);
}

void PartsCosmeticControl::SetItemDisplay(const engine::Object* sender, const CosmeticItemData& itemData) {
  Initialize(false);
  CharacterCosmeticControl::SetItemDisplay(sender, itemData);
}

void PartsCosmeticControl::EquipIntoRecord(CosmeticCategories category, const CosmeticItemData* itemData) {
  PutIntoSlot(category, itemData);
}

void PartsCosmeticControl::PrepareItemSkin(const CosmeticItemData& itemData) {
  // Most items have their pictures loaded with the rig; only those on atlas pages of their
  // own wait for the finder.
  if (itemData.GetAtlasPaths() != nullptr) SkinAtlasFinder::Instance()->FindAtlas(itemData);
}

void PartsCosmeticControl::SetLayerOrder(int order) {
  if (engine::SkeletonRenderer* rig = skeletonAnimation.Get(); rig != nullptr && skeletonGraphic.Get() == nullptr)
    rig->sortingOrder = order + m_initialOrderInLayer;
}

std::optional<CosmeticItemData> PartsCosmeticControl::GetEquipItemData(CosmeticCategories category) {
  if (!m_initialized) return std::nullopt;
  return CharacterCosmeticControl::GetEquipItemData(category);
}

void PartsCosmeticControl::SetDefaultPoseInstantly() {
  if (!m_initialized) return;
  if (CharacterAnimControl* anim = characterAnim.Get()) anim->SetDefaultPoseInstantly();
}

void PartsCosmeticControl::PlayAnim(const std::string& id, bool loop) {
  if (CharacterAnimControl* anim = characterAnim.Get()) anim->PlayAnim(id, loop);
}

void PartsCosmeticControl::PlayAnim(const std::string& anim, float playTime) {
  if (CharacterAnimControl* driver = characterAnim.Get()) driver->PlayAnim(anim, playTime);
}

void PartsCosmeticControl::PlayAnim(const std::string& id) {
  if (!m_initialized) return;
  if (CharacterAnimControl* anim = characterAnim.Get()) anim->PlayAnim(id, false);
}

void PartsCosmeticControl::TintColor(engine::Color color) {
  if (m_initialized) CharacterCosmeticControl::TintColor(color);
}
