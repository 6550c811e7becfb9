#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/character_data.h"
#include "data/equip_slot_save_data.h"
#include "data/record_containers.h"
#include "data/room_state.h"
#include "data/showroom_placement.h"
#include "engine/core/date_time.h"

// The player's saved state, written whole as JSON under "USER_DATA". Members are written
// in this order; map keys that stand for numbers are decimal text.
class UserData {
 public:
  OrderedMap<CharacterData> characterSaves;  // saved dolls by doll id
  int totalCharactersCreated = 0;  // behind new doll ids
  RecordList<ShowroomCharacterData> charactersInShowroom;
  std::optional<RoomState> showroomState;  // superseded by currentShowroomStateId; never set
  int currentShowroomStateId = 0;
  int totalRoomsCreated = 0;  // behind new room ids
  // Ordered by key as text, so "10" comes before "2".
  std::map<std::string, RoomState> roomStateSaves;
  OrderedMap<int> itemsOwned;  // 1 for a cosmetic, the stock for a consumable token
  std::vector<int> freshItemsNotice;  // obtained and not yet looked at
  OrderedMap<int> collectionUnlockCount;
  int wishAdRewardWatched = 0;
  int freeWishOwned = 1;
  std::optional<engine::DateTime> timeGiveNextFreeWish;
  int totalDailyRewardReceived = 0;  // at most 14
  std::optional<engine::DateTime> nextDailyRewardTime;
  std::optional<engine::DateTime> nextDailyRewardShowTime;
  std::vector<ColorJson> savedColors;  // oldest first, at most 7
  int fallingGiftOpened = 0;
  int moneyOwned = 150;
  int candyOwned = 0;
  int totalGachaRollNotRare = 0;  // common results since the last rare one
  int totalGachaRolled = 0;
  std::optional<engine::DateTime> nextDailyMissionTime;
  std::vector<int> friendsOwned;
  int friendAffectionLevel = 0;
  int currentFriendLevelExp = 0;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("characterSaves", self.characterSaves);
    visit("totalCharactersCreated", self.totalCharactersCreated);
    visit("charactersInShowroom", self.charactersInShowroom);
    visit("showroomState", self.showroomState);
    visit("currentShowroomStateId", self.currentShowroomStateId);
    visit("totalRoomsCreated", self.totalRoomsCreated);
    visit("roomStateSaves", self.roomStateSaves);
    visit("itemsOwned", self.itemsOwned);
    visit("freshItemsNotice", self.freshItemsNotice);
    visit("collectionUnlockCount", self.collectionUnlockCount);
    visit("wishAdRewardWatched", self.wishAdRewardWatched);
    visit("freeWishOwned", self.freeWishOwned);
    visit("timeGiveNextFreeWish", self.timeGiveNextFreeWish);
    visit("totalDailyRewardReceived", self.totalDailyRewardReceived);
    visit("nextDailyRewardTime", self.nextDailyRewardTime);
    visit("nextDailyRewardShowTime", self.nextDailyRewardShowTime);
    visit("savedColors", self.savedColors);
    visit("fallingGiftOpened", self.fallingGiftOpened);
    visit("moneyOwned", self.moneyOwned);
    visit("candyOwned", self.candyOwned);
    visit("totalGachaRollNotRare", self.totalGachaRollNotRare);
    visit("totalGachaRolled", self.totalGachaRolled);
    visit("nextDailyMissionTime", self.nextDailyMissionTime);
    visit("friendsOwned", self.friendsOwned);
    visit("friendAffectionLevel", self.friendAffectionLevel);
    visit("currentFriendLevelExp", self.currentFriendLevelExp);
  }
};
