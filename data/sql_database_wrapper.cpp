#include "data/sql_database_wrapper.h"

#include <sqlite3.h>

#include <algorithm>

#include "data/cache_data.h"
#include "data/game_database.h"
#include "engine/core/debug.h"

namespace {

// ReadItem fetches these columns by position, counted from 0, so a column added, removed or moved
// here must be matched there. The callers append their own WHERE clause.
constexpr const char* kItemColumns =
    "SELECT id, filename, category_id, display_name, collection_id, acquire_method, show_priority, position_x, "
    "position_y, angle, order_in_layer, color_method, addon_prefab, price, atlas_path, color_hue, color_sat, "
    "color_val FROM CosmeticItemData";

// A NULL column becomes an empty string. The text is fetched before its byte count because the
// fetch may convert the value, and the count must describe the converted text. Using the count
// also keeps any zero bytes inside the text.
std::string Text(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column)))
              : std::string();
}

float Real(sqlite3_stmt* s, int column) { return static_cast<float>(sqlite3_column_double(s, column)); }

// A row with a category outside the enumeration is content the game cannot place.
bool KnownCategory(DataService& service, const char* table, int id, int category) {
  if (IsKnownCategory(category)) return true;
  // The key, such as "CosmeticItemData#12", includes the table because the same id can occur in
  // both tables that are checked here.
  if (service.FirstTime(std::string(table) + "#" + std::to_string(id)))
    engine::Debug::LogWarning(std::string(table) + " row " + std::to_string(id) + " has the unknown category " +
                              std::to_string(category) + "; skipped");
  return false;
}

// The category is checked before the text columns are copied, so a refused row costs little. An
// empty answer tells Rows and FirstRow to pass over the row.
std::optional<CosmeticItemData> ReadItem(DataService& service, sqlite3_stmt* s) {
  CosmeticItemData item;
  item.id = sqlite3_column_int(s, 0);
  item.category_id = sqlite3_column_int(s, 2);
  if (!KnownCategory(service, "CosmeticItemData", item.id, item.category_id)) return std::nullopt;
  item.filename = Text(s, 1);
  item.display_name = Text(s, 3);
  item.collection_id = sqlite3_column_int(s, 4);
  // Only the category is checked against its enumeration; this value and color_method keep
  // whatever number the row holds.
  item.acquire_method = static_cast<AcquireMethod>(sqlite3_column_int(s, 5));
  item.show_priority = Real(s, 6);
  item.position_x = Real(s, 7);
  item.position_y = Real(s, 8);
  item.angle = Real(s, 9);
  item.order_in_layer = sqlite3_column_int(s, 10);
  item.color_method = static_cast<ColorMethod>(sqlite3_column_int(s, 11));
  item.addon_prefab = sqlite3_column_int(s, 12) != 0;
  item.price = sqlite3_column_int(s, 13);
  item.atlas_path = Text(s, 14);
  item.color_hue = Real(s, 15);
  item.color_sat = Real(s, 16);
  item.color_val = Real(s, 17);
  return item;
}

// Runs a prepared statement that the caller has bound, turning every row into a record.
template <class Record, class Read>
std::vector<Record> Rows(DataService& service, sqlite3_stmt* s, Read read) {
  std::vector<Record> rows;
  rows.reserve(64);
  int result;
  while ((result = sqlite3_step(s)) == SQLITE_ROW)
    if (std::optional<Record> row = read(service, s)) rows.push_back(std::move(*row));
  // The loop ends on anything but a row, so only SQLITE_DONE means the result is complete. After a
  // failure the rows read so far are still returned. The message is fetched before the reset,
  // while it still describes this failure.
  if (result != SQLITE_DONE) engine::Debug::LogError(std::string("Catalogue query failed: ") + sqlite3_errmsg(service.Connection()));
  // The statement belongs to the service and is not finalized here. Resetting ends the read and
  // lets it run again, but keeps the bound values, so callers bind before every run.
  sqlite3_reset(s);
  return rows;
}

// Passes over rows the reader refuses and stops at the first one it accepts. A failed step ends
// the search just as running out of rows does, and the answer is then empty.
template <class Record, class Read>
std::optional<Record> FirstRow(DataService& service, sqlite3_stmt* s, Read read) {
  std::optional<Record> found;
  while (!found && sqlite3_step(s) == SQLITE_ROW) found = read(service, s);
  sqlite3_reset(s);
  return found;
}

// Folds "no service" and "service not open" into one null, so callers need a single test before
// asking for a statement.
DataService* OpenService() {
  DataService* service = GameDatabase::Service();
  return service != nullptr && service->isOpen() ? service : nullptr;
}

// Keeps the order of the remaining items: with 7 disabled, items 4, 7, 9 become 4, 9. When no list
// is cached, nothing is removed.
std::vector<CosmeticItemData> WithoutDisabled(std::vector<CosmeticItemData> items) {
  const auto* disabled = CacheData::Find<std::vector<int>>(CacheData::kDisableCosmeticItem);
  if (disabled == nullptr || disabled->empty()) return items;
  std::erase_if(items, [disabled](const CosmeticItemData& item) {
    return std::find(disabled->begin(), disabled->end(), item.id) != disabled->end();
  });
  return items;
}

