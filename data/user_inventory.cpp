#include "data/user.h"

#include <algorithm>

#include "data/collection_data.h"
#include "data/const.h"
#include "data/cosmetic_item_data.h"
#include "data/sql_database_wrapper.h"
#include "engine/core/debug.h"
#include "engine/core/saturating.h"

namespace {

// How many of a consumable token a player starts with.
int StartingStock(int itemId) {
  // The || binds tighter than the ?:, so either of the two tokens gives 3 and any other id gives
  // 0.
  return itemId == Const::randomCharacterEquipItemId || itemId == Const::randomRoomItemId ? 3 : 0;
}

}  // namespace

bool User::HasCosmeticItem(const CosmeticItemData* itemData) {
  if (itemData == nullptr) return false;
  // Free items count as owned without an entry in itemsOwned. For the others the presence of the
  // key decides, not the number stored under it.
  if (itemData->acquire_method == AcquireMethod::Free) return true;
  return data().itemsOwned.contains(std::to_string(itemData->id));
}

bool User::HasCosmeticItem(const std::optional<CosmeticItemData>& itemData) {
  return HasCosmeticItem(itemData ? &*itemData : nullptr);
}

// Returns true only when the item is new to the player, which tells GiveCosmeticItem whether a
// save is due. Ownership is tested first, so an owned item costs no catalogue query and reports no
// mission twice.
bool User::GiveWithoutSaving(int id) {
  UserData& record = data();
  const std::string key = std::to_string(id);
  if (record.itemsOwned.contains(key)) return false;
  std::optional<CosmeticItemData> item = SQLDatabaseWrapper::GetCosmeticItemData(id);
  if (!item) return false;
  ReportProgress(MissionType::Unlock_10_Items, 1);
  ReportProgress(MissionType::Unlock_50_Items, 1);
  ReportProgress(MissionType::Unlock_100_Items, 1);
  // The three counting missions above take any new item. This step adds one more report by
  // category: a background has its own mission, and none and currency get no further report.
  CosmeticCategories category = item->GetItemCategory();
  if (category == CosmeticCategories::background)
    ReportProgress(MissionType::Unlock_1_Background, 1);
  else if (category != CosmeticCategories::none && category != CosmeticCategories::currency)
    ReportProgress(MissionType::Unlock_1_Item, 1);
  record.itemsOwned.insert_or_assign(key, 1);
  // Keeps each id in the notice list once, which lets RemoveFreshItem stop at the first match.
  if (std::find(record.freshItemsNotice.begin(), record.freshItemsNotice.end(), id) == record.freshItemsNotice.end())
    record.freshItemsNotice.push_back(id);
  return true;
}

void User::GiveCosmeticItem(int id) {
  if (GiveWithoutSaving(id)) Save();
}

void User::AddConsumableItem(int id, int amount) {
  GetItemOwnedAmount(id);
  int& stock = data().itemsOwned[std::to_string(id)];
  stock = engine::SaturatingAdd(stock, amount, "itemsOwned");
  Save();
}

int User::GetItemOwnedAmount(int id) {
  auto& owned = data().itemsOwned;
  const std::string key = std::to_string(id);
  if (const int* amount = owned.Get(key)) return *amount;
  // Stores the starting stock so that later changes build on it, and returns the stored number.
  return owned.insert_or_assign(key, StartingStock(id));
}

void User::RemoveFreshItem(int itemID) {
  auto& fresh = data().freshItemsNotice;
  if (auto it = std::find(fresh.begin(), fresh.end(), itemID); it != fresh.end()) fresh.erase(it);
}

void User::AddMoney(int value, bool useCallback) {
  if (value >= 0) {
    ReportProgress(MissionType::Own_5000_Coins, value);
    ReportProgress(MissionType::Own_10000_Coins, value);
  }
  data().moneyOwned = engine::SaturatingAdd(data().moneyOwned, value, "moneyOwned");
  Save();
  if (useCallback) callbackOnItemAcquire().Invoke(Const::moneyItemId, data().moneyOwned);
}

void User::AddCandy(int value, bool useCallback) {
  data().candyOwned = engine::SaturatingAdd(data().candyOwned, value, "candyOwned");
  Save();
  if (useCallback) callbackOnItemAcquire().Invoke(Const::candyItemId, data().candyOwned);
}

int User::GetCurrencyOwned(CurrencyType type) {
  // Any type other than Candy is answered with the money total.
  return type == CurrencyType::Candy ? data().candyOwned : data().moneyOwned;
}

void User::UpdateAllCurrencyDisplay(CurrencyType type) {
  if (type == CurrencyType::Candy)
    callbackOnItemAcquire().Invoke(Const::candyItemId, data().candyOwned);
  else
    callbackOnItemAcquire().Invoke(Const::moneyItemId, data().moneyOwned);
}

