#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue_enums.h"
#include "data/cosmetic_item_data.h"
#include "data/mission_type.h"
#include "data/user_data.h"
#include "engine/core/date_time.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

// The player's saved state and the operations on it. Loads on first use and keeps the record
// for the process. Operations marked "saves" write the whole record at once; the others
// change it in memory and leave saving to the caller. Main thread only.
class User {
 public:
  static constexpr const char* userDataPKey = "USER_DATA";
  static constexpr const char* userDataVersionPKey = "USER_DATA_VERSION";
  static constexpr int userDataVersionCurrent = 3;

  // What the saved state reports to the stores above it. Each store installs its own hook;
  // with a hook empty nothing is reported (so no mission progress counts before the mission
  // store is running).
  struct Hooks {
    std::function<void(MissionType mission, int amount)> gainProgressMission;
    // The doll of a friend character; null when the friend is unknown.
    std::function<CharacterData*(int friendId)> friendCharacter;
    // An analytics event by name.
    std::function<void(const std::string& eventName)> logEvent;
  };
  static Hooks& hooks();

  // The loaded record; screens read and change its fields, then call Save.
  static UserData& data();
  static bool IsLoaded();
  // Loads now unless already loaded.
  static void Load();
  // Writes the record under USER_DATA and the version, then commits the preferences.
  static bool Save();
  // Writes the record and the version into the preferences without committing them, so that
  // the caller's next commit takes them together with its own changes.
  static void WriteToPreferences();
  static std::string DataToString();

  // Raised with (101 or 102, the new total) when a currency changes and the caller asks for it,
  // and by UpdateAllCurrencyDisplay.
  static engine::Event<int, int>& callbackOnItemAcquire();

  // A new doll with the first free id; neither stored nor counted past that id, so store it
  // before creating the next. A counter that can count no further (saved text can hold any
  // number) stays where it is, and the lowest free id is answered instead.
  static CharacterData CreateCharacter();
  // A saved doll, or the doll of friend key "f_<id>"; null (logged) when there is none.
  static CharacterData* GetCharacter(const std::string& key);
  static CharacterData* GetFriendCharacter(int friendId);
  // Saves when a doll was removed.
  static void DeleteCharacter(const std::string& key);
  // The dress room's working copy "t": the default slots, then the origin's slots over
  // them, colours and the player-picked flag included.
  static CharacterData CloneTempCharacter(const CharacterData& origin);

  // A new room with the first free id; neither stored nor counted past that id.
  static RoomState CreateRoom();
  static RoomState* GetShowroomState(int id);
  // The room shown in the showroom, else the built-in default room.
  static RoomState& GetCurrentShowroomState();
  // Saves when a room was removed.
  static void DeleteRoom(int id);
  // A working copy with id -1: slots and decorations copied, placed dolls not.
  static RoomState CloneTempRoom(const RoomState& origin);

  static ShowroomCharacterData& AddShowroomCharacter(const std::string& charID);
  static void DeleteShowroomCharacter(const std::string& charID);
  // Empties the showroom stage; rooms stay.
  static void ResetShowroomData();

  static bool HasCosmeticItem(const CosmeticItemData* itemData);
  static bool HasCosmeticItem(const CosmeticItemData& itemData) { return HasCosmeticItem(&itemData); }
  static bool HasCosmeticItem(const std::optional<CosmeticItemData>& itemData);
  // Owns the item from now on and reports the unlock missions; saves. An owned item or an
  // id without a catalogue row changes nothing.
  static void GiveCosmeticItem(int id);
  // Adds to a consumable's stock (negative consumes); saves.
  static void AddConsumableItem(int id, int amount);
  // The stock, first set to the item's starting stock when missing (kept in memory).
  static int GetItemOwnedAmount(int id);
  static void RemoveFreshItem(int itemID);

  // Saves. A gain reports the coin missions with the amount gained; the total may go below
  // zero (callers check the balance) and stops at the int's limits.
  static void AddMoney(int value, bool useCallback = false);
  static void AddCandy(int value, bool useCallback = false);
  static int GetCurrencyOwned(CurrencyType type);
  static void UpdateAllCurrencyDisplay(CurrencyType type);

  // Day timers in local time; "next" times are tomorrow at 00:00. Nothing here saves.
  static void SetNextDailyRewardTime();
  static bool CanGetDailyReward();
  static void SetNextDailyRewardShowTime();
  static bool CanShowDailyReward();
  static void SetNextDailyMissionTime();
  static engine::DateTime GetNextDailyMissionTime();

  static constexpr int kMaxSavedColors = 7;
  // Appends to the colour history, dropping the oldest beyond 7; saves.
  static void AddSavedColor(engine::Color color);
  static int GetOpenGiftNumber();
  static int GetCollectionUnlockCount(int collectionID);
  // Gives every item of the collection; saves.
  static void GiveCollection(int collectionID);
  static bool HasCollection(int collectionID);
  static std::vector<int>& GetFriendOwned();
  static bool HasFriend(int id);
  // Reports the friend mission on every call; stores the friend once; saves.
  static void AddFriend(int friendId);
  static void IncreaseAffectionLevel(int value);
  static void ResetAffectionLevel();
  static int GetCurrentExpLevelFriend();
  static void IncreaseExpLevelFriend(int value);
  static void ResetExpLevelFriend();

 private:
  static void ReportProgress(MissionType mission, int amount);
  static bool GiveWithoutSaving(int id);
  static engine::DateTime Now();
  static engine::DateTime Today();
  static engine::DateTime Tomorrow();
};
