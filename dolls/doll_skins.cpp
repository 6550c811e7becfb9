#include "dolls/doll_skins.h"

#include <map>

#include "data/cosmetic_item_data.h"
#include "data/sql_database_wrapper.h"
#include "engine/core/world_local.h"

namespace {

struct Paths {
  std::map<CosmeticCategories, std::string> byCategory;
};
engine::WorldLocal<Paths> g_paths;

}  // namespace

const std::string& CategoryPath(CosmeticCategories category) {
  auto& paths = g_paths.Get().byCategory;
  auto found = paths.find(category);
  if (found == paths.end()) {
    auto row = SQLDatabaseWrapper::GetCosmeticCategoryData(category);
    found = paths.emplace(category, row ? row->path : std::string()).first;
  }
  return found->second;
}

std::string DollSkinName(const CosmeticItemData& item) {
  if (item.GetItemCategory() == CosmeticCategories::skin) return item.filename;
  const std::string& path = CategoryPath(item.GetItemCategory());
  return path.empty() ? item.filename : path + "/" + item.filename;
}
