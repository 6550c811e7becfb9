#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "data/cosmetic_item_data.h"
#include "dolls/i_cosmetic_display.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class ParticleSystem;
}

// On every effect template: recolours the effect's particles. Background effects draw their
// colours in their pictures, so their default colour is white, which leaves them as drawn.
class SpecialEffectModifier : public engine::Behaviour {
 public:
  // Design time: what a colour change does, normally SetParticleColor.
  std::function<void(engine::Color)> onColorChange;
  engine::Color defaultColor = engine::Color::white();

  void SetColor(engine::Color color);
  void SetDefaultColor() { SetColor(defaultColor); }
  // Every particle system below the object starts its particles in `color`.
  void SetParticleColor(engine::Color color);
};

// Shows an item's effect: the template "BackgroundEffects/<filename>" as a child.
class PrefabCosmeticDisplay : public engine::Behaviour, public ICosmeticDisplay {
 public:
  SpecialEffectModifier* currentEffect() const { return m_effect.Get(); }

  engine::SpriteRenderer* GetSpriteRenderer() override;
  const CosmeticItemData* GetCosmeticItemData() const override { return m_item ? &*m_item : nullptr; }
  // isInit plays no part: an effect has no change effect and no colour method.
  void Setup(const CosmeticItemData* data, EquipSlotSaveData* customSaveData, bool isInit) override;
  void SetDefault() override { RemoveEffect(); }
  void SetSortingOrder(int order) override { (void)order; }
  void SetAdditionSortingOrder(int order) override;
  void SetColor(engine::Color color) override;
  void SetDefaultColor();
  void SaveData() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

 private:
  void RemoveEffect();

  std::optional<CosmeticItemData> m_item;
  engine::Ref<SpecialEffectModifier> m_effect;
};

// On a particle add-on template: the add-on's particles sort with the item they go with.
class AddonParticleCosmeticDisplay : public engine::Behaviour, public ICosmeticDisplay {
 public:
  const std::vector<engine::Ref<engine::ParticleSystem>>& particleRenderers() const { return m_renderers; }

  engine::SpriteRenderer* GetSpriteRenderer() override;
  const CosmeticItemData* GetCosmeticItemData() const override;
  void Setup(const CosmeticItemData* data, EquipSlotSaveData* customSaveData, bool isInit) override;
  void SetDefault() override;
  void SetSortingOrder(int order) override;
  void SetAdditionSortingOrder(int order) override;
  void SetColor(engine::Color color) override;
  void SaveData() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

  // Gathers every particle system below the object, once.
  void Awake() override;

 private:
  std::vector<engine::Ref<engine::ParticleSystem>> m_renderers;
};
