#pragma once

#include <memory>
#include <optional>

#include "data/cosmetic_item_data.h"
#include "dolls/i_cosmetic_display.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class ParticleSystem;
class Sprite;
}  // namespace engine

// Shows an item's picture with a sprite renderer, sorted by the item's layer plus a layer
// step, with its add-on (when the item has one) one order above it.
class GenericCosmeticDisplay : public engine::Behaviour, public ICosmeticDisplay {
 public:
  // Design time.
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::ParticleSystem> effectOnChange;  // optional: plays when the player changes the item

  int defaultSortingOrder() const { return m_defaultSortingOrder; }
  int currentSortingOrder() const { return m_currentSortingOrder; }
  int additionalSortingOrder() const { return m_additionalSortingOrder; }
  // The add-on shown with the item; null when none.
  ICosmeticDisplay* currentAddon() const;

  engine::SpriteRenderer* GetSpriteRenderer() override { return spriteRenderer.Get(); }
  const CosmeticItemData* GetCosmeticItemData() const override { return m_item ? &*m_item : nullptr; }
  void Setup(const CosmeticItemData* data, EquipSlotSaveData* customSaveData, bool isInit) override;
  void SetDefault() override { SetSprite(nullptr); }
  void SetSortingOrder(int order) override;
  void SetAdditionSortingOrder(int order) override;
  // Sprites are not tinted: nothing.
  void SetColor(engine::Color color) override { (void)color; }
  void SaveData() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

  virtual void SetSprite(std::shared_ptr<engine::Sprite> sprite);
  virtual void UpdateSortingOrder();

  void Awake() override;

 private:
  void ShowAddon(std::shared_ptr<engine::Template> addon);
  void RemoveAddon();

  std::optional<CosmeticItemData> m_item;
  int m_defaultSortingOrder = 0;
  int m_currentSortingOrder = 0;
  int m_additionalSortingOrder = 0;
  engine::Ref<engine::GameObject> m_addonObject;
  ICosmeticDisplay* m_addon = nullptr;  // not owning: a component of m_addonObject
  // Each Setup counts one up; an add-on that arrives for an older one is dropped, so only
  // the item shown last gets one (showing A, B, A again gives A one add-on, not two).
  uint64_t m_addonRequest = 0;
};

// The same for a UI image: the image's sprite and colour, in hierarchy order.
class CanvasImageCosmeticDisplay : public GenericCosmeticDisplay {
 public:
  engine::Ref<engine::Image> image;  // design time

  void SetSprite(std::shared_ptr<engine::Sprite> sprite) override;
  void SetColor(engine::Color color) override;
  void UpdateSortingOrder() override {}
};
