#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_templates.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "progression/missions/daily_missions.h"
#include "progression/missions/mission_data_controller.h"
#include "progression/register_progression.h"
#include "progression/rewards/item_received_controller.h"
#include "progression/rewards/reward_coin.h"
#include "progression/rewards/reward_coin_popup_controller.h"
#include "progression/shop/buy_item_popup_controller.h"
#include "tests/support/picture_checks.h"
#include "tests/support/screens/screen_test.h"

namespace {

CosmeticItemData Item(int id) { return *SQLDatabaseWrapper::GetCosmeticItemData(id); }

ItemReceivedSceneData Bundle(const std::vector<int>& ids, int coins = 0) {
  std::vector<ItemStack> stacks;
  if (coins > 0) stacks.emplace_back(Item(101), coins);
  for (int id : ids) stacks.emplace_back(Item(id), 1);
  ItemReceivedSceneData data;
  data.itemReceiveData = ItemReceiveData(std::move(stacks));
  data.popupData = PopupData(PopupType::OK, "Reward", "You got new items!");
  return data;
}

// Items of the game's catalogue that show as cells (not worn): stickers, pets, backgrounds.
std::vector<int> CellItems(size_t count) {
  std::vector<int> ids;
  for (CosmeticCategories category : {CosmeticCategories::sticker, CosmeticCategories::pet, CosmeticCategories::background})
    for (const auto& item : SQLDatabaseWrapper::GetCosmeticItemsByCategory(category))
      if (ids.size() < count && item.filename.front() != '0') ids.push_back(item.id);
  return ids;
}

class RewardPopups : public ScreenTest {
 protected:
  RewardPopups() = default;
  explicit RewardPopups(Options o) : ScreenTest(std::move(o)) {}
  void RegisterScreens(engine::World& world) override {
    RegisterDataTemplates(world);
    RegisterProgression(world);
  }
  engine::GameObject* Part(const std::string& scene, const std::string& path) { return Find(scene + "/Canvas/Panel/" + path); }
  int Cells(const std::string& scene) {
    engine::GameObject* grid = Part(scene, "Body/ItemGrid");
    int count = 0;
    for (int i = 0; grid && i < grid->transform()->childCount(); ++i) {
      engine::GameObject* child = grid->transform()->GetChild(i)->gameObject();
      if (child->activeSelf() && child->name() != "MoneyThumbnail") ++count;
    }
    return count;
  }
  std::string Text(const std::string& scene, const std::string& path) {
    engine::GameObject* object = Part(scene, path);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    return label ? label->text() : "<missing>";
  }
  bool Shown(const std::string& scene, const std::string& path) {
    engine::GameObject* object = Part(scene, path);
    return object != nullptr && object->activeInHierarchy();
  }
};

TEST_F(RewardPopups, TheBodyShowsSixCellsAndCountsTheRest) {
  struct Case {
    size_t items;
    int cells;
    bool more;
  };
  for (const Case& c : {Case{6, 6, false}, Case{7, 6, true}}) {
    Open<Scenes::ItemReceived>(Bundle(CellItems(c.items)));
    EXPECT_EQ(Cells("ItemReceived"), c.cells);
    EXPECT_EQ(Shown("ItemReceived", "MoreItems"), c.more);
    if (c.more) {
      EXPECT_EQ(Text("ItemReceived", "MoreItems"), "+ 1 more items");
    }
    EXPECT_TRUE(Tap("ItemReceived/Canvas/Panel/OkButton"));
    EXPECT_EQ(Top<ItemReceivedController>(), nullptr);
  }
}

TEST_F(RewardPopups, OneWornItemOneCoinStackAndANewFriend) {
  const int hair = SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories::hair_f).back().id;
  Open<Scenes::ItemReceived>(Bundle({hair}));
  EXPECT_TRUE(Shown("ItemReceived", "Body/PreviewDoll"));
  EXPECT_EQ(Cells("ItemReceived"), 0);
  EXPECT_TRUE(Close());

