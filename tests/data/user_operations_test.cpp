#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "data/const.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "engine/core/player_prefs.h"
#include "tests/data/data_test_support.h"

namespace {

using engine::LogType;
using engine::PlayerPrefs;
using Report = std::pair<MissionType, int>;

class UserOperationsTest : public datatest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // The hook writes into this fixture, so a test that checks for silence can look at an empty
    // list, and one that needs no mission store sets the hook to null.
    User::hooks().gainProgressMission = [this](MissionType type, int amount) { reports.push_back({type, amount}); };
  }
  // Whether the stored text (what a relaunch would read) has this piece.
  bool Stored(const std::string& piece) const {
    return PlayerPrefs::GetString(User::userDataPKey).find(piece) != std::string::npos;
  }
  std::vector<Report> reports;
};

TEST_F(UserOperationsTest, NewDollIdsSkipTakenOnes) {
  // A reference to the live record, so dolls inserted here are seen by CreateCharacter at once.
  auto& saves = User::data().characterSaves;
  saves.insert_or_assign("0", CharacterData("0"));
  saves.insert_or_assign("1", CharacterData("1"));
  // Ids 0 and 1 are taken, so the counter moves up to 2 and stops at the first free id. Creating
  // only returns a doll; the caller has to store it, and until then the id stays free.
  CharacterData doll = User::CreateCharacter();
  EXPECT_EQ(doll.id, "2");
  EXPECT_EQ(User::data().totalCharactersCreated, 2);
  EXPECT_EQ(User::CreateCharacter().id, "2") << "not stored yet, so the same id again";
  saves.insert_or_assign(doll.id, doll);
  // Now that 2 is stored, the counter moves on to 3.
  EXPECT_EQ(User::CreateCharacter().id, "3");
  EXPECT_EQ(User::data().totalCharactersCreated, 3);
  EXPECT_EQ(User::CreateCharacter().equipSlots.size(), 8u);
}

// Saved text can hold any number: every counter read from it stops at the int's limits, says
// so once, and a new doll or room never takes the place of a saved one.
TEST_F(UserOperationsTest, CountersAtTheLimitStopThereAndNewIdsStayFree) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const std::string max = std::to_string(kMax);
  struct Case {
    const char* what;
    std::function<void(UserData&)> before;
    std::function<std::string()> act;  // answers the new id, if any
    std::function<int(UserData&)> counter;
    int counterAfter;
    const char* answered;  // "": no id
    const char* warning;   // "": none
  };
  const Case cases[] = {
      {"doll counter at the maximum, its id taken",
       [&](UserData& d) {
         d.totalCharactersCreated = kMax;
         d.characterSaves.insert_or_assign(max, CharacterData(max));
         d.characterSaves.insert_or_assign("0", CharacterData("0"));
       },
       [] { return User::CreateCharacter().id; }, [](UserData& d) { return d.totalCharactersCreated; }, kMax, "1",
       "totalCharactersCreated stays at"},
      {"doll counter at the maximum, its id free", [&](UserData& d) { d.totalCharactersCreated = kMax; },
       [] { return User::CreateCharacter().id; }, [](UserData& d) { return d.totalCharactersCreated; }, kMax,
       "2147483647", ""},
      {"room counter at the maximum, its id taken",
       [&](UserData& d) {
         d.totalRoomsCreated = kMax;
         d.roomStateSaves.emplace(max, RoomState(kMax));
       },
       [] { return std::to_string(User::CreateRoom().id); }, [](UserData& d) { return d.totalRoomsCreated; }, kMax,
       "0", "totalRoomsCreated stays at"},
      {"coins at the maximum", [](UserData& d) { d.moneyOwned = kMax; }, [] { User::AddMoney(100); return std::string(); },
       [](UserData& d) { return d.moneyOwned; }, kMax, "", "moneyOwned stays at"},
      {"coins spent at the minimum", [](UserData& d) { d.moneyOwned = kMin; },
       [] { User::AddMoney(-1); return std::string(); }, [](UserData& d) { return d.moneyOwned; }, kMin, "",
       "moneyOwned stays at"},
      {"candy at the maximum", [](UserData& d) { d.candyOwned = kMax; }, [] { User::AddCandy(1); return std::string(); },
       [](UserData& d) { return d.candyOwned; }, kMax, "", "candyOwned stays at"},
      {"a token stock at the maximum", [](UserData& d) { d.itemsOwned.insert_or_assign("103", kMax); },
       [] { User::AddConsumableItem(103, 2); return std::string(); },
       [](UserData&) { return User::GetItemOwnedAmount(103); }, kMax, "", "itemsOwned stays at"},
      {"affection at the maximum", [](UserData& d) { d.friendAffectionLevel = kMax; },
       [] { User::IncreaseAffectionLevel(5); return std::string(); }, [](UserData& d) { return d.friendAffectionLevel; },
       kMax, "", "friendAffectionLevel stays at"},
      {"friend experience at the maximum", [](UserData& d) { d.currentFriendLevelExp = kMax; },
       [] { User::IncreaseExpLevelFriend(5); return std::string(); },
       [](UserData& d) { return d.currentFriendLevelExp; }, kMax, "", "currentFriendLevelExp stays at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Relaunch();
    c.before(User::data());
    const size_t dolls = User::data().characterSaves.size();
    EXPECT_EQ(c.act(), c.answered);
    EXPECT_EQ(c.counter(User::data()), c.counterAfter);
    EXPECT_EQ(User::data().characterSaves.size(), dolls) << "no saved doll was replaced";
    const std::string warning = c.warning;
    EXPECT_EQ(CountLogged(LogType::Warning, warning.empty() ? "stays at" : warning), warning.empty() ? 0 : 1);
    c.act();
    EXPECT_LE(CountLogged(LogType::Warning, "stays at"), 1) << "said once";
  }
}

