#pragma once

#include <optional>
#include <string>

#include "engine/core/math.h"

class CosmeticItemData;

// The saved slot of one category of a doll or a room. Colours are HSV, each component on
// 0..255; -1 in all three means no custom colour.
class EquipSlotSaveData {
 public:
  static constexpr float kColorScale = 255.f;

  int id = 0;  // the slot's category number
  int item_id = -1;  // -1 = nothing
  std::optional<std::string> item_filename;  // null in a new slot, empty after Unequip
  float color_sat = -1.f;
  float color_hue = -1.f;
  float color_val = -1.f;
  int version = 3;
  // The player chose the colour in the colour picker; random outfits keep such colours.
  bool user_picked_color = false;

  EquipSlotSaveData() = default;
  explicit EquipSlotSaveData(int category) : id(category) {}

  void SetEquipItem(const CosmeticItemData& item);
  void Unequip();
  // Any component at 0 or more: hue 0 is a colour.
  bool HasCustomColor() const { return color_hue >= 0.f || color_sat >= 0.f || color_val >= 0.f; }
  // Opaque white without a custom colour.
  engine::Color GetColor() const;
  void SetColor(engine::Color color, bool userPickedColor);
  // Copies id, item and colours; version and user_picked_color stay as they are.
  void CopyValue(const EquipSlotSaveData& origin);
  // Wears something other than nothing or a category's empty-slot item.
  bool HasItem() const;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("id", self.id);
    visit("item_id", self.item_id);
    visit("item_filename", self.item_filename);
    visit("color_sat", self.color_sat);
    visit("color_hue", self.color_hue);
    visit("color_val", self.color_val);
    visit("version", self.version);
    visit("user_picked_color", self.user_picked_color);
  }
};

// A custom colour of the player's colour history, HSV on 0..255.
class ColorJson {
 public:
  static constexpr float kColorScale = 255.f;

  float color_sat = 0.f;
  float color_hue = 0.f;
  float color_val = 0.f;

  engine::Color GetColor() const;
  void SetColor(engine::Color color);

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("color_sat", self.color_sat);
    visit("color_hue", self.color_hue);
    visit("color_val", self.color_val);
  }
};
