#include "dolls/generic_cosmetic_display.h"

#include <algorithm>
#include <climits>

#include "app/localization/localization_controller.h"
#include "app/localization/string_format.h"
#include "app/popup/popup_controller.h"
#include "app/popup/popup_data.h"
#include "app/view/manager.h"
#include "data/const.h"
#include "data/equip_slot_save_data.h"
#include "data/picture_loader.h"
#include "data/sql_database_wrapper.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace {

// The slot's colour for a change of colour method, or none to leave it: an HSV item needs
// the HSV default, a multiplied one white.
std::optional<engine::Color> ColorForMethodChange(const std::optional<CosmeticItemData>& shown, ColorMethod next) {
  if (!shown) return next == ColorMethod::HSVChange ? std::optional(Const::defaultHSVColor) : std::nullopt;
  ColorMethod previous = shown->GetColorMethod();
  if (previous == ColorMethod::HSVChange && next == ColorMethod::Multiply) return engine::Color::white();
  if ((previous == ColorMethod::NoCustomColor || previous == ColorMethod::Multiply) && next == ColorMethod::HSVChange)
    return Const::defaultHSVColor;
  return std::nullopt;
}

}  // namespace

void GenericCosmeticDisplay::Awake() {
  if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) {
    m_defaultSortingOrder = renderer->sortingOrder;
    m_currentSortingOrder = renderer->sortingOrder;
  }
}

ICosmeticDisplay* GenericCosmeticDisplay::currentAddon() const { return m_addonObject.Get() != nullptr ? m_addon : nullptr; }

void GenericCosmeticDisplay::Setup(const CosmeticItemData* data, EquipSlotSaveData* customSaveData, bool isInit) {
  if (data == nullptr) {
    engine::Debug::LogException("Cosmetic Data is null");
    return;
  }
  const CosmeticItemData item = *data;
  if (!isInit && customSaveData != nullptr) {
    if (auto color = ColorForMethodChange(m_item, item.GetColorMethod())) customSaveData->SetColor(*color, false);
  }
  m_item = item;
  transform()->SetLocalPosition({item.position_x, item.position_y, 0.f});
  m_currentSortingOrder = item.order_in_layer != 0 ? item.order_in_layer : m_defaultSortingOrder;
  UpdateSortingOrder();

  engine::Color color = engine::Color::white();
  if (customSaveData != nullptr && item.IsColorable() && customSaveData->HasCustomColor()) {
    color = customSaveData->GetColor();
  } else if (item.HasCustomColor()) {
    color = item.GetColor();
  }
  SetColor(color);

  engine::Ref<GenericCosmeticDisplay> self(this);
  const int shownId = item.id;
  PictureLoader::GetItemSprite(item, [self, shownId](std::shared_ptr<engine::Sprite> sprite) {
    GenericCosmeticDisplay* display = self.Get();
    if (display != nullptr && display->m_item && display->m_item->id == shownId) display->SetSprite(std::move(sprite));
  });

  if (!isInit && !CosmeticItemData::IsEmptySlot(item.filename)) {
    if (engine::ParticleSystem* effect = effectOnChange.Get()) effect->Play();
  }

  RemoveAddon();
  const uint64_t request = ++m_addonRequest;
  if (item.addon_prefab) {
    item.LoadAttachedPrefab([self, request](std::shared_ptr<engine::Template> addon) {
      GenericCosmeticDisplay* display = self.Get();
      if (display != nullptr && display->m_addonRequest == request) display->ShowAddon(std::move(addon));
    });
  }
}

void GenericCosmeticDisplay::ShowAddon(std::shared_ptr<engine::Template> addon) {
  if (!addon) return;
  engine::GameObject* object = engine::Instantiate(addon, transform());
  if (object == nullptr) return;
  m_addonObject = object;
  m_addon = object->GetComponentInChildren<ICosmeticDisplay>(true);
  UpdateSortingOrder();
}

void GenericCosmeticDisplay::RemoveAddon() {
  if (engine::GameObject* object = m_addonObject.Get()) engine::Destroy(object);
  m_addonObject.Reset();
  m_addon = nullptr;
}

void GenericCosmeticDisplay::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
  if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) renderer->sprite = std::move(sprite);
}

void GenericCosmeticDisplay::SetSortingOrder(int order) {
  if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) renderer->sortingOrder = order;
}

void GenericCosmeticDisplay::SetAdditionSortingOrder(int order) {
  // A layer step far out of range still leaves room for the item's own order.
  constexpr int kStep = 100;
  m_additionalSortingOrder = std::clamp(order, INT_MIN / (2 * kStep), INT_MAX / (2 * kStep)) * kStep;
  UpdateSortingOrder();
}

void GenericCosmeticDisplay::UpdateSortingOrder() {
  engine::SpriteRenderer* renderer = spriteRenderer.Get();
  if (renderer == nullptr) return;
  renderer->sortingOrder = m_currentSortingOrder + m_additionalSortingOrder;
  if (ICosmeticDisplay* addon = currentAddon()) addon->SetSortingOrder(renderer->sortingOrder + 1);
}

void GenericCosmeticDisplay::SaveData() {
  if (!m_item) return;
  if (m_item->id <= 0) {
    std::string text = StringFormat(LocalizationController::Localize("DOLL_SAVE_ITEM_FAILED"), {std::to_string(m_item->id)});
    Zel::View::Manager::Add(PopupController::POPUP_SCENE_NAME,
                            PopupData(PopupType::OK, LocalizationController::Localize("NOTICE"), std::move(text)));
    return;
  }
  m_item->SetLocalPosition(transform()->localPosition());
  SQLDatabaseWrapper::UpdateData(*m_item);
}

void CanvasImageCosmeticDisplay::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
  if (engine::Image* target = image.Get()) target->sprite = std::move(sprite);
}

void CanvasImageCosmeticDisplay::SetColor(engine::Color color) {
  if (engine::Image* target = image.Get()) target->color = color;
}