TEST_F(UserOperationsTest, DollLookupsAndDeletes) {
  User::data().characterSaves.insert_or_assign("4", CharacterData("4"));
  EXPECT_NE(User::GetCharacter("4"), nullptr);
  EXPECT_EQ(User::GetCharacter("9"), nullptr);
  EXPECT_TRUE(tw().Logged(LogType::Error, "Character 9 does not exist"));

  User::DeleteCharacter("9");
  EXPECT_TRUE(tw().Logged(LogType::Error, "Character id 9 not found. Delete failed."));
  User::DeleteCharacter("4");
  EXPECT_EQ(User::GetCharacter("4"), nullptr);
  // Looks at the stored text without calling Save first, so the delete must have written it.
  EXPECT_FALSE(Stored("\"4\":{")) << "a delete saves";
}

TEST_F(UserOperationsTest, FriendDollsComeFromTheFriendStore) {
  CharacterData friendDoll("f_7");
  // The lambda points to a local doll, and the hook is cleared before that doll goes out of scope.
  User::hooks().friendCharacter = [&](int id) { return id == 7 ? &friendDoll : nullptr; };
  EXPECT_EQ(User::GetCharacter("f_7"), &friendDoll);
  EXPECT_EQ(User::GetCharacter("f_8"), nullptr);
  // The prefix alone carries no number, so there is no friend to ask for.
  EXPECT_EQ(User::GetCharacter("f_"), nullptr);
  ShowroomCharacterData placement("f_7");
  EXPECT_TRUE(placement.UseFriendData());
  EXPECT_EQ(placement.GetCharacterData(), &friendDoll);
  User::hooks().friendCharacter = nullptr;
  EXPECT_EQ(User::GetCharacter("f_7"), nullptr) << "no friend store, no friend dolls";
}

