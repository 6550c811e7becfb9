#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/cache_data.h"
#include "data/const.h"
#include "data/sql_database_wrapper.h"
#include "tests/data/data_test_support.h"

namespace {

using datatest::InsertItem;
using datatest::ItemRow;
using engine::LogType;

// Keeps the order of the query result, so comparing with a literal list checks the sorting as well
// as the membership.
std::vector<int> Ids(const std::vector<CosmeticItemData>& items) {
  std::vector<int> ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

class SQLDatabaseWrapperTest : public datatest::DataTest {
 protected:
  std::vector<std::string> ExtraCatalogueRows() const override {
    return {
        // A tinted, colourable, add-on item with every column set.
        "INSERT INTO CosmeticItemData VALUES (600, 'wing_gold', 40, 'Gold wings', 9, 7, 2.5, 1.5, -3.25, 45, 12, 2, 1, "
        "350, 'Quill2/wing,Quill2/back', 10, 20, 30);",
        InsertItem({.id = 601, .filename = "mystery", .category = static_cast<CosmeticCategories>(77)}),
    };
  }
};

TEST_F(SQLDatabaseWrapperTest, ItemLookupReadsEveryColumn) {
  // Values are mostly distinct, such as 10, 20 and 30 for the colour, so two columns read in
  // swapped order would show up here.
  std::optional<CosmeticItemData> item = SQLDatabaseWrapper::GetCosmeticItemData(600);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->filename, "wing_gold");
  // The row stores the plain number 40, and the getter turns it into the enum value. The colour
  // method works the same way, from 2 to HSVChange.
  EXPECT_EQ(item->GetItemCategory(), CosmeticCategories::wing);
  EXPECT_EQ(item->display_name, "Gold wings");
  EXPECT_EQ(item->collection_id, 9);
  EXPECT_EQ(item->acquire_method, AcquireMethod::BuyWithIngameMoney);
  EXPECT_FLOAT_EQ(item->show_priority, 2.5f);
  EXPECT_FLOAT_EQ(item->position_x, 1.5f);
  EXPECT_FLOAT_EQ(item->position_y, -3.25f);
  EXPECT_FLOAT_EQ(item->angle, 45.f);
  EXPECT_EQ(item->order_in_layer, 12);
  EXPECT_EQ(item->GetColorMethod(), ColorMethod::HSVChange);
  EXPECT_TRUE(item->addon_prefab);
  EXPECT_EQ(item->price, 350);
  EXPECT_EQ(item->atlas_path, "Quill2/wing,Quill2/back");
  EXPECT_FLOAT_EQ(item->color_hue, 10.f);
  EXPECT_FLOAT_EQ(item->color_sat, 20.f);
  EXPECT_FLOAT_EQ(item->color_val, 30.f);
  EXPECT_FALSE(tw().Logged(LogType::Error, "data not found"));
}

TEST_F(SQLDatabaseWrapperTest, MissingItemLogsOnlyForTheIdLookup) {
  EXPECT_FALSE(SQLDatabaseWrapper::GetCosmeticItemData(999));
  EXPECT_TRUE(tw().Logged(LogType::Error, "Item 999 data not found"));
  // Drops the error that the id lookup has just logged, so the final check sees only what the
  // three lookups below log.
  tw().ClearLogs();
  // The explicit std::string picks the file name overload.
  EXPECT_FALSE(SQLDatabaseWrapper::GetCosmeticItemData(std::string("nothing")));
  EXPECT_FALSE(SQLDatabaseWrapper::GetCosmeticCategoryData(CosmeticCategories::hat));
  EXPECT_FALSE(SQLDatabaseWrapper::GetCollectionData(42));
  EXPECT_FALSE(tw().Logged(LogType::Error, ""));
}

TEST_F(SQLDatabaseWrapperTest, LookupsByFileNameCategoryAndTheCoinItem) {
  auto byName = SQLDatabaseWrapper::GetCosmeticItemData(std::string("garden_bg"));
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->id, 302);
  auto coin = SQLDatabaseWrapper::GetMoneyItemData();
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->filename, "coin");
  auto category = SQLDatabaseWrapper::GetCosmeticCategoryData(CosmeticCategories::eyesDeco);
  ASSERT_TRUE(category);
  EXPECT_EQ(category->path, "face_deco/eyes");
  EXPECT_EQ(category->display_name, "Eye deco");
  EXPECT_EQ(Const::BASE_SKIN(), "skin_01");
}

