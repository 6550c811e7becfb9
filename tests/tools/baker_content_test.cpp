/*
 * Holds the real catalogue to fixed facts: which ids sit in which category, how items are
 * obtained, and how sets, prizes and bundles refer to items. The suite bakes once into a shared
 * temporary folder and keeps the warnings; each test then opens its own read-only connection to
 * that database and queries it. Expected values are the numeric codes stored in the database, not
 * the names that sources may use.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/baker_fixture.h"

namespace baker_test {
namespace {

// The shipped catalogue, baked once per test process.
class BakerContent : public ::testing::Test {
 protected:
  // Runs before the first test object is built, which the db member relies on: its initializer
  // dereferences s_package.
  static void SetUpTestSuite() {
    s_package = new TempFolder();
    // The capture ends with this function, so the warnings are copied out for the test that checks
    // them.
    LogCapture log;
    auto result = Bake(RealContent(), s_package->path(), false);
    ASSERT_TRUE(result.ok);
    s_warnings = log.Of(engine::LogType::Warning);
  }
  static void TearDownTestSuite() {
    // This deletes the database file too. Each test object, and with it its connection, is already
    // gone by then.
    delete s_package;
    s_package = nullptr;
  }

  // Opened anew for each test, because the framework builds a fresh fixture object every time.
  Database db{s_package->path() / "database.db"};

  // An id without a row gives an empty string, on which std::stoi would throw, so check the answer
  // before converting it.
  std::string CategoryOf(int id) const {
    return db.Scalar("SELECT category_id FROM CosmeticItemData WHERE id = " + std::to_string(id));
  }
  std::string FilenameOf(int id) const {
    return db.Scalar("SELECT filename FROM CosmeticItemData WHERE id = " + std::to_string(id));
  }

  static TempFolder* s_package;
  static std::vector<std::string> s_warnings;
};

TempFolder* BakerContent::s_package = nullptr;
std::vector<std::string> BakerContent::s_warnings;

TEST_F(BakerContent, BakesWithoutAWarning) {
  EXPECT_TRUE(s_warnings.empty()) << s_warnings.front();
}

TEST_F(BakerContent, EveryCategoryHasARowWithItsOwnPath) {
  const int categories[] = {1,  2,  3,  4,  5,  6,  7,  10, 11, 20, 21, 22, 23, 24, 30, 31, 40, 41,
                            42, 43, 44, 50, 51, 52, 53, 54, 55, 61, 62, 63, 64, 65, 66, 100};
  std::set<std::string> paths;
  for (int category : categories) {
    SCOPED_TRACE(category);
    auto rows = db.Query("SELECT path, display_name FROM CosmeticCategoryData WHERE id = " + std::to_string(category));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0][0].empty());
    EXPECT_FALSE(rows[0][1].empty());
    // insert reports false for a path it already holds, so two categories sharing a path fail
    // here.
    EXPECT_TRUE(paths.insert(rows[0][0]).second) << rows[0][0];
  }
}

// emptySlot tells whether the filename has to start with '0', the mark of the items that stand for
// an empty slot.
struct NamedItem {
  int id;
  int category;
  bool emptySlot;
};

TEST_F(BakerContent, EveryNamedIdIsInItsCategory) {
  std::vector<NamedItem> named = {
      {101, 100, false}, {102, 100, false}, {103, 100, false}, {104, 100, false},
      // default slots of a new doll
      {273, 2, false}, {274, 3, false}, {275, 11, false}, {276, 10, false}, {277, 4, false}, {278, 21, false}, {279, 20, false},
      // the first doll
      {580, 10, false}, {324, 11, false}, {536, 3, false}, {153, 4, false}, {524, 2, false},
      // actions and the poses they freeze into
      {79, 44, false}, {83, 44, false}, {544, 42, false}, {548, 42, false},
      // empty slots, the christmas background among them
      {2, 2, true}, {3, 3, true}, {4, 4, true}, {5, 5, true}, {6, 6, true}, {7, 7, true}, {8, 10, true}, {9, 11, true},
      {10, 20, true}, {11, 21, true}, {12, 23, true}, {13, 24, true}, {14, 30, true}, {15, 31, true}, {16, 40, true},
      {17, 41, true}, {19, 61, true}, {20, 62, true}, {21, 63, true}, {22, 64, true}, {23, 65, true}, {24, 66, true},
      {25, 22, true}, {78, 44, true}, {178, 50, true}, {1134, 50, true}};
  // Both ends count: ids 43 to 57 are fifteen items, all in category 1.
  for (int skin = 43; skin <= 57; ++skin) named.push_back({skin, 1, false});
  for (const auto& item : named) {
    SCOPED_TRACE(item.id);
    EXPECT_EQ(CategoryOf(item.id), std::to_string(item.category));
    std::string filename = FilenameOf(item.id);
    // Asserted before the first character is looked at; an empty name would otherwise just pass as
    // "not an empty slot" for most ids.
    ASSERT_FALSE(filename.empty());
    EXPECT_EQ(filename[0] == '0', item.emptySlot) << filename;
  }
  // The rank rewards are real items of a doll category.
  for (int reward : {640, 641}) {
    SCOPED_TRACE(reward);
    ASSERT_FALSE(CategoryOf(reward).empty());
    // Doll categories are taken to be those numbered below 50. The assertion above keeps std::stoi
    // from throwing on a missing item.
    EXPECT_LT(std::stoi(CategoryOf(reward)), 50);
    EXPECT_NE(FilenameOf(reward)[0], '0');
  }
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM CosmeticItemData WHERE id = 18"), "0") << "skirt's empty item is 25";
}

TEST_F(BakerContent, NewAndFirstDollsWearItemsEveryPlayerOwns) {
  // Method 1 is the free one, so a new doll never wears something its player lacks.
  for (int id : {43, 273, 274, 275, 276, 277, 278, 279, 580, 324, 536, 153, 524}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(db.Scalar("SELECT acquire_method FROM CosmeticItemData WHERE id = " + std::to_string(id)), "1");
  }
  // The hair the first doll wears takes the colour it is given.
  for (int id : {580, 324}) {
    EXPECT_EQ(db.Scalar("SELECT color_method FROM CosmeticItemData WHERE id = " + std::to_string(id)), "1") << id;
  }
}

TEST_F(BakerContent, EveryCategoryListsEnoughVisibleItems) {
  // Both bounds are inclusive; a most of 1000 leaves the upper end loose.
  struct Need {
    int category;
    int least;
    int most;
  };
  std::vector<Need> needs;
  for (int category : {1, 2, 3, 4, 5, 6, 7, 10, 11, 20, 21, 22, 23, 24, 30, 31, 40, 41, 43, 61, 62, 63, 64, 65, 66}) {
    needs.push_back({category, 8, 1000});
  }
  // Categories 42 and 44 are held to a narrow range, four to six items, unlike the open-ended ones
  // around them.
  needs.push_back({42, 4, 6});
  needs.push_back({44, 4, 6});
  for (int category : {50, 51, 52, 53, 54, 55}) needs.push_back({category, 6, 1000});
  for (const auto& need : needs) {
    SCOPED_TRACE(need.category);
    // Items with a negative show_priority and empty-slot items do not count, so neither can make
    // up for missing visible ones. count(*) always gives one number, so the conversion is sound.
    int visible = std::stoi(db.Scalar("SELECT count(*) FROM CosmeticItemData WHERE show_priority >= 0 AND substr(filename, 1, 1) != '0' "
                                      "AND category_id = " + std::to_string(need.category)));
    EXPECT_GE(visible, need.least);
    EXPECT_LE(visible, need.most);
  }
}

TEST_F(BakerContent, EveryWayToGetAnItemIsInUseAndCoinItemsHaveAPrice) {
  // Comparing the full sorted list works both ways: each method from 0 to 7 must occur, and no
  // other value may.
  auto methods = db.Column("SELECT DISTINCT acquire_method FROM CosmeticItemData ORDER BY acquire_method");
  EXPECT_EQ(methods, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM CosmeticItemData WHERE acquire_method = 7 AND price <= 0"), "0");
  // Ad-reward items carry the ad collection id, free items the free one.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM CosmeticItemData WHERE acquire_method = 2 AND collection_id != 2"), "0");
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM CosmeticItemData WHERE acquire_method = 1 AND collection_id != 0"), "0");
}

// Splits a comma-separated list, so "380,450" gives 380 and 450. The loop also runs when start
// equals the size: an empty list or a trailing comma then leaves an empty piece, and std::stoi
// throws instead of the piece being passed over.
std::vector<int> Ids(const std::string& list) {
  std::vector<int> ids;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    ids.push_back(std::stoi(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

TEST_F(BakerContent, ShopCollectionsOfBothKindsHoldTheirItems) {
  // Collections with an id below 3 or purchase_type 0 are left out, as they are not shop sets.
  auto shop = db.Query("SELECT id, included_items, purchase_type, reward_ad_require FROM CollectionData WHERE id >= 3 AND purchase_type != 0");
  EXPECT_GE(shop.size(), 4u);
  std::set<std::string> kinds;
  for (const auto& set : shop) {
    SCOPED_TRACE(set[0]);
    kinds.insert(set[2]);
    if (set[2] == "1") {
      EXPECT_GT(std::stoi(set[3]), 0) << "an ad set needs ads to unlock";
    }
    // The link is checked from both ends: the set lists the item, and the item must name that same
    // set with method 3. An item therefore cannot belong to two of these sets.
    auto members = Ids(set[1]);
    EXPECT_GE(members.size(), 2u);
    for (int member : members) {
      // A shop set's items come only with the set.
      EXPECT_EQ(db.Query("SELECT acquire_method, collection_id FROM CosmeticItemData WHERE id = " + std::to_string(member)),
                (std::vector<std::vector<std::string>>{{"3", set[0]}}))
          << member;
    }
  }
  // Both kinds must occur and no third one may.
  EXPECT_EQ(kinds, (std::set<std::string>{"1", "4"}));
}

TEST_F(BakerContent, GachaHasPrizesOfBothRaritiesAndGiftBundlesNameRealItems) {
  EXPECT_EQ(db.Column("SELECT DISTINCT rarity FROM GachaItemData ORDER BY rarity"), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM GachaItemData WHERE probability_weight <= 0"), "0");
  // Prizes other than coins are items won only at the machine.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM GachaItemData g JOIN CosmeticItemData i ON i.id = g.item_id "
                      "WHERE g.item_id != 101 AND i.acquire_method != 4"),
            "0");
  // The join above silently drops prizes whose item does not exist, so those are looked for
  // separately.
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM GachaItemData WHERE item_id NOT IN (SELECT id FROM CosmeticItemData)"), "0");
  auto bundles = db.Column("SELECT included_items FROM GiftRewardItemData");
  EXPECT_GE(bundles.size(), 2u);
  for (const auto& bundle : bundles) {
    // FilenameOf answers an empty string for an id with no row, which is how a missing item shows.
    for (int id : Ids(bundle)) EXPECT_NE(FilenameOf(id), "") << bundle;
  }
}

}  // namespace
}  // namespace baker_test
