#include "showroom/user_studio.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "data/json_codec.h"
#include "data/saved_record.h"
#include "data/user.h"
#include "data/user_data.h"
#include "dolls/pose_data.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world_local.h"

namespace Quillet_2::Studio {

namespace {

struct Store {
  std::unique_ptr<UserStudio::StudioData> data;
};
engine::WorldLocal<Store> g_store;

// An album key as a number; keys that are none (hand-edited text) sort before every photo.
long long AlbumId(const std::string& key) {
  if (key.empty() || key.size() > 11) return LLONG_MIN;
  char* end = nullptr;
  long long value = std::strtoll(key.c_str(), &end, 10);
  return end == key.c_str() + key.size() ? value : LLONG_MIN;
}

void DeletePhoto(const std::string& fileName) {
  if (auto path = UserStudio::PhotoPath(fileName)) engine::File::Delete(*path);
}

// Saved text may hold anything: the next id must come after every photo held, so that a
// new photo never takes the place (and file) of an old one.
void Bound(UserStudio::StudioData& data) {
  long long next = std::max<long long>(data.currentStateID, 0);
  for (const auto& [key, snapshot] : data.allStudioStateSnapshot) {
    long long id = AlbumId(key);
    if (id != LLONG_MIN && id >= next) next = id + 1;
  }
  next = std::min<long long>(next, INT_MAX);
  if (next != data.currentStateID) {
    engine::Debug::LogWarning("STUDIO_DATA: the next photo id " + std::to_string(data.currentStateID) + " becomes " +
                              std::to_string(next) + ", after the photos it holds");
    data.currentStateID = static_cast<int>(next);
  }
}

}  // namespace

UserStudio::StudioData& UserStudio::Data() {
  Store& store = g_store.Get();
  if (store.data) return *store.data;
  store.data = std::make_unique<StudioData>();
  switch (ReadSavedRecord(STUDIO_DATA, *store.data)) {
    case SavedRecordLoad::Loaded:
      Bound(*store.data);
      break;
    case SavedRecordLoad::Missing:
    case SavedRecordLoad::Corrupt:  // the unreadable text has been kept under a backup key
      *store.data = StudioData();
      Save();
      break;
  }
  PoseTable::Get();
  return *store.data;
}

OrderedMap<StudioStateSnapShot>& UserStudio::AllStudioStateShapshot() { return Data().allStudioStateSnapshot; }
StudioState& UserStudio::CurrentStudioState() { return Data().currentStudioState; }
int UserStudio::CurrentStudioStateID() { return Data().currentStateID; }
int UserStudio::CurrentRoomID() { return Data().currentStudioState.roomID; }

void UserStudio::SetCurrentRoomID(int roomID) {
  Data().currentStudioState.roomID = roomID;
  Save();
}

void UserStudio::Save() {
  engine::PlayerPrefs::SetString(STUDIO_DATA, JsonCodec::Write(Data()));
  engine::PlayerPrefs::Save();
}

void UserStudio::AddCharacter(StudioCharacterData character) { Data().currentStudioState.allCharacters.push_back(std::move(character)); }

std::optional<StudioCharacterData> UserStudio::RemoveCharacter(const std::string& charID) {
  auto& dolls = Data().currentStudioState.allCharacters;
  for (size_t i = 0; i < dolls.size(); ++i) {
    if (dolls[i].characterDataId != charID) continue;
    StudioCharacterData removed = std::move(dolls[i]);
    dolls.erase(i);
    Save();
    return removed;
  }
  engine::Debug::LogError("charID not found");
  return std::nullopt;
}

void UserStudio::ChangeRoom(int roomID) {
  Data().currentStudioState.roomID = roomID;
  Save();
}

StudioStateSnapShot* UserStudio::GetStudioStateSnapShot(int id) {
  StudioStateSnapShot* snapshot = Data().allStudioStateSnapshot.Get(std::to_string(id));
  if (snapshot == nullptr) engine::Debug::LogError("Studio state snapshot " + std::to_string(id) + " not found");
  return snapshot;
}

StudioStateSnapShot UserStudio::CloneState(const StudioStateSnapShot& origin) {
  StudioStateSnapShot copy;
  JsonCodec::Read(JsonCodec::Write(origin), copy);
  return copy;
}

StudioStateSnapShot UserStudio::Convert_StudioState_To_StudioStateSnapshot(const StudioState& studioState,
                                                                          const std::string& fileName) {
  StudioStateSnapShot snapshot;
  if (studioState.roomID != -1) {
    if (RoomState* room = User::GetShowroomState(studioState.roomID)) snapshot.roomState = User::CloneTempRoom(*room);
  }
  for (const StudioCharacterData& doll : studioState.allCharacters) {
    StudioCharacterDataSnapShot entry;
    entry.characterDataId = doll.characterDataId;
    entry.flip = doll.flip;
    entry.order_in_layer = doll.order_in_layer;
    entry.position_x = doll.position_x;
    entry.position_y = doll.position_y;
    entry.rotation = doll.rotation;
    entry.scale = doll.scale;
    entry.studioEquipSlot = doll.studioEquipSlot;  // a deep copy
    if (CharacterData* record = User::GetCharacter(doll.characterDataId)) {
      entry.characterData = *record;
    } else {
      entry.characterData.id = doll.characterDataId;
    }
    snapshot.allCharacters.push_back(std::move(entry));
  }
  snapshot.fileName = fileName;
  return snapshot;
}

void UserStudio::SaveCurrentAndCreateNewState(const std::string& fileName) {
  StudioData& data = Data();
  auto& album = data.allStudioStateSnapshot;
  // The oldest photos go until there is room; in a consistent album that is the one photo
  // with id currentStateID - 20.
  while (album.size() >= static_cast<size_t>(kAlbumSize)) {
    auto oldest = std::min_element(album.begin(), album.end(),
                                   [](const auto& a, const auto& b) { return AlbumId(a.first) < AlbumId(b.first); });
    DeletePhoto(oldest->second.fileName);
    album.erase(std::string(oldest->first));
  }
  const std::string key = std::to_string(data.currentStateID);
  if (const StudioStateSnapShot* taken = album.Get(key); taken != nullptr && taken->fileName != fileName) {
    DeletePhoto(taken->fileName);  // only once the ids have run out
  }
  album.insert_or_assign(key, Convert_StudioState_To_StudioStateSnapshot(data.currentStudioState, fileName));
  if (data.currentStateID < INT_MAX) ++data.currentStateID;
  Save();
}

void UserStudio::RefreshCurrentState() {
  StudioData& data = Data();
  const UserData& user = User::data();
  data.currentStudioState.allCharacters.erase_if([&user](const StudioCharacterData& doll) {
    return !user.characterSaves.contains(doll.characterDataId) && doll.characterDataId.find('f') == std::string::npos;
  });
  if (user.roomStateSaves.count(std::to_string(data.currentStudioState.roomID)) == 0) data.currentStudioState.roomID = -1;
  Save();
}

const std::vector<std::pair<int, PoseData>>& UserStudio::actionPoseRef() {
  Data();
  return PoseTable::Get();
}

const PoseData* UserStudio::GetPoseDataByName(std::string_view poseName) { return PoseTable::GetPoseDataByName(poseName); }
const PoseData* UserStudio::GetPoseDataByActionRefID(int id) { return PoseTable::GetPoseDataByActionRefID(id); }
const PoseData* UserStudio::GetPoseDataByID(int id) { return PoseTable::GetPoseDataByID(id); }

std::filesystem::path UserStudio::GetThumbnailFolderStudioState() {
  return engine::Application::persistentDataPath() / STUDIO_FOLDER;
}

std::optional<std::filesystem::path> UserStudio::PhotoPath(const std::string& fileName) {
  bool plain = !fileName.empty() && fileName != "." && fileName != ".." &&
               fileName.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
  if (!plain) {
    engine::Debug::LogWarning("Studio photo name \"" + fileName.substr(0, 80) + "\" is not a file name in " + STUDIO_FOLDER +
                              "; it is not used");
    return std::nullopt;
  }
  return GetThumbnailFolderStudioState() / fileName;
}

}  // namespace Quillet_2::Studio