  ItemReceivedSceneData coins(Item(101), 150);
  coins.popupData = PopupData(PopupType::OK, "");
  Open<Scenes::ItemReceived>(coins);
  EXPECT_TRUE(Shown("ItemReceived", "Body/ItemGrid/MoneyThumbnail"));
  EXPECT_EQ(Text("ItemReceived", "Body/ItemGrid/MoneyThumbnail/Amount"), "150");
  EXPECT_EQ(Cells("ItemReceived"), 0);
  EXPECT_TRUE(Shown("ItemReceived", "OkButton/Icon"));
  EXPECT_FALSE(Shown("ItemReceived", "OkButton/Label"));
  EXPECT_TRUE(Close());

  ItemReceivedSceneData friendly = Bundle({CellItems(1)[0]});
  friendly.isMakeFriend = true;
  friendly.popupData.SetOkText("Make friends");
  Open<Scenes::ItemReceived>(friendly);
  EXPECT_TRUE(Shown("ItemReceived", "NewFriend"));
  EXPECT_EQ(Text("ItemReceived", "OkButton/Label"), "Make friends");
  EXPECT_FALSE(Shown("ItemReceived", "OkButton/Icon"));
}

TEST_F(RewardPopups, OpenedWithDataOfAnotherKindItStillClosesWithOk) {
  const int errorsBefore = Errors();
  Zel::View::Manager::Add(Scenes::ItemReceived::name, std::any(std::string("not a reward")));
  ASSERT_TRUE(StepUntil([&] { return Top<ItemReceivedController>() != nullptr; }));
  Settle();
  EXPECT_GT(Errors(), errorsBefore);
  EXPECT_EQ(Cells("ItemReceived"), 0);
  EXPECT_TRUE(Tap("ItemReceived/Canvas/Panel/OkButton"));
  EXPECT_EQ(Top<ItemReceivedController>(), nullptr);
}

TEST_F(RewardPopups, TheGiftBoxShowsTheButtonsOnlyOnceItHasOpened) {
  Open<Scenes::ItemReceivedUnbox>(Bundle(CellItems(3)));
  EXPECT_FALSE(Shown("ItemReceivedUnbox", "OkButton"));
  EXPECT_FALSE(Shown("ItemReceivedUnbox", "Body"));
  w.StepSeconds(1.2);
  EXPECT_TRUE(Shown("ItemReceivedUnbox", "OkButton"));
  EXPECT_TRUE(Shown("ItemReceivedUnbox", "Body"));
  EXPECT_EQ(Cells("ItemReceivedUnbox"), 3);
}

class BuyPopup : public RewardPopups {
 protected:
  CosmeticItemData Priced(int price) {
    for (const auto& item : SQLDatabaseWrapper::GetCosmeticItemDataByAcquireMethod(AcquireMethod::BuyWithIngameMoney))
      if (!User::HasCosmeticItem(item)) {
        CosmeticItemData priced = item;
        priced.price = price;
        return priced;
      }
    ADD_FAILURE() << "no item to buy";
    return {};
  }
  void OpenBuy(const CosmeticItemData& item) {
    bought = 0;
    ItemReceivedSceneData data(item, 1);
    data.popupData = PopupData(PopupType::YES_NO, "", [this] { ++bought; });
    Open<Scenes::BuyItemPopup>(data);
  }
  int bought = 0;
};