TEST_F(SQLDatabaseWrapperTest, CategoryQueriesComeInStoredOrder) {
  EXPECT_EQ(Ids(SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories::sticker)),
            (std::vector<int>{305, 306, 307}));
  // The list holds skin before pet, and the items happen to be stored that way too. The next check
  // uses categories whose ids interleave, which tells stored order from grouped order.
  EXPECT_EQ(Ids(SQLDatabaseWrapper::GetCosmeticItemByCategories({CosmeticCategories::skin, CosmeticCategories::pet})),
            (std::vector<int>{43, 44, 501}));
  // Interleaved categories still come in stored order, not grouped.
  EXPECT_EQ(Ids(SQLDatabaseWrapper::GetCosmeticItemByCategories({CosmeticCategories::tshirt, CosmeticCategories::pants})),
            (std::vector<int>{278, 279, 301, 304}));
  // An empty category list means no categories, not all of them.
  EXPECT_TRUE(SQLDatabaseWrapper::GetCosmeticItemByCategories({}).empty());
  EXPECT_EQ(Ids(SQLDatabaseWrapper::GetCosmeticItemDataByAcquireMethod(AcquireMethod::CollectionShop)),
            (std::vector<int>{301, 302}));
}

TEST_F(SQLDatabaseWrapperTest, TheRemoteDisableListFiltersOnlyTheCategoryQueries) {
  // 305 and 307 are stickers and 302 is a background, so the two category queries below each lose
  // items: stickers go from 305, 306, 307 to 306 alone, and the background query keeps 178.
  CacheData::SetData(CacheData::kDisableCosmeticItem, std::vector<int>{305, 307, 302});
  EXPECT_EQ(Ids(SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories::sticker)), (std::vector<int>{306}));
  EXPECT_EQ(Ids(SQLDatabaseWrapper::GetCosmeticItemByCategories({CosmeticCategories::sticker, CosmeticCategories::background})),
            (std::vector<int>{178, 306}));
  // 302 is on the disable list but still comes back, because the acquire method query does not
  // apply it.
  EXPECT_EQ(Ids(SQLDatabaseWrapper::GetCosmeticItemDataByAcquireMethod(AcquireMethod::CollectionShop)),
            (std::vector<int>{301, 302}));
  EXPECT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(305)) << "single lookups ignore the list";
  EXPECT_TRUE(SQLDatabaseWrapper::CheckDisableCosmeticItem(307));
  EXPECT_FALSE(SQLDatabaseWrapper::CheckDisableCosmeticItem(306));
}

TEST_F(SQLDatabaseWrapperTest, ADisableListOfAnotherKindDisablesNothing) {
  EXPECT_FALSE(SQLDatabaseWrapper::CheckDisableCosmeticItem(305));
  // The check above has already asked for the key, and reading it now gives an empty std::any
  // rather than a failure.
  EXPECT_FALSE(CacheData::GetData(CacheData::kDisableCosmeticItem).has_value()) << "the key is added with no value";
  // An empty value, a lone int and a list of strings are not a vector of int. Each must count as
  // an empty disable list, even where it mentions 305, so all three stickers stay.
  for (std::any other : {std::any(), std::any(305), std::any(std::vector<std::string>{"305"})}) {
    CacheData::SetData(CacheData::kDisableCosmeticItem, other);
    EXPECT_FALSE(SQLDatabaseWrapper::CheckDisableCosmeticItem(305));
    EXPECT_EQ(SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories::sticker).size(), 3u);
  }
}

TEST_F(SQLDatabaseWrapperTest, TheShopSkipsReservedIdsAndUnsetCollections) {
  std::vector<int> ids;
  for (const CollectionData& collection : SQLDatabaseWrapper::GetAllCollectionsInShop()) ids.push_back(collection.id);
  EXPECT_EQ(ids, (std::vector<int>{3, 4, 6, 7}));
  auto garden = SQLDatabaseWrapper::GetCollectionData(3);
  ASSERT_TRUE(garden);
  EXPECT_EQ(garden->purchase_type, PurchaseType::RewardAd);
  EXPECT_EQ(garden->reward_ad_require, 3);
  EXPECT_EQ(garden->GetIncludedItems(), (std::vector<int>{301, 302}));
}

