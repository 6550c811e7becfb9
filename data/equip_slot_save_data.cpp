/*
 * Converts between engine colours and the stored 0..255 HSV components, and sets a slot's item id
 * and filename together.
 */
#include "data/equip_slot_save_data.h"

#include "data/cosmetic_item_data.h"
#include "engine/ui/color_picker.h"

void EquipSlotSaveData::SetEquipItem(const CosmeticItemData& item) {
  item_id = item.id;
  item_filename = item.filename;
}

void EquipSlotSaveData::Unequip() {
  item_id = -1;
  item_filename = std::string();
}

engine::Color EquipSlotSaveData::GetColor() const {
  if (!HasCustomColor()) return engine::Color::white();
  // Undoes the scaling of SetColor: a stored hue of 127.5 becomes 0.5.
  return engine::HSVToRGB(color_hue / kColorScale, color_sat / kColorScale, color_val / kColorScale, 1.f);
}

void EquipSlotSaveData::SetColor(engine::Color color, bool userPickedColor) {
  // Alpha is not stored, so GetColor gives back an opaque colour whatever alpha came in.
  engine::HSV hsv = engine::RGBToHSV(color);
  color_hue = hsv.h * kColorScale;
  color_sat = hsv.s * kColorScale;
  // Black is stored with a value of 0, not -1, so it still counts as a custom colour.
  color_val = hsv.v * kColorScale;
  user_picked_color = userPickedColor;
}

void EquipSlotSaveData::CopyValue(const EquipSlotSaveData& origin) {
  id = origin.id;
  item_id = origin.item_id;
  item_filename = origin.item_filename;
  color_sat = origin.color_sat;
  color_hue = origin.color_hue;
  color_val = origin.color_val;
}

// The sign test comes first, so -1 never reaches IsEmptySlot.
bool EquipSlotSaveData::HasItem() const { return item_id >= 0 && !CosmeticItemData::IsEmptySlot(item_id); }

engine::Color ColorJson::GetColor() const {
  return engine::HSVToRGB(color_hue / kColorScale, color_sat / kColorScale, color_val / kColorScale, 1.f);
}

void ColorJson::SetColor(engine::Color color) {
  engine::HSV hsv = engine::RGBToHSV(color);
  color_hue = hsv.h * kColorScale;
  color_sat = hsv.s * kColorScale;
  color_val = hsv.v * kColorScale;
}
