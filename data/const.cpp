#include "data/const.h"

#include <map>

#include "data/sql_database_wrapper.h"
#include "engine/core/world_local.h"

namespace {

engine::WorldLocal<std::map<CosmeticCategories, int>>& EmptySlotChanges() {
  static engine::WorldLocal<std::map<CosmeticCategories, int>> changes;
  return changes;
}

std::function<std::string()>& ThemeSource() {
  static engine::WorldLocal<std::function<std::string()>> source;
  return source.Get();
}

}  // namespace

int Const::EmptySlotItemID(CosmeticCategories category) {
  const auto& changes = EmptySlotChanges().Get();
  // A change wins over the built-in row: after SetEmptySlotItemID(background, 500) the answer is
  // 500 instead of 178.
  if (auto it = changes.find(category); it != changes.end()) return it->second;
  for (const CategoryItemId& entry : emptySlotItemIDs)
    if (entry.category == category) return entry.itemId;
  return -1;
}

void Const::SetEmptySlotItemID(CosmeticCategories category, int itemId) { EmptySlotChanges().Get()[category] = itemId; }

std::vector<CategoryItemId> Const::EmptySlotItemIDs() {
  std::vector<CategoryItemId> table(emptySlotItemIDs.begin(), emptySlotItemIDs.end());
  // A copy, because matched entries are erased below. What remains are categories the built-in
  // table lacks, such as skin, and they get rows of their own at the end.
  auto changes = EmptySlotChanges().Get();
  for (CategoryItemId& entry : table) {
    if (auto it = changes.find(entry.category); it != changes.end()) {
      entry.itemId = it->second;
      changes.erase(it);
    }
  }
  for (const auto& [category, itemId] : changes) table.push_back({category, itemId});
  return table;
}

mobile_ads::AdSize Const::FullWidthBannerAdSize() {
  return mobile_ads::AdSize::CurrentOrientationAnchoredAdaptive(mobile_ads::AdSize::kFullWidth);
}

int Const::DefaultSlotItemID(CosmeticCategories category) {
  for (const CategoryItemId& entry : defaultSlotItemIDs)
    if (entry.category == category) return entry.itemId;
  return -1;
}

// face_deco is itself in the table, so the parent category gives true as well.
bool Const::IsFaceDecoSubcategory(CosmeticCategories category) {
  for (CosmeticCategories sub : faceDecoSubcategories)
    if (sub == category) return true;
  return false;
}

std::string Const::BgmMainForTheme(const std::string& themeName) {
  if (themeName == THEME_HALLOWEEN_NAME) return BGM_MAIN_HALLOWEEN;
  if (themeName == THEME_CHRISTMAS_NAME) return BGM_MAIN_CHRISTMAS;
  // Names are matched exactly, so an unknown or empty one ends up here.
  return BGM_MAIN_DEFAULT;
}

std::string Const::BGM_MAIN() { return BgmMainForTheme(CurrentThemeName()); }

void Const::SetCurrentThemeSource(std::function<std::string()> source) { ThemeSource() = std::move(source); }

// The source is asked on every call, so nothing here goes stale when the theme changes. Calling an
// empty std::function would throw, hence the test.
std::string Const::CurrentThemeName() { return ThemeSource() ? ThemeSource()() : THEME_DEFAULT_NAME; }

std::string Const::BASE_SKIN() {
  auto item = SQLDatabaseWrapper::GetCosmeticItemData(DEFAULT_DOLL_BODY_ID);
  return item ? item->filename : std::string();
}