TEST_F(SQLDatabaseWrapperTest, RowsTheGameCannotUseAreSkippedWithAWarning) {
  // The row exists in the table, but its category cannot be used, so the lookup answers as if the
  // item were absent.
  EXPECT_FALSE(SQLDatabaseWrapper::GetCosmeticItemData(601));
  EXPECT_TRUE(tw().Logged(LogType::Warning, "CosmeticItemData row 601 has the unknown category 77"));
  auto all = SQLDatabaseWrapper::GetCosmeticItemDataByAcquireMethod(AcquireMethod::Free);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& item) { return item.id == 601; }), 0);
  // Counts over both queries above, so a warning repeated by the second one would fail here.
  EXPECT_EQ(CountLogged(LogType::Warning, "row 601"), 1) << "warned once";

  auto broken = SQLDatabaseWrapper::GetCollectionData(6);
  ASSERT_TRUE(broken);
  // One unreadable piece costs only itself: 301 and 302 from the same list are kept, and the
  // collection is still returned.
  EXPECT_EQ(broken->GetIncludedItems(), (std::vector<int>{301, 302}));
  EXPECT_TRUE(tw().Logged(LogType::Warning, "CollectionData 6: included_items piece 'x'"));
}

TEST_F(SQLDatabaseWrapperTest, WishPrizesAndGiftBundles) {
  auto prizes = SQLDatabaseWrapper::GetAllWishItemData();
  ASSERT_EQ(prizes.size(), 3u);
  EXPECT_EQ(prizes[1].item_id, 303);
  EXPECT_EQ(prizes[1].rarity, GachaItemData::Rarity::Rare);
  EXPECT_FLOAT_EQ(prizes[1].probability_weight, 1.5f);
  auto gifts = SQLDatabaseWrapper::GetAllGiftRewardItemData();
  ASSERT_EQ(gifts.size(), 2u);
  EXPECT_EQ(gifts[0].GetIncludedItems(), (std::vector<int>{301, 302}));
  EXPECT_FLOAT_EQ(gifts[0].probability_weight, 2.f);
}

TEST_F(SQLDatabaseWrapperTest, UpdatesAreWrittenBackByPrimaryKey) {
  auto item = SQLDatabaseWrapper::GetCosmeticItemData(304);
  ASSERT_TRUE(item);
  item->price = 999;
  item->display_name = "Party pants";
  EXPECT_TRUE(SQLDatabaseWrapper::UpdateData(*item, true));
  auto again = SQLDatabaseWrapper::GetCosmeticItemData(304);
  EXPECT_EQ(again->price, 999);
  EXPECT_EQ(again->GetDisplayName(), "Party pants");
  auto category = SQLDatabaseWrapper::GetCosmeticCategoryData(CosmeticCategories::pet);
  category->show_priority = 77;
  EXPECT_TRUE(SQLDatabaseWrapper::UpdateData(*category));
  Relaunch();  // the running game holds its copy locked
  EXPECT_EQ(datatest::QueryInt(PersistentDatabase(), "SELECT show_priority FROM CosmeticCategoryData WHERE id = 51"), 77);
}

// Derives from the shared fixture directly, so the extra rows above are not added.
class ClosedCatalogueTest : public datatest::DataTest {};

TEST_F(ClosedCatalogueTest, WithoutAPackagedCatalogueEveryQueryAnswersNothing) {
  // Must come before the first query of the test, while there is still no persistent copy that
  // could answer instead.
  std::filesystem::remove(PackageDatabase());
  EXPECT_FALSE(SQLDatabaseWrapper::GetCosmeticItemData(43));
  EXPECT_TRUE(SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories::skin).empty());
  EXPECT_TRUE(SQLDatabaseWrapper::GetAllCollectionsInShop().empty());
  EXPECT_TRUE(SQLDatabaseWrapper::GetAllWishItemData().empty());
  EXPECT_TRUE(tw().Logged(LogType::Error, PackageDatabase().string()));
  EXPECT_FALSE(std::filesystem::exists(PersistentDatabase())) << "no empty catalogue is made in its place";
}

}  // namespace
