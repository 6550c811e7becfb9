#include <gtest/gtest.h>

#include <climits>

#include "data/cosmetic_item_data.h"
#include "engine/core/player_prefs.h"
#include "progression/currency/gem_fly_plan.h"
#include "progression/rewards/item_stack.h"
#include "progression/rewards/reward_coin.h"
#include "tests/progression/progression_test_support.h"

using namespace progressiontest;

namespace {

TEST(GemFlyPlanTest, TokensCarryTheGainInAtMostTwelvePieces) {
  struct Case {
    CurrencyType type;
    int gain;
    int count;
    int each;
  };
  for (const Case& c : {Case{CurrencyType::Money, 95, 10, 10}, Case{CurrencyType::Money, 150, 12, 13},
                        Case{CurrencyType::Money, 120, 12, 10}, Case{CurrencyType::Money, 121, 12, 11},
                        Case{CurrencyType::Money, 1, 1, 10}, Case{CurrencyType::Money, 0, 0, 0},
                        Case{CurrencyType::Money, -40, 0, 0}, Case{CurrencyType::Money, INT_MAX, 12, INT_MAX / 12 + 1},
                        Case{CurrencyType::Candy, 5, 5, 1}, Case{CurrencyType::Candy, 30, 12, 3}}) {
    const GemFlyPlan plan = GemFlyPlan::For(c.type, c.gain);
    EXPECT_EQ(plan.count, c.count) << c.gain;
    EXPECT_EQ(plan.amountPerGem, c.each) << c.gain;
  }
}

CosmeticItemData Item(int id, CosmeticCategories category) {
  CosmeticItemData item;
  item.id = id;
  item.filename = "item_" + std::to_string(id);
  item.SetItemCategory(category);
  return item;
}

ItemStack Coins(int amount) { return ItemStack(Item(101, CosmeticCategories::currency), amount); }

TEST(ItemReceiveLayoutTest, SixEntriesShowAndTheRestAreCounted) {
  struct Case {
    const char* what;
    std::vector<ItemStack> stacks;
    std::optional<int> worn;
    std::vector<int> cells;
    std::optional<int> coins;
    int more;
  };
  std::vector<ItemStack> six, seven;
  for (int i = 0; i < 7; ++i) (i < 6 ? six : seven).push_back(ItemStack(Item(300 + i, CosmeticCategories::sticker), 1));
  seven.insert(seven.begin(), six.begin(), six.end());
  const std::vector<Case> cases = {
      {"six", six, std::nullopt, {300, 301, 302, 303, 304, 305}, std::nullopt, 0},
      {"seven", seven, std::nullopt, {300, 301, 302, 303, 304, 305}, std::nullopt, 1},
      {"one hair is worn", {ItemStack(Item(577, CosmeticCategories::hair_f), 1)}, 577, {}, std::nullopt, 0},
      {"one background is a cell", {ItemStack(Item(180, CosmeticCategories::background), 1)}, std::nullopt, {180}, std::nullopt, 0},
      {"coins alone", {Coins(150)}, std::nullopt, {}, 150, 0},
      {"the later coins win", {Coins(150), ItemStack(Item(306, CosmeticCategories::sticker), 1), Coins(40)},
       std::nullopt, {306}, 40, 0},
      {"coins past the sixth are not shown", {six[0], six[1], six[2], six[3], six[4], six[5], Coins(70)},
       std::nullopt, {300, 301, 302, 303, 304, 305}, std::nullopt, 1},
      {"an empty entry", {ItemStack(), six[0]}, std::nullopt, {300}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const ItemReceiveLayout layout = ItemReceiveLayout::Plan(ItemReceiveData(c.stacks));
    EXPECT_EQ(layout.wornItem ? std::optional<int>(layout.wornItem->id) : std::nullopt, c.worn) << c.what;
    std::vector<int> cells;
    for (const auto& item : layout.cells) cells.push_back(item.id);
    EXPECT_EQ(cells, c.cells) << c.what;
    EXPECT_EQ(layout.coinAmount, c.coins) << c.what;
    EXPECT_EQ(layout.moreItems, c.more) << c.what;
  }
  const ItemReceiveLayout none = ItemReceiveLayout::Plan(ItemReceiveData());
  EXPECT_TRUE(none.cells.empty());
  EXPECT_FALSE(none.coinAmount);
}

class RewardCoinTest : public ProgressionTest {
 protected:
  // One paid ad: the payout it gives, then the ladder moves on.
  int PaidAd() {
    const int paid = RewardCoin::GetMoney();
    RewardCoin::CheckDayAndSetMoney();
    return paid;
  }
};

TEST_F(RewardCoinTest, ThePayoutClimbsByFiftyADayUpToFiveHundred) {
  std::vector<int> paid;
  for (int i = 0; i < 9; ++i) paid.push_back(PaidAd());
  EXPECT_EQ(paid, (std::vector<int>{150, 200, 250, 300, 350, 400, 450, 500, 500}));
  EXPECT_EQ(RewardCoin::GetMoneyNextReward(), 500);
  Relaunch();  // the same day: the ladder stays where it was
  EXPECT_EQ(RewardCoin::GetMoney(), 500);
}

TEST_F(RewardCoinTest, AnotherLocalDayStartsAgainAt150) {
  struct Case {
    const char* what;
    engine::DateTime later;
  };
  for (const Case& c : {Case{"the next day", engine::DateTime(2026, 3, 15, 0, 0, 5)},
                        Case{"the same day of another year", engine::DateTime(2027, 3, 14, 10, 0, 0)},
                        Case{"the same day of the year in a leap year", engine::DateTime(2028, 3, 13, 10, 0, 0)}}) {
    Relaunch([] {});
    tw().wallClock().SetLocalNow(engine::DateTime(2026, 3, 14, 10, 0, 0));
    RewardCoin::Reset();
    PaidAd();
    PaidAd();
    ASSERT_EQ(RewardCoin::GetMoney(), 250);
    engine::PlayerPrefs::Save();

    // A new start on the later day begins at 150 at once.
    tw().wallClock().SetLocalNow(c.later);
    Relaunch();
    EXPECT_EQ(RewardCoin::GetMoney(), 150) << c.what;
    EXPECT_EQ(RewardCoin::GetMoneyNextReward(), 200) << c.what;
  }
  // The game left open over midnight: the first ad of the new day pays what was shown, then
  // the ladder starts again.
  tw().wallClock().SetLocalNow(engine::DateTime(2026, 3, 14, 23, 59, 0));
  RewardCoin::Reset();
  PaidAd();
  tw().wallClock().SetLocalNow(engine::DateTime(2026, 3, 15, 0, 1, 0));
  EXPECT_EQ(PaidAd(), 200);
  EXPECT_EQ(RewardCoin::GetMoney(), 150);
  EXPECT_EQ(RewardCoin::GetCurrentTime(), engine::DateTime(2026, 3, 15, 0, 1, 0));
}

TEST_F(RewardCoinTest, UnreadableOrOutOfRangeSavedDataStartsSafely) {
  struct Case {
    const char* text;
    int payout;
    bool keptAside;
  };
  for (const Case& c : {Case{"not json", 150, true}, Case{"[1,2]", 150, true},
                        Case{"{\"lastTimeReceiveCoin\":\"03/14/2026 08:00:00\",\"coinReceive\":99999}", 500, false},
                        Case{"{\"lastTimeReceiveCoin\":\"03/14/2026 08:00:00\",\"coinReceive\":-3}", 150, false},
                        Case{"{\"coinReceive\":400}", 150, false}}) {
    Relaunch([] {});
    engine::PlayerPrefs::SetString(RewardCoin::REWARD_COIN_DATA, c.text);
    engine::PlayerPrefs::Save();
    Relaunch();
    EXPECT_EQ(RewardCoin::GetMoney(), c.payout) << c.text;
    EXPECT_EQ(engine::PlayerPrefs::HasKey("Reward coin data_CORRUPT_20260314100000"), c.keptAside) << c.text;
    if (c.keptAside) {
      EXPECT_EQ(engine::PlayerPrefs::GetString("Reward coin data_CORRUPT_20260314100000"), c.text);
      engine::PlayerPrefs::DeleteKey("Reward coin data_CORRUPT_20260314100000");
      engine::PlayerPrefs::Save();
    }
  }
}

}  // namespace