void User::SetNextDailyRewardTime() { data().nextDailyRewardTime = Tomorrow(); }

bool User::CanGetDailyReward() {
  UserData& record = data();
  // A record without a timer gets today's midnight, which has already passed, so the reward is
  // open at once. After SetNextDailyRewardTime on a Monday it opens again on Tuesday at 00:00
  // exactly, because the comparison is >=.
  if (!record.nextDailyRewardTime) record.nextDailyRewardTime = Today();
  return Now() >= *record.nextDailyRewardTime && record.totalDailyRewardReceived < Const::totalDailyRewardDay;
}

void User::SetNextDailyRewardShowTime() { data().nextDailyRewardShowTime = Tomorrow(); }

bool User::CanShowDailyReward() {
  UserData& record = data();
  // Tested before the timer is filled in, so once all rewards are received this call leaves the
  // record unchanged.
  if (record.totalDailyRewardReceived > Const::totalDailyRewardDay - 1) return false;
  if (!record.nextDailyRewardShowTime) record.nextDailyRewardShowTime = Today();
  return Now() >= *record.nextDailyRewardShowTime;
}

void User::SetNextDailyMissionTime() { data().nextDailyMissionTime = Tomorrow(); }

engine::DateTime User::GetNextDailyMissionTime() {
  UserData& record = data();
  if (!record.nextDailyMissionTime) record.nextDailyMissionTime = Today();
  return *record.nextDailyMissionTime;
}

void User::AddSavedColor(engine::Color color) {
  auto& colors = data().savedColors;
  ColorJson saved;
  saved.SetColor(color);
  colors.push_back(saved);
  if (colors.size() > static_cast<size_t>(kMaxSavedColors))
    colors.erase(colors.begin(), colors.end() - kMaxSavedColors);
  Save();
}

// Runs through 0 to 3 and starts over: after 5 opened gifts it gives 1.
int User::GetOpenGiftNumber() { return data().fallingGiftOpened % 4; }

int User::GetCollectionUnlockCount(int collectionID) {
  auto& counts = data().collectionUnlockCount;
  const std::string key = std::to_string(collectionID);
  if (const int* count = counts.Get(key)) return *count;
  return counts.insert_or_assign(key, 0);
}

void User::GiveCollection(int collectionID) {
  // Looked up before anything is given, so an unknown collection changes nothing and does not
  // save.
  std::optional<CollectionData> collection = SQLDatabaseWrapper::GetCollectionData(collectionID);
  if (!collection) {
    engine::Debug::LogError("Collection " + std::to_string(collectionID) + " data not found");
    return;
  }
  // One save for the whole set rather than one per item.
  for (int item : collection->GetIncludedItems()) GiveWithoutSaving(item);
  Save();
}

bool User::HasCollection(int collectionID) {
  std::optional<CollectionData> collection = SQLDatabaseWrapper::GetCollectionData(collectionID);
  if (!collection) {
    engine::Debug::LogError("Collection " + std::to_string(collectionID) + " data not found");
    return false;
  }
  // An item without a catalogue row arrives as an empty optional and counts as not owned, so the
  // collection is then incomplete. Free items count as owned.
  for (int item : collection->GetIncludedItems())
    if (!HasCosmeticItem(SQLDatabaseWrapper::GetCosmeticItemData(item))) return false;
  return true;
}

// Hands out the list inside the record itself, so a change made through it needs a Save from the
// caller.
std::vector<int>& User::GetFriendOwned() { return data().friendsOwned; }

bool User::HasFriend(int id) {
  const auto& friends = data().friendsOwned;
  return std::find(friends.begin(), friends.end(), id) != friends.end();
}

void User::AddFriend(int friendId) {
  ReportProgress(MissionType::Own_3_NPC, 1);
  if (!HasFriend(friendId)) data().friendsOwned.push_back(friendId);
  Save();
}

void User::IncreaseAffectionLevel(int value) {
  data().friendAffectionLevel = engine::SaturatingAdd(data().friendAffectionLevel, value, "friendAffectionLevel");
  Save();
}

void User::ResetAffectionLevel() {
  data().friendAffectionLevel = 0;
  Save();
}

int User::GetCurrentExpLevelFriend() { return data().currentFriendLevelExp; }

void User::IncreaseExpLevelFriend(int value) {
  data().currentFriendLevelExp = engine::SaturatingAdd(data().currentFriendLevelExp, value, "currentFriendLevelExp");
  Save();
}

// Drops the whole amount. A caller that wants to carry a remainder over must read it before this
// call and add it back.
void User::ResetExpLevelFriend() {
  data().currentFriendLevelExp = 0;
  Save();
}