TEST_F(BuyPopup, YesPaysOnlyWithEnoughCoinsAndNoTakesNothing) {
  struct Case {
    int coins;
    bool bought;
  };
  for (const Case& c : {Case{299, false}, Case{300, true}, Case{301, true}}) {
    const CosmeticItemData item = Priced(300);
    User::data().moneyOwned = c.coins;
    OpenBuy(item);
    EXPECT_EQ(Text("BuyItemPopup", "ExtraLine/PricePill/Price"), "300<sprite name=\"coin\">");
    EXPECT_TRUE(Tap("BuyItemPopup/Canvas/Panel/YesButton"));
    EXPECT_EQ(User::HasCosmeticItem(item), c.bought) << c.coins;
    EXPECT_EQ(bought, c.bought ? 1 : 0) << c.coins;
    EXPECT_EQ(User::GetCurrencyOwned(CurrencyType::Money), c.bought ? c.coins - 300 : c.coins);
    if (!c.bought) {
      // Short of coins: the coins-for-a-video popup opens over the buy popup.
      EXPECT_NE(Top<RewardCoinPopupController>(), nullptr);
      EXPECT_TRUE(Close());
      EXPECT_NE(Top<BuyItemPopupController>(), nullptr);
      EXPECT_TRUE(Tap("BuyItemPopup/Canvas/Panel/NoButton"));
    }
    EXPECT_EQ(Top<BuyItemPopupController>(), nullptr);
  }
  const CosmeticItemData item = Priced(300);
  User::data().moneyOwned = 1000;
  OpenBuy(item);
  EXPECT_TRUE(Tap("BuyItemPopup/Canvas/Panel/NoButton"));
  EXPECT_FALSE(User::HasCosmeticItem(item));
  EXPECT_EQ(User::GetCurrencyOwned(CurrencyType::Money), 1000);
}

class CoinsForVideo : public RewardPopups {
 protected:
  void SetUp() override {
    RewardPopups::SetUp();
    RewardCoinPopupController::SetRewardedVideo([this](AdPlacement::Type, std::function<void(const RewardResult&)> done) {
      pending = std::move(done);
    });
    MissionDataController::InstallProgressHook();
    DailyMissions::Prepare();
  }
  void Answer(RewardResult::Type type) {
    ASSERT_TRUE(pending);
    auto done = std::move(pending);
    pending = nullptr;
    done(RewardResult(type, std::nullopt));
    Settle();
  }
  std::function<void(const RewardResult&)> pending;
};

TEST_F(CoinsForVideo, AFinishedVideoPaysTheLadderEvenWhenThePopupClosedFirst) {
  for (bool closeFirst : {false, true}) {
    const int coins = User::GetCurrencyOwned(CurrencyType::Money);
    const int payout = RewardCoin::GetMoney();
    const int watched = MissionDataController::GetProgressMission(MissionType::Watch_1_Ads);
    Open<Scenes::RewardCoinPopup>(closeFirst);
    EXPECT_EQ(Text("RewardCoinPopup", "MoneyAmount"), "x" + std::to_string(payout));
    EXPECT_EQ(Text("RewardCoinPopup", "NextMoneyAmount"), "x" + std::to_string(payout + 50));
    EXPECT_FALSE(Shown("RewardCoinPopup", "NotNowButton"));
    w.StepSeconds(2.1);
    EXPECT_TRUE(Shown("RewardCoinPopup", "NotNowButton"));
    Tap("RewardCoinPopup/Canvas/Panel/WatchButton");  // the loading overlay stays up while the video plays
    EXPECT_EQ(Top<RewardCoinPopupController>() == nullptr, closeFirst);
    Answer(RewardResult::Type::Finished);
    EXPECT_EQ(User::GetCurrencyOwned(CurrencyType::Money), coins + payout);
    EXPECT_EQ(RewardCoin::GetMoney(), payout + 50);
    EXPECT_GE(MissionDataController::GetProgressMission(MissionType::Watch_1_Ads), watched + 1);
    ASSERT_NE(Top<ItemReceivedController>(), nullptr);
    EXPECT_EQ(Text("ItemReceived", "Body/ItemGrid/MoneyThumbnail/Amount"), std::to_string(payout));
    EXPECT_TRUE(Tap("ItemReceived/Canvas/Panel/OkButton"));
    if (!closeFirst) {
      EXPECT_EQ(Text("RewardCoinPopup", "MoneyAmount"), "x" + std::to_string(payout + 50));
    }
    while (Top<RewardCoinPopupController>() != nullptr) ASSERT_TRUE(Close());
  }
  // A video that does not finish pays nothing and leaves the ladder.
  const int coins = User::GetCurrencyOwned(CurrencyType::Money);
  const int payout = RewardCoin::GetMoney();
  Open<Scenes::RewardCoinPopup>();
  Tap("RewardCoinPopup/Canvas/Panel/WatchButton");
  Answer(RewardResult::Type::Canceled);
  EXPECT_EQ(User::GetCurrencyOwned(CurrencyType::Money), coins);
  EXPECT_EQ(RewardCoin::GetMoney(), payout);
  EXPECT_EQ(Top<ItemReceivedController>(), nullptr);
}