TEST_F(UserOperationsTest, TheWorkingCopyKeepsColoursAndThePlayersPick) {
  CharacterData origin("12");
  origin.displayName = "Lulu";
  // Removes the default slots, so that the clone has to supply any slot the origin lacks.
  origin.equipSlots.clear();
  EquipSlotSaveData& hair = origin.GetEquipSlot(CosmeticCategories::hair_f);
  hair.item_id = 580;
  hair.item_filename = "hair_f_580";
  // The second argument marks the colour as picked by the player.
  hair.SetColor(engine::Color(0.2f, 0.4f, 0.9f), true);
  origin.GetEquipSlot(CosmeticCategories::hat).item_id = 7;
  // Slot keys are meant to be numbers. This one is text, so cloning logs a parse error and goes on
  // with the other slots.
  origin.equipSlots.insert_or_assign("hat", EquipSlotSaveData(7));

  CharacterData copy = User::CloneTempCharacter(origin);
  EXPECT_EQ(copy.id, "t");
  EXPECT_EQ(copy.displayName, "Lulu");
  const EquipSlotSaveData* copied = copy.FindEquipSlot(CosmeticCategories::hair_f);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->item_id, 580);
  EXPECT_EQ(copied->item_filename, "hair_f_580");
  EXPECT_FLOAT_EQ(copied->color_hue, hair.color_hue);
  EXPECT_FLOAT_EQ(copied->color_sat, hair.color_sat);
  EXPECT_FLOAT_EQ(copied->color_val, hair.color_val);
  EXPECT_TRUE(copied->user_picked_color) << "re-editing must remember the player's colour";
  EXPECT_EQ(copy.FindEquipSlot(CosmeticCategories::hat)->item_id, 7);
  // Slots the origin lacks keep the default items of a new doll.
  EXPECT_EQ(copy.FindEquipSlot(CosmeticCategories::tshirt)->item_id, 279);
  // A new doll has eight slots. The origin sets two, of which one is new to that set, and the
  // unreadable key adds none, which makes nine.
  EXPECT_EQ(copy.equipSlots.size(), 9u);
  EXPECT_TRUE(tw().Logged(LogType::Error, "Parse int value hat failed"));
  // The copy is a copy.
  copy.GetEquipSlot(CosmeticCategories::hair_f).item_id = 1;
  EXPECT_EQ(hair.item_id, 580);
  // CopyValue itself still leaves the flag as it was.
  EquipSlotSaveData plain;
  // CopyValue does not carry the flag, so cloning has to copy it separately. Code that uses
  // CopyValue alone loses the player's pick.
  plain.CopyValue(hair);
  EXPECT_FALSE(plain.user_picked_color);
}

TEST_F(UserOperationsTest, RoomsIdsCopiesAndTheDefaultRoom) {
  auto& rooms = User::data().roomStateSaves;
  rooms.emplace("0", RoomState(0));
  RoomState room = User::CreateRoom();
  EXPECT_EQ(room.id, 1);
  // AddDecoration returns a reference to the stored decoration, so the position and flip set here
  // end up in the room that is cloned below.
  room.AddDecoration(501).position_x = 2.f;
  room.AddDecoration(305).flip = -1;
  room.GetEquipSlot(CosmeticCategories::background).item_id = 302;
  rooms.emplace("1", room);
  EXPECT_EQ(User::CreateRoom().id, 2);

  RoomState copy = User::CloneTempRoom(*User::GetShowroomState(1));
  // The working copy of a room has the id -1, which keeps it apart from rooms numbered from 0.
  EXPECT_EQ(copy.id, -1);
  ASSERT_EQ(copy.decorationsInScene.size(), 2u);
  EXPECT_EQ(copy.decorationsInScene[0].item_id, 501);
  EXPECT_FLOAT_EQ(copy.decorationsInScene[0].position_x, 2.f);
  EXPECT_EQ(copy.decorationsInScene[1].flip, -1);
  // The layer order follows the order of adding: the second decoration gets 1.
  EXPECT_EQ(copy.decorationsInScene[1].order_in_layer, 1);
  EXPECT_EQ(copy.GetEquipSlot(CosmeticCategories::background).item_id, 302);

  EXPECT_EQ(User::GetShowroomState(8), nullptr);
  EXPECT_TRUE(tw().Logged(LogType::Warning, "showroomStateSaves does not contain key 8"));
  User::data().currentShowroomStateId = 1;
  EXPECT_EQ(&User::GetCurrentShowroomState(), User::GetShowroomState(1));
  // There is no room 5, so the current room falls back to the shared default room. Comparing
  // addresses shows that no copy is handed out.
  User::data().currentShowroomStateId = 5;
  EXPECT_EQ(&User::GetCurrentShowroomState(), &RoomState::GetDefaultRoom());

  User::DeleteRoom(5);
  EXPECT_TRUE(tw().Logged(LogType::Error, "Room id 5 not found. Delete failed."));
  User::DeleteRoom(1);
  EXPECT_EQ(User::GetShowroomState(1), nullptr);
}

