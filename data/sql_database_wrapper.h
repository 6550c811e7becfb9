#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/catalogue_enums.h"
#include "data/collection_data.h"
#include "data/cosmetic_category_data.h"
#include "data/cosmetic_item_data.h"
#include "data/gacha_item_data.h"

// The one way the game reads the catalogue. Rows come in the table's stored order; callers
// sort. A row whose category is not a known CosmeticCategories value is skipped with a
// warning (once per row). With the catalogue closed every query answers nothing.
class SQLDatabaseWrapper {
 public:
  // Logs "Item {id} data not found" when there is no such row.
  static std::optional<CosmeticItemData> GetCosmeticItemData(int id);
  // No log when there is none.
  static std::optional<CosmeticItemData> GetCosmeticItemData(const std::string& filename);
  static std::optional<CosmeticItemData> GetMoneyItemData() { return GetCosmeticItemData(101); }
  // Without the remotely disabled items.
  static std::vector<CosmeticItemData> GetCosmeticItemsByCategory(CosmeticCategories category);
  static std::vector<CosmeticItemData> GetCosmeticItemByCategories(const std::vector<CosmeticCategories>& categories);
  // Disabled items included.
  static std::vector<CosmeticItemData> GetCosmeticItemDataByAcquireMethod(AcquireMethod method);
  static std::optional<CosmeticCategoryData> GetCosmeticCategoryData(CosmeticCategories category);
  static std::optional<CollectionData> GetCollectionData(int id);
  // Collections from id 3 up whose purchase type is set.
  static std::vector<CollectionData> GetAllCollectionsInShop();
  static std::vector<GachaItemData> GetAllWishItemData();
  static std::vector<GiftRewardItemData> GetAllGiftRewardItemData();
  // True when the remote disable list in CacheData holds the id.
  static bool CheckDisableCosmeticItem(int itemId);
  // Writes the record back by primary key; the flag has no effect.
  static bool UpdateData(const CosmeticItemData& record, bool backupToSql = false);
  static bool UpdateData(const CosmeticCategoryData& record, bool backupToSql = false);
};