class RewardPopupPictures : public RewardPopups {
 protected:
  RewardPopupPictures() : RewardPopups(Drawn()) {}
};

TEST_F(RewardPopupPictures, TheItemReceivedPopupsAreDrawnAndTheirLabelsFit) {
  Open<Scenes::ItemReceived>(Bundle(CellItems(7), 150));
  auto seven = Capture("progression_item_received_cells");
  engine::GameObject* panel = Find("ItemReceived/Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(picture::Shows(*seven, panel));
  EXPECT_TRUE(picture::Shows(*seven, Part("ItemReceived", "Body/ItemGrid/MoneyThumbnail/Coins")));
  for (int i = 0; i < 5; ++i) {
    engine::GameObject* cell = Part("ItemReceived", "Body/ItemGrid")->transform()->GetChild(i + 1)->gameObject();
    EXPECT_TRUE(picture::Shows(*seven, cell->transform()->Find("Thumbnail")->gameObject())) << cell->name();
  }
  EXPECT_TRUE(picture::EveryLabelFits(panel));
  EXPECT_TRUE(Close());

  const int hair = SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories::hair_f).back().id;
  ItemReceivedSceneData worn = Bundle({hair});
  worn.popupData = PopupData(PopupType::OK, "Reward", "You got a new item!");
  worn.popupData.SetOkText("Try it on");
  Open<Scenes::ItemReceived>(worn);
  auto one = Capture("progression_item_received_worn");
  EXPECT_TRUE(picture::Shows(*one, Part("ItemReceived", "Body/PreviewDoll/Item")));
  EXPECT_TRUE(picture::Differ(*seven, *one, picture::RegionOf(Part("ItemReceived", "Body"))));
  EXPECT_TRUE(picture::EveryLabelFits(Find("ItemReceived/Canvas/Panel")));
  EXPECT_TRUE(Close());

  User::data().moneyOwned = 120;
  ItemReceivedSceneData buy(Item(CellItems(1)[0]), 1);
  buy.itemReceiveData.itemStacksInGift->front().item->price = 300;
  buy.popupData = PopupData(PopupType::YES_NO, "");
  Open<Scenes::BuyItemPopup>(buy);
  auto buying = Capture("progression_buy_item");
  EXPECT_TRUE(picture::Shows(*buying, Part("BuyItemPopup", "ExtraLine/PricePill")));
  EXPECT_TRUE(picture::EveryLabelFits(Find("BuyItemPopup/Canvas/Panel")));
  EXPECT_TRUE(Close());

  Open<Scenes::RewardCoinPopup>();
  w.StepSeconds(2.1);
  auto coins = Capture("progression_reward_coin");
  EXPECT_TRUE(picture::Shows(*coins, Part("RewardCoinPopup", "MoneyGroup")));
  EXPECT_TRUE(picture::Shows(*coins, Part("RewardCoinPopup", "MoneyDisplay")));
  EXPECT_TRUE(picture::EveryLabelFits(Find("RewardCoinPopup/Canvas/Panel")));
}

}  // namespace