std::optional<CosmeticCategoryData> ReadCategory(DataService& service, sqlite3_stmt* s) {
  CosmeticCategoryData category;
  category.id = sqlite3_column_int(s, 0);
  // In this table the row id is itself the category number, so it serves as both arguments.
  if (!KnownCategory(service, "CosmeticCategoryData", category.id, category.id)) return std::nullopt;
  category.display_name = Text(s, 1);
  category.path = Text(s, 2);
  category.show_priority = sqlite3_column_int(s, 3);
  return category;
}

// No row is refused here; the unused service parameter is there so that Rows and FirstRow can call
// every reader the same way.
std::optional<CollectionData> ReadCollection(DataService&, sqlite3_stmt* s) {
  CollectionData collection;
  collection.id = sqlite3_column_int(s, 0);
  collection.display_name = Text(s, 1);
  collection.included_items = Text(s, 2);
  collection.reward_ad_require = sqlite3_column_int(s, 3);
  collection.purchase_type = static_cast<PurchaseType>(sqlite3_column_int(s, 4));
  collection.show_priority = sqlite3_column_int(s, 5);
  return collection;
}

// The order must match the column positions in ReadCollection. GetAllCollectionsInShop runs this
// text as it stands, so it has to remain a complete statement.
constexpr const char* kCollectionColumns =
    "SELECT id, display_name, included_items, reward_ad_require, purchase_type, show_priority FROM CollectionData";

}  // namespace

// A disabled item is still found by its id. The error is logged for a missing row, a refused row
// and an unavailable service alike, since all of them leave the result empty.
std::optional<CosmeticItemData> SQLDatabaseWrapper::GetCosmeticItemData(int id) {
  std::optional<CosmeticItemData> item;
  if (DataService* service = OpenService()) {
    static const std::string sql = std::string(kItemColumns) + " WHERE id = ?";
    if (sqlite3_stmt* s = service->Statement(sql)) {
      sqlite3_bind_int(s, 1, id);
      item = FirstRow<CosmeticItemData>(*service, s, ReadItem);
    }
  }
  if (!item) engine::Debug::LogError("Item " + std::to_string(id) + " data not found");
  return item;
}

// Unlike the lookup by id, this one logs no error of its own when nothing is found. If several
// rows share the filename, the first accepted one is returned.
std::optional<CosmeticItemData> SQLDatabaseWrapper::GetCosmeticItemData(const std::string& filename) {
  DataService* service = OpenService();
  if (service == nullptr) return std::nullopt;
  static const std::string sql = std::string(kItemColumns) + " WHERE filename = ?";
  sqlite3_stmt* s = service->Statement(sql);
  if (s == nullptr) return std::nullopt;
  // SQLITE_TRANSIENT makes SQLite copy the text. The binding outlasts this call because a reset
  // does not clear it, so it must not point into the caller's string.
  sqlite3_bind_text(s, 1, filename.c_str(), static_cast<int>(filename.size()), SQLITE_TRANSIENT);
  return FirstRow<CosmeticItemData>(*service, s, ReadItem);
}

std::vector<CosmeticItemData> SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories category) {
  DataService* service = OpenService();
  if (service == nullptr) return {};
  static const std::string sql = std::string(kItemColumns) + " WHERE category_id = ?";
  sqlite3_stmt* s = service->Statement(sql);
  if (s == nullptr) return {};
  sqlite3_bind_int(s, 1, static_cast<int>(category));
  return WithoutDisabled(Rows<CosmeticItemData>(*service, s, ReadItem));
}

std::vector<CosmeticItemData> SQLDatabaseWrapper::GetCosmeticItemByCategories(const std::vector<CosmeticCategories>& categories) {
  DataService* service = OpenService();
  if (service == nullptr || categories.empty()) return {};
  // One placeholder is written here and one more per further category, so three categories give
  // "IN (?, ?, ?)". This is why an empty list returns earlier. The text varies with the count and
  // so cannot be a static string like the others.
  std::string sql = std::string(kItemColumns) + " WHERE category_id IN (?";
  for (size_t i = 1; i < categories.size(); ++i) sql += ", ?";
  // Through the category index rows would come grouped by category; keep the stored order.
  sql += ") ORDER BY rowid";
  sqlite3_stmt* s = service->Statement(sql);
  if (s == nullptr) return {};
  // SQLite numbers parameters from 1, whereas result columns count from 0.
  for (size_t i = 0; i < categories.size(); ++i) sqlite3_bind_int(s, static_cast<int>(i) + 1, static_cast<int>(categories[i]));
  return WithoutDisabled(Rows<CosmeticItemData>(*service, s, ReadItem));
}

