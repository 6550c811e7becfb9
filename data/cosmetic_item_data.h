#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/async_result.h"
#include "data/catalogue_enums.h"
#include "engine/core/math.h"

namespace engine {
class Template;
}

// One catalogue row of the table "CosmeticItemData": a cosmetic item, or one of the special
// items (101 coins, 102 candy, 103 and 104 the random tokens).
class CosmeticItemData {
 public:
  int id = 0;
  // Never empty in the catalogue; a first character "0" marks an empty-slot picture.
  std::string filename;
  int category_id = 0;
  std::string display_name;
  // 0 free, 2 unlocked by a rewarded ad, above 2 the collection the item belongs to.
  int collection_id = 0;
  AcquireMethod acquire_method = AcquireMethod::None;
  // List order, ascending; negative hides the item.
  float show_priority = 0.f;
  float position_x = 0.f;
  float position_y = 0.f;
  float angle = 0.f;
  // 0 leaves the display's own default.
  int order_in_layer = 0;
  ColorMethod color_method = ColorMethod::NoCustomColor;
  bool addon_prefab = false;
  int price = 0;
  // Rig material names holding the item's pictures, separated by ",".
  std::string atlas_path;
  // Default tint in HSV, each on 0..255.
  float color_hue = 0.f;
  float color_sat = 0.f;
  float color_val = 0.f;

  CosmeticCategories GetItemCategory() const { return static_cast<CosmeticCategories>(category_id); }
  void SetItemCategory(CosmeticCategories category) { category_id = static_cast<int>(category); }
  ColorMethod GetColorMethod() const { return color_method; }
  void SetColorMethod(ColorMethod method) { color_method = method; }

  // Every method other than NotSet and NoCustomColor counts, unknown values included.
  bool IsColorable() const;
  // A default tint exists when any of the three components is above 0.
  bool HasCustomColor() const;
  engine::Color GetColor() const;
  bool IsHiddenItem() const { return show_priority < 0.f; }
  // True for items that are obtained only by special means and that the player lacks.
  bool HideIfNotOwn() const;
  const std::string& GetDisplayName() const { return display_name.empty() ? filename : display_name; }
  engine::Vector2 GetLocalPosition() const { return {position_x, position_y}; }
  void SetLocalPosition(engine::Vector3 position);
  // The distinct names of atlas_path in the order written; null while atlas_path is empty.
  // Built once and kept, so later changes of atlas_path are not seen.
  const std::vector<std::string>* GetAtlasPaths() const;

  // Loads the add-on template "AddonCosmeticPrefab/<filename>_Addon" in a later frame and
  // calls back with it (nothing when it is missing). Without an add-on the answer is done at
  // once with nothing and the callback is not called.
  std::shared_ptr<AsyncResult<engine::Template>> LoadAttachedPrefab(
      std::function<void(std::shared_ptr<engine::Template>)> callback) const;

  std::string ToString() const;
  bool operator==(const CosmeticItemData& other) const { return id == other.id; }

  // A name whose first character is "0"; an empty or missing name is not one.
  static bool IsEmptySlot(std::string_view name) { return !name.empty() && name.front() == '0'; }
  static bool IsEmptySlot(const std::string& name) { return IsEmptySlot(std::string_view(name)); }
  static bool IsEmptySlot(const char* name) { return name != nullptr && IsEmptySlot(std::string_view(name)); }
  static bool IsEmptySlot(const std::optional<std::string>& name) { return name && IsEmptySlot(std::string_view(*name)); }
  static bool IsEmptySlot(int itemId);
  static bool IsMoneyItem(int itemId) { return itemId == 101; }
  static bool IsDressRoomItem(CosmeticCategories category);

 private:
  mutable std::optional<std::vector<std::string>> m_atlasPaths;
};
