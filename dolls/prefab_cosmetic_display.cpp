#include "dolls/prefab_cosmetic_display.h"

#include "data/const.h"
#include "data/equip_slot_save_data.h"
#include "dolls/not_supported.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/render/particle_system.h"

void SpecialEffectModifier::SetColor(engine::Color color) {
  if (onColorChange) onColorChange(color);
}

void SpecialEffectModifier::SetParticleColor(engine::Color color) {
  for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
    system->startColor = color;
}

engine::SpriteRenderer* PrefabCosmeticDisplay::GetSpriteRenderer() {
  ReportNotSupported("PrefabCosmeticDisplay", "GetSpriteRenderer");
  return nullptr;
}

void PrefabCosmeticDisplay::SetAdditionSortingOrder(int) { ReportNotSupported("PrefabCosmeticDisplay", "SetAdditionSortingOrder"); }

void PrefabCosmeticDisplay::SaveData() { ReportNotSupported("PrefabCosmeticDisplay", "SaveData"); }

void PrefabCosmeticDisplay::RemoveEffect() {
  if (SpecialEffectModifier* effect = m_effect.Get()) engine::Destroy(effect->gameObject());
  m_effect.Reset();
}

void PrefabCosmeticDisplay::Setup(const CosmeticItemData* data, EquipSlotSaveData* customSaveData, bool /*isInit*/) {
  if (data == nullptr) return;
  m_item = *data;
  RemoveEffect();
  if (CosmeticItemData::IsEmptySlot(m_item->filename)) return;
  auto source = engine::Resources::Load<engine::Template>(std::string(Const::PATH_BACKGROUND_EFFECTS) + "/" + m_item->filename);
  engine::GameObject* object = source ? engine::Instantiate(source, transform()) : nullptr;
  if (object == nullptr) return;
  m_effect = object->GetComponentInChildren<SpecialEffectModifier>(true);
  if (customSaveData != nullptr && m_item->IsColorable() && customSaveData->HasCustomColor()) {
    SetColor(customSaveData->GetColor());
  } else if (m_item->HasCustomColor()) {
    SetColor(m_item->GetColor());
  } else {
    SetDefaultColor();
  }
}

void PrefabCosmeticDisplay::SetColor(engine::Color color) {
  if (SpecialEffectModifier* effect = m_effect.Get()) effect->SetColor(color);
}

void PrefabCosmeticDisplay::SetDefaultColor() {
  if (SpecialEffectModifier* effect = m_effect.Get()) effect->SetDefaultColor();
}

void AddonParticleCosmeticDisplay::Awake() {
  for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
    m_renderers.emplace_back(system);
}

void AddonParticleCosmeticDisplay::SetSortingOrder(int order) {
  for (const auto& renderer : m_renderers) {
    if (engine::ParticleSystem* system = renderer.Get()) system->sortingOrder = order;
  }
}

namespace {
constexpr const char* kAddon = "AddonParticleCosmeticDisplay";
}

engine::SpriteRenderer* AddonParticleCosmeticDisplay::GetSpriteRenderer() {
  ReportNotSupported(kAddon, "GetSpriteRenderer");
  return nullptr;
}
const CosmeticItemData* AddonParticleCosmeticDisplay::GetCosmeticItemData() const {
  ReportNotSupported(kAddon, "GetCosmeticItemData");
  return nullptr;
}
void AddonParticleCosmeticDisplay::Setup(const CosmeticItemData*, EquipSlotSaveData*, bool) { ReportNotSupported(kAddon, "Setup"); }
void AddonParticleCosmeticDisplay::SetDefault() { ReportNotSupported(kAddon, "SetDefault"); }
void AddonParticleCosmeticDisplay::SetAdditionSortingOrder(int) { ReportNotSupported(kAddon, "SetAdditionSortingOrder"); }
void AddonParticleCosmeticDisplay::SetColor(engine::Color) { ReportNotSupported(kAddon, "SetColor"); }
void AddonParticleCosmeticDisplay::SaveData() { ReportNotSupported(kAddon, "SaveData"); }