TEST_F(UserOperationsTest, ShowroomPlacementsStackInOrder) {
  // This reference is used again after three more placements are added, so the container must not
  // move its elements when it grows.
  ShowroomCharacterData& first = User::AddShowroomCharacter("3");
  User::AddShowroomCharacter("4");
  User::AddShowroomCharacter("3");
  ShowroomCharacterData& last = User::AddShowroomCharacter("5");
  // Three placements were there before this one, so it gets order 3, on top of them.
  EXPECT_EQ(last.order_in_layer, 3);
  EXPECT_FLOAT_EQ(last.position_y, 1.f);
  EXPECT_EQ(last.scale, 1.f);
  first.position_x = 4.f;
  // Deletes by doll id, so both placements of doll 3 go. The reference named first dangles from
  // here on, while last stays valid.
  User::DeleteShowroomCharacter("3");
  ASSERT_EQ(User::data().charactersInShowroom.size(), 2u);
  EXPECT_EQ(User::data().charactersInShowroom[0].characterDataId, "4");
  EXPECT_EQ(&User::data().charactersInShowroom[1], &last) << "placements keep their address";
  User::ResetShowroomData();
  EXPECT_TRUE(User::data().charactersInShowroom.empty());
}

TEST_F(UserOperationsTest, GivingAnItemReportsTheUnlockMissionsByCategory) {
  using M = MissionType;
  struct Case {
    int id;
    std::vector<Report> reported;
  } cases[] = {
      {302, {{M::Unlock_10_Items, 1}, {M::Unlock_50_Items, 1}, {M::Unlock_100_Items, 1}, {M::Unlock_1_Background, 1}}},
      {102, {{M::Unlock_10_Items, 1}, {M::Unlock_50_Items, 1}, {M::Unlock_100_Items, 1}}},
      {303, {{M::Unlock_10_Items, 1}, {M::Unlock_50_Items, 1}, {M::Unlock_100_Items, 1}, {M::Unlock_1_Item, 1}}},
      {303, {}},  // owned already
      {999, {}},  // not in the catalogue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    reports.clear();
    User::GiveCosmeticItem(c.id);
    EXPECT_EQ(reports, c.reported);
  }
  // New items are listed in the order they were given. The second 303 and the unknown 999 leave no
  // trace.
  EXPECT_EQ(User::data().freshItemsNotice, (std::vector<int>{302, 102, 303}));
  EXPECT_TRUE(Stored("\"303\":1"));
  EXPECT_FALSE(User::data().itemsOwned.contains("999"));
  User::RemoveFreshItem(102);
  EXPECT_EQ(User::data().freshItemsNotice, (std::vector<int>{302, 303}));
}

TEST_F(UserOperationsTest, NoProgressIsReportedWithoutAMissionStore) {
  User::hooks().gainProgressMission = nullptr;
  User::GiveCosmeticItem(303);
  User::AddMoney(100);
  EXPECT_TRUE(User::data().itemsOwned.contains("303"));
  // A new record starts with 150 coins, so 100 more make 250: the missing hook stops only the
  // report, not the payment.
  EXPECT_EQ(User::data().moneyOwned, 250);
}

TEST_F(UserOperationsTest, OwnershipAndHiddenItems) {
  // Dereferences without a check, so it is only for ids that the catalogue holds.
  auto item = [](int id) { return *SQLDatabaseWrapper::GetCosmeticItemData(id); };
  EXPECT_FALSE(User::HasCosmeticItem(static_cast<const CosmeticItemData*>(nullptr)));
  EXPECT_TRUE(User::HasCosmeticItem(item(43))) << "free items are owned by everyone";
  EXPECT_FALSE(User::HasCosmeticItem(item(303)));
  struct Case {
    int id;
    bool hiddenUnowned;
  } cases[] = {{43, false}, {306, false}, {304, false}, {301, true}, {303, true}, {501, true}, {101, true}};
  // Tests the unowned state first. 303 is hidden here and shown again once it has been given
  // below.
  for (const Case& c : cases) EXPECT_EQ(item(c.id).HideIfNotOwn(), c.hiddenUnowned) << c.id;
  User::GiveCosmeticItem(303);
  EXPECT_FALSE(item(303).HideIfNotOwn());
}

