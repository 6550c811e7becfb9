#include "data/user.h"

#include <charconv>
#include <limits>
#include <memory>

#include "data/json_codec.h"
#include "data/saved_record.h"
#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/saturating.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace {

struct UserState {
  std::unique_ptr<UserData> data;
  User::Hooks hooks;
  engine::Event<int, int> callbackOnItemAcquire;
};

UserState& State() {
  static engine::WorldLocal<std::unique_ptr<UserState>> state;
  std::unique_ptr<UserState>& held = state.Get();
  if (!held) held = std::make_unique<UserState>();
  return *held;
}

// Accepts text only when the whole of it is one int. std::from_chars takes no leading '+', so that
// is stripped first: "+5" gives 5, while "", "12a" and a number too large for int give nullopt.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Moves `counter` past the ids `taken` holds and answers it. A counter at the maximum whose
// id is taken stays there and the lowest free id is answered instead: there are fewer saved
// records than ids, so one is free, and a new record never takes a saved one's place.
template <class Taken>
int NextFreeId(int& counter, const char* what, const Taken& taken) {
  while (taken(counter)) {
    if (counter == std::numeric_limits<int>::max()) {
      engine::SaturatingAdd(counter, 1, what);  // says once that it can count no further
      int id = 0;
      while (taken(id)) ++id;
      return id;
    }
    ++counter;
  }
  return counter;
}

// A fresh record as the first launch makes it: both day timers at today's midnight.
std::unique_ptr<UserData> NewRecord(engine::DateTime today) {
  auto record = std::make_unique<UserData>();
  record->nextDailyRewardTime = today;
  record->nextDailyMissionTime = today;
  record->currentShowroomStateId = 0;
  return record;
}

}  // namespace

User::Hooks& User::hooks() { return State().hooks; }

engine::Event<int, int>& User::callbackOnItemAcquire() { return State().callbackOnItemAcquire; }

// The reference stays valid until ResetForTests, because Load fills the pointer only while it is
// null.
UserData& User::data() {
  Load();
  return *State().data;
}

bool User::IsLoaded() { return State().data != nullptr; }

void User::Load() {
  UserState& state = State();
  // Also ends the loop between the two methods: Save calls data(), which calls Load again and
  // returns here.
  if (state.data) return;
  // With no stored version this gives -1, so only a stored 0 leads to the clearing below.
  const int version = engine::PlayerPrefs::GetInt(userDataVersionPKey, -1);
  if (version == 0) {
    // Deleted before the read further down, so that text in the first format is not handed to the
    // current reader. The event name built here ends in "_0_3".
    engine::PlayerPrefs::DeleteKey(userDataPKey);
    engine::PlayerPrefs::DeleteKey("STUDIO_DATA");
    engine::PlayerPrefs::DeleteKey("SLIDE_SHOW_DATA");
    const std::string event = "UserData_UpdateData_" + std::to_string(version) + "_" + std::to_string(userDataVersionCurrent);
    engine::Debug::Log("Saved state of the first format cleared: " + event);
    if (state.hooks.logEvent) state.hooks.logEvent(event);
  }
  // Read into a separate object and moved into the state only on Loaded, so a half-filled record
  // is not kept.
  auto record = std::make_unique<UserData>();
  SavedRecordLoad outcome = ReadSavedRecord(userDataPKey, *record);
  if (outcome == SavedRecordLoad::Loaded) {
    state.data = std::move(record);
    return;
  }
  // Must be set before Save. With the pointer still null, Save would call Load through data() and
  // the two would recurse without end.
  state.data = NewRecord(Today());
  Save();
}

bool User::Save() {
  WriteToPreferences();
  return engine::PlayerPrefs::Save();
}

void User::WriteToPreferences() {
  UserData& record = data();
  engine::PlayerPrefs::SetString(userDataPKey, JsonCodec::Write(record));
  engine::PlayerPrefs::SetInt(userDataVersionPKey, userDataVersionCurrent);
}

std::string User::DataToString() { return JsonCodec::Write(data()); }

CharacterData User::CreateCharacter() {
  UserData& record = data();
  const int id = NextFreeId(record.totalCharactersCreated, "totalCharactersCreated",
                            [&record](int id) { return record.characterSaves.contains(std::to_string(id)); });
  return CharacterData(std::to_string(id));
}

CharacterData* User::GetCharacter(const std::string& key) {
  // An 'f' anywhere in the key marks a friend. The number starts after two characters, so "f_12"
  // asks for friend 12, and "f_" alone has no number and is logged as not existing.
  if (key.find('f') != std::string::npos) {
    std::optional<int> friendId = key.size() > 2 ? ParseInt(std::string_view(key).substr(2)) : std::nullopt;
    if (!friendId) {
      engine::Debug::LogError("Character " + key + " does not exist");
      return nullptr;
    }
    return GetFriendCharacter(*friendId);
  }
  if (CharacterData* doll = data().characterSaves.Get(key)) return doll;
  engine::Debug::LogError("Character " + key + " does not exist");
  return nullptr;
}