// Disabled items are included in this result; a caller that must leave them out can test each id
// with CheckDisableCosmeticItem.
std::vector<CosmeticItemData> SQLDatabaseWrapper::GetCosmeticItemDataByAcquireMethod(AcquireMethod method) {
  DataService* service = OpenService();
  if (service == nullptr) return {};
  static const std::string sql = std::string(kItemColumns) + " WHERE acquire_method = ?";
  sqlite3_stmt* s = service->Statement(sql);
  if (s == nullptr) return {};
  sqlite3_bind_int(s, 1, static_cast<int>(method));
  return Rows<CosmeticItemData>(*service, s, ReadItem);
}

std::optional<CosmeticCategoryData> SQLDatabaseWrapper::GetCosmeticCategoryData(CosmeticCategories category) {
  DataService* service = OpenService();
  if (service == nullptr) return std::nullopt;
  sqlite3_stmt* s = service->Statement("SELECT id, display_name, path, show_priority FROM CosmeticCategoryData WHERE id = ?");
  if (s == nullptr) return std::nullopt;
  sqlite3_bind_int(s, 1, static_cast<int>(category));
  return FirstRow<CosmeticCategoryData>(*service, s, ReadCategory);
}

std::optional<CollectionData> SQLDatabaseWrapper::GetCollectionData(int id) {
  DataService* service = OpenService();
  if (service == nullptr) return std::nullopt;
  static const std::string sql = std::string(kCollectionColumns) + " WHERE id = ?";
  sqlite3_stmt* s = service->Statement(sql);
  if (s == nullptr) return std::nullopt;
  sqlite3_bind_int(s, 1, id);
  return FirstRow<CollectionData>(*service, s, ReadCollection);
}

std::vector<CollectionData> SQLDatabaseWrapper::GetAllCollectionsInShop() {
  DataService* service = OpenService();
  if (service == nullptr) return {};
  sqlite3_stmt* s = service->Statement(kCollectionColumns);
  if (s == nullptr) return {};
  std::vector<CollectionData> collections = Rows<CollectionData>(*service, s, ReadCollection);
  // A collection needs an id of 3 or more and a purchase type other than Unset to stay: id 2 is
  // dropped whatever its type, and id 5 is dropped only when Unset.
  std::erase_if(collections, [](const CollectionData& c) { return c.id < 3 || c.purchase_type == PurchaseType::Unset; });
  return collections;
}

std::vector<GachaItemData> SQLDatabaseWrapper::GetAllWishItemData() {
  DataService* service = OpenService();
  if (service == nullptr) return {};
  sqlite3_stmt* s = service->Statement("SELECT id, item_id, probability_weight, rarity, show_priority FROM GachaItemData");
  if (s == nullptr) return {};
  // The reader returns a record for every row, so no row is left out, and item_id is passed on
  // without checking that such an item exists.
  return Rows<GachaItemData>(*service, s, [](DataService&, sqlite3_stmt* row) -> std::optional<GachaItemData> {
    GachaItemData gacha;
    gacha.id = sqlite3_column_int(row, 0);
    gacha.item_id = sqlite3_column_int(row, 1);
    gacha.probability_weight = Real(row, 2);
    gacha.rarity = static_cast<GachaItemData::Rarity>(sqlite3_column_int(row, 3));
    gacha.show_priority = sqlite3_column_int(row, 4);
    return gacha;
  });
}

std::vector<GiftRewardItemData> SQLDatabaseWrapper::GetAllGiftRewardItemData() {
  DataService* service = OpenService();
  if (service == nullptr) return {};
  sqlite3_stmt* s =
      service->Statement("SELECT id, included_items, reward_ad_require, probability_weight FROM GiftRewardItemData");
  if (s == nullptr) return {};
  return Rows<GiftRewardItemData>(*service, s, [](DataService&, sqlite3_stmt* row) -> std::optional<GiftRewardItemData> {
    GiftRewardItemData gift;
    gift.id = sqlite3_column_int(row, 0);
    gift.included_items = Text(row, 1);
    gift.reward_ad_require = sqlite3_column_int(row, 2);
    gift.probability_weight = Real(row, 3);
    return gift;
  });
}

bool SQLDatabaseWrapper::CheckDisableCosmeticItem(int itemId) {
  const auto* disabled = CacheData::Find<std::vector<int>>(CacheData::kDisableCosmeticItem);
  if (disabled == nullptr) {
    // The list is requested but not consulted in this call, so until a later call finds it cached,
    // every id is answered as not disabled.
    CacheData::GetData(CacheData::kDisableCosmeticItem);
    return false;
  }
  return std::find(disabled->begin(), disabled->end(), itemId) != disabled->end();
}

// The unnamed flag has no effect. False means either that no service is open or that the service's
// own update returned false.
bool SQLDatabaseWrapper::UpdateData(const CosmeticItemData& record, bool) {
  DataService* service = OpenService();
  return service != nullptr && service->UpdateData(record);
}

bool SQLDatabaseWrapper::UpdateData(const CosmeticCategoryData& record, bool) {
  DataService* service = OpenService();
  return service != nullptr && service->UpdateData(record);
}