TEST_F(UserOperationsTest, ConsumablesStartWithTheirStock) {
  // The first question about a consumable puts its starting stock of 3 into the record in memory.
  // 50 is not such an item and counts as 0.
  EXPECT_EQ(User::GetItemOwnedAmount(103), 3);
  EXPECT_EQ(User::GetItemOwnedAmount(50), 0);
  EXPECT_FALSE(Stored("\"103\":3")) << "the insert is not saved by itself";
  User::Save();
  EXPECT_TRUE(Stored("\"103\":3"));
  // Nobody asked about 104 before, so the starting stock must be filled in before the subtraction:
  // 3 - 1 = 2. Unlike the question, this change is saved.
  User::AddConsumableItem(104, -1);
  EXPECT_EQ(User::GetItemOwnedAmount(104), 2);
  EXPECT_TRUE(Stored("\"104\":2"));
}

TEST_F(UserOperationsTest, CoinsAndCandy) {
  std::vector<std::pair<int, int>> raised;
  engine::Subscription display = User::callbackOnItemAcquire().Subscribe([&](int item, int total) { raised.push_back({item, total}); });

  // 150 - 200 gives -50. Spending reports no mission progress.
  User::AddMoney(-200, true);
  EXPECT_EQ(User::data().moneyOwned, -50) << "not clamped; callers check the balance";
  EXPECT_TRUE(reports.empty());
  User::AddMoney(100, true);
  // Checked before the later payments, because each positive amount would report both coin
  // missions again.
  EXPECT_EQ(reports, (std::vector<Report>{{MissionType::Own_5000_Coins, 100}, {MissionType::Own_10000_Coins, 100}}));
  User::AddMoney(10);
  User::AddCandy(7, true);
  User::AddCandy(1);
  // Only calls with the flag set raise the event, and it carries the new total, not the change.
  // Coins go -50, 50 and then silently to 60; candy goes 7 and then silently to 8.
  EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{101, -50}, {101, 50}, {102, 7}}));
  EXPECT_EQ(User::GetCurrencyOwned(CurrencyType::Money), 60);
  EXPECT_EQ(User::GetCurrencyOwned(CurrencyType::Candy), 8);
  EXPECT_TRUE(Stored("\"moneyOwned\":60"));
  raised.clear();
  // Raises the event with the current total and changes no balance.
  User::UpdateAllCurrencyDisplay(CurrencyType::Candy);
  User::UpdateAllCurrencyDisplay(CurrencyType::Money);
  EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{102, 8}, {101, 60}}));
}

TEST_F(UserOperationsTest, DayTimersTurnAtLocalMidnight) {
  // One minute before midnight, so a timer set to 24 hours ahead would give a different answer
  // than one set to the next day.
  tw().wallClock().SetLocalNow(engine::DateTime(2026, 3, 14, 23, 59, 0));
  EXPECT_TRUE(User::CanGetDailyReward()) << "a first launch may take today's reward";
  User::SetNextDailyRewardTime();
  EXPECT_EQ(User::data().nextDailyRewardTime, engine::DateTime(2026, 3, 15));
  EXPECT_FALSE(User::CanGetDailyReward());
  // The exact moment of midnight already counts as the new day.
  tw().wallClock().SetLocalNow(engine::DateTime(2026, 3, 15, 0, 0, 0));
  EXPECT_TRUE(User::CanGetDailyReward());

  EXPECT_TRUE(User::CanShowDailyReward());
  EXPECT_EQ(User::data().nextDailyRewardShowTime, engine::DateTime(2026, 3, 15)) << "unset: today's midnight";
  User::SetNextDailyRewardShowTime();
  EXPECT_FALSE(User::CanShowDailyReward());

  User::data().nextDailyMissionTime.reset();
  EXPECT_EQ(User::GetNextDailyMissionTime(), engine::DateTime(2026, 3, 15));
  // The last day of the year checks that the next day carries over into the month and the year.
  tw().wallClock().SetLocalNow(engine::DateTime(2026, 12, 31, 8, 0, 0));
  User::SetNextDailyMissionTime();
  EXPECT_EQ(User::GetNextDailyMissionTime(), engine::DateTime(2027, 1, 1));
}