CharacterData* User::GetFriendCharacter(int friendId) {
  // An uninstalled hook and an unknown friend end the same way, in null and one log line. Calling
  // an empty std::function would throw, hence the test.
  CharacterData* doll = hooks().friendCharacter ? hooks().friendCharacter(friendId) : nullptr;
  if (doll == nullptr) engine::Debug::LogError("Friend data ID " + std::to_string(friendId) + " not found");
  return doll;
}

void User::DeleteCharacter(const std::string& key) {
  // The result of erase decides: an unknown key is logged and nothing is written.
  if (!data().characterSaves.erase(key)) {
    engine::Debug::LogError("Character id " + key + " not found. Delete failed.");
    return;
  }
  Save();
}

// Slot keys are category numbers held as text, so each is parsed back before the matching slot of
// the copy is filled. A key that is not a number is logged and skipped, and the remaining slots
// are still copied.
CharacterData User::CloneTempCharacter(const CharacterData& origin) {
  CharacterData copy("t");
  copy.displayName = origin.displayName;
  for (const auto& [key, slot] : origin.equipSlots) {
    std::optional<int> category = ParseInt(key);
    if (!category) {
      engine::Debug::LogError("Parse int value " + key + " failed");
      continue;
    }
    EquipSlotSaveData& target = copy.GetEquipSlot(static_cast<CosmeticCategories>(*category));
    target.CopyValue(slot);
    // CopyValue leaves the flag alone; the working copy must keep it, or re-editing a saved
    // doll would forget which colours the player chose.
    target.user_picked_color = slot.user_picked_color;
  }
  return copy;
}

RoomState User::CreateRoom() {
  UserData& record = data();
  return RoomState(NextFreeId(record.totalRoomsCreated, "totalRoomsCreated",
                              [&record](int id) { return record.roomStateSaves.count(std::to_string(id)) > 0; }));
}

RoomState* User::GetShowroomState(int id) {
  const std::string key = std::to_string(id);
  auto& rooms = data().roomStateSaves;
  // A std::map keeps its elements in place, so the pointer holds until this room is erased or the
  // record is dropped.
  if (auto it = rooms.find(key); it != rooms.end()) return &it->second;
  engine::Debug::LogWarning("showroomStateSaves does not contain key " + key);
  return nullptr;
}

RoomState& User::GetCurrentShowroomState() {
  auto& rooms = data().roomStateSaves;
  if (auto it = rooms.find(std::to_string(data().currentShowroomStateId)); it != rooms.end()) return it->second;
  // Reached also after the current room was deleted, since DeleteRoom leaves
  // currentShowroomStateId as it is.
  return RoomState::GetDefaultRoom();
}

void User::DeleteRoom(int id) {
  if (data().roomStateSaves.erase(std::to_string(id)) == 0) {
    engine::Debug::LogError("Room id " + std::to_string(id) + " not found. Delete failed.");
    return;
  }
  Save();
}

RoomState User::CloneTempRoom(const RoomState& origin) {
  // New ids count up from 0, so -1 does not clash with a room made by CreateRoom.
  RoomState copy(-1);
  for (const auto& [key, slot] : origin.equipSlots) {
    std::optional<int> category = ParseInt(key);
    if (!category) {
      engine::Debug::LogError("Parse int value " + key + " failed");
      continue;
    }
    copy.GetEquipSlot(static_cast<CosmeticCategories>(*category)).CopyValue(slot);
  }
  for (const ShowroomDecorationData& decoration : origin.decorationsInScene)
    copy.decorationsInScene.emplace_back().CopyValue(decoration);
  return copy;
}

ShowroomCharacterData& User::AddShowroomCharacter(const std::string& charID) {
  auto& placements = data().charactersInShowroom;
  ShowroomCharacterData placement(charID);
  placement.SetPosition(0.f, 1.f);
  // The count before the append becomes the order: the first doll on an empty stage gets 0, the
  // third gets 2.
  placement.order_in_layer = static_cast<int>(placements.size());
  return placements.push_back(std::move(placement));
}

void User::DeleteShowroomCharacter(const std::string& charID) {
  // Removes every placement of this doll, and does nothing when it has none. The saved doll itself
  // stays in characterSaves.
  data().charactersInShowroom.erase_if([&charID](const ShowroomCharacterData& p) { return p.characterDataId == charID; });
}

void User::ResetShowroomData() { data().charactersInShowroom.clear(); }

void User::ReportProgress(MissionType mission, int amount) {
  if (hooks().gainProgressMission) hooks().gainProgressMission(mission, amount);
}

engine::DateTime User::Now() {
  engine::World* world = engine::World::Current();
  return world ? world->wallClock().LocalNow() : engine::DateTime();
}

engine::DateTime User::Today() {
  engine::World* world = engine::World::Current();
  return world ? world->wallClock().Today() : engine::DateTime();
}

// Without a world the clock falls back to a default DateTime. The extra day keeps Tomorrow later
// than Now and Today in that case too.
engine::DateTime User::Tomorrow() {
  engine::World* world = engine::World::Current();
  return world ? world->wallClock().Tomorrow() : engine::DateTime().AddDays(1);
}