TEST_F(UserOperationsTest, TheDailyRewardEndsAfterFourteenDays) {
  // Both times lie far in the past, so only the number of rewards taken can decide the answers
  // below.
  User::data().nextDailyRewardTime = engine::DateTime(2020, 1, 1);
  User::data().nextDailyRewardShowTime = engine::DateTime(2020, 1, 1);
  for (int taken : {13, 14, 20}) {
    User::data().totalDailyRewardReceived = taken;
    EXPECT_EQ(User::CanGetDailyReward(), taken < 14) << taken;
    EXPECT_EQ(User::CanShowDailyReward(), taken < 14) << taken;
  }
}

TEST_F(UserOperationsTest, TheColourHistoryKeepsTheLastSeven) {
  // Adds nine colours, 0.0 to 0.8 in red. Seven are kept, so 0.0 and 0.1 drop out and 0.2 is the
  // oldest.
  for (int i = 0; i < 9; ++i) User::AddSavedColor(engine::Color(i / 10.f, 0.f, 0.f));
  const auto& colors = User::data().savedColors;
  ASSERT_EQ(colors.size(), 7u);
  // The value part is stored on a scale up to 255: red 0.2 becomes 51 and 0.8 becomes 204.
  // GetColor turns it back into the 0 to 1 range.
  EXPECT_NEAR(colors.front().color_val, 0.2f * 255.f, 1e-3f) << "the two oldest went";
  EXPECT_NEAR(colors.back().color_val, 0.8f * 255.f, 1e-3f);
  EXPECT_NEAR(colors.back().GetColor().r, 0.8f, 1e-5f);
  EXPECT_TRUE(Stored("\"savedColors\":[{"));
}

TEST_F(UserOperationsTest, CollectionsGiveAndCheckEveryItem) {
  EXPECT_EQ(User::GetCollectionUnlockCount(3), 0);
  // Reading the count of a collection adds an entry for it to the record.
  EXPECT_TRUE(User::data().collectionUnlockCount.contains("3"));
  EXPECT_FALSE(User::HasCollection(3));
  EXPECT_TRUE(User::HasCollection(7)) << "a collection without items is complete";
  User::GiveCollection(3);
  EXPECT_TRUE(User::HasCollection(3));
  EXPECT_TRUE(User::data().itemsOwned.contains("301"));
  EXPECT_TRUE(Stored("\"302\":1"));
  // Collection 3 holds 301 and 302, and each new item makes four mission reports.
  EXPECT_EQ(reports.size(), 8u);
  EXPECT_FALSE(User::HasCollection(42));
  // An unknown collection is logged and gives nothing.
  User::GiveCollection(42);
  EXPECT_TRUE(tw().Logged(LogType::Error, "Collection 42 data not found"));
  SQLDatabaseWrapper::GetCollectionData(4)->UnlockAllItems();
  EXPECT_TRUE(User::HasCollection(4));
}

TEST_F(UserOperationsTest, FriendsGiftsAndLevels) {
  User::AddFriend(7);
  User::AddFriend(7);
  // Mission progress is reported on both calls, though the friend is stored only once.
  EXPECT_EQ(reports, (std::vector<Report>{{MissionType::Own_3_NPC, 1}, {MissionType::Own_3_NPC, 1}}));
  EXPECT_EQ(User::GetFriendOwned(), (std::vector<int>{7}));
  EXPECT_TRUE(User::HasFriend(7));
  EXPECT_FALSE(User::HasFriend(8));
  User::IncreaseAffectionLevel(3);
  User::IncreaseExpLevelFriend(40);
  EXPECT_EQ(User::data().friendAffectionLevel, 3);
  EXPECT_EQ(User::GetCurrentExpLevelFriend(), 40);
  EXPECT_TRUE(Stored("\"currentFriendLevelExp\":40"));
  User::ResetAffectionLevel();
  User::ResetExpLevelFriend();
  EXPECT_EQ(User::data().friendAffectionLevel, 0);
  EXPECT_EQ(User::GetCurrentExpLevelFriend(), 0);
  User::data().fallingGiftOpened = 9;
  EXPECT_EQ(User::GetOpenGiftNumber(), 1);
}

}  // namespace
