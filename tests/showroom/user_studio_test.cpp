#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/data_templates.h"
#include "data/json_codec.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "data/user_data.h"
#include "dolls/pose_data.h"
#include "engine/core/file.h"
#include "engine/core/player_prefs.h"
#include "showroom/user_studio.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using Quillet_2::Studio::StudioCharacterData;
using Quillet_2::Studio::UserStudio;

TestWorld::Options Baked() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  return options;
}

class Studio : public testing::Test {
 protected:
  Studio() : tw(Baked()) { RegisterDataTemplates(tw.world()); }

  fs::path Folder() { return UserStudio::GetThumbnailFolderStudioState(); }
  // A photo file as the capture would write it.
  std::string Photo(int n) {
    std::string name = "photo_" + std::to_string(n) + ".png";
    EXPECT_TRUE(engine::File::WriteAllText(Folder() / name, "png"));
    return name;
  }
  static std::string Stored() { return engine::PlayerPrefs::GetString(UserStudio::STUDIO_DATA); }
  // A saved doll wearing `hair` as its front hair.
  static std::string SaveDoll(int hair) {
    CharacterData doll = User::CreateCharacter();
    auto item = SQLDatabaseWrapper::GetCosmeticItemData(hair);
    doll.GetEquipSlot(CosmeticCategories::hair_f).SetEquipItem(*item);
    std::string id = doll.id;
    User::data().characterSaves.insert_or_assign(id, std::move(doll));
    User::Save();
    return id;
  }
  static std::vector<int> AlbumIds() {
    std::vector<int> ids;
    for (const auto& [key, snapshot] : UserStudio::AllStudioStateShapshot()) ids.push_back(std::stoi(key));
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  TestWorld tw;
};

TEST_F(Studio, ANewStoreIsWrittenAtOnceWithAnEmptySceneAndAlbum) {
  EXPECT_EQ(UserStudio::CurrentRoomID(), -1);
  EXPECT_EQ(Stored(), R"({"currentStateID":0,"allStudioStateSnapshot":{},"currentStudioState":{"roomID":-1,"allCharacters":[]}})");
  StudioCharacterData doll("7");
  EXPECT_EQ(JsonCodec::Write(doll.studioEquipSlot),
            R"({"44":{"id":44,"item_id":78,"item_filename":"0_action","color_sat":-1.0,"color_hue":-1.0,"color_val":-1.0,"version":3,"user_picked_color":false},)"
            R"("42":{"id":42,"item_id":-1,"item_filename":null,"color_sat":-1.0,"color_hue":-1.0,"color_val":-1.0,"version":3,"user_picked_color":false}})");
  EXPECT_NE(JsonCodec::Write(doll).find(R"("pose":null)"), std::string::npos);
}

TEST_F(Studio, TheTwentyFirstPhotoDropsTheOldestAndItsFile) {
  for (int n = 0; n < 21; ++n) UserStudio::SaveCurrentAndCreateNewState(Photo(n));
  EXPECT_EQ(UserStudio::CurrentStudioStateID(), 21);
  std::vector<int> expected;
  for (int id = 1; id <= 20; ++id) expected.push_back(id);
  EXPECT_EQ(AlbumIds(), expected);
  EXPECT_FALSE(fs::exists(Folder() / "photo_0.png")) << "the oldest photo's file goes with it";
  EXPECT_TRUE(fs::exists(Folder() / "photo_1.png"));
  EXPECT_EQ(UserStudio::GetStudioStateSnapShot(20)->fileName, "photo_20.png");

  tw.Restart();
  EXPECT_EQ(AlbumIds(), expected) << "the album is there after a relaunch";
  EXPECT_EQ(UserStudio::CurrentStudioStateID(), 21);
}

TEST_F(Studio, APhotoKeepsTheRoomAsACopyOrNullAndEachDollsLookAsItWas) {
  std::string id = SaveDoll(580);
  UserStudio::AddCharacter(StudioCharacterData(id));
  UserStudio::SaveCurrentAndCreateNewState(Photo(0));
  EXPECT_NE(Stored().find(R"("roomState":null)"), std::string::npos) << "no room: null";

  RoomState room = User::CreateRoom();
  room.GetEquipSlot(CosmeticCategories::background).item_id = 601;
  const int roomId = room.id;
  User::data().roomStateSaves[std::to_string(roomId)] = room;
  User::Save();
  UserStudio::ChangeRoom(roomId);
  UserStudio::SaveCurrentAndCreateNewState(Photo(1));

  // The doll changes in the dress room afterwards.
  User::GetCharacter(id)->GetEquipSlot(CosmeticCategories::hair_f).SetEquipItem(*SQLDatabaseWrapper::GetCosmeticItemData(577));
  User::Save();
  tw.Restart();
  auto* first = UserStudio::GetStudioStateSnapShot(0);
  auto* second = UserStudio::GetStudioStateSnapShot(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first->roomState);
  ASSERT_TRUE(second->roomState);
  EXPECT_EQ(second->roomState->id, -1) << "a working copy of the room";
  EXPECT_EQ(second->roomState->GetEquipSlot(CosmeticCategories::background).item_id, 601);
  ASSERT_EQ(second->allCharacters.size(), 1u);
  EXPECT_EQ(second->allCharacters[0].characterDataId, id);
  EXPECT_EQ(second->allCharacters[0].characterData.GetEquipSlot(CosmeticCategories::hair_f).item_id, 580)
      << "the photo keeps the look the doll had";
  EXPECT_EQ(second->allCharacters[0].studioEquipSlot.Get("44")->item_id, 78);

  auto copy = UserStudio::CloneState(*second);
  copy.allCharacters[0].studioEquipSlot.Get("44")->item_id = 80;
  EXPECT_EQ(UserStudio::GetStudioStateSnapShot(1)->allCharacters[0].studioEquipSlot.Get("44")->item_id, 78);
}

TEST_F(Studio, OpeningTheStudioDropsDollsAndRoomsThatAreGoneButKeepsFriends) {
  std::string kept = SaveDoll(576);
  std::string gone = SaveDoll(577);
  UserStudio::AddCharacter(StudioCharacterData(gone));
  UserStudio::AddCharacter(StudioCharacterData("f_2"));
  UserStudio::AddCharacter(StudioCharacterData(kept));
  UserStudio::ChangeRoom(41);
  User::DeleteCharacter(gone);
  UserStudio::RefreshCurrentState();
  std::vector<std::string> ids;
  for (const auto& doll : UserStudio::CurrentStudioState().allCharacters) ids.push_back(doll.characterDataId);
  EXPECT_EQ(ids, (std::vector<std::string>{"f_2", kept}));
  EXPECT_EQ(UserStudio::CurrentRoomID(), -1);

  tw.ClearLogs();
  EXPECT_FALSE(UserStudio::RemoveCharacter("nobody"));
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "charID not found"));
  EXPECT_EQ(UserStudio::RemoveCharacter(kept)->characterDataId, kept);
  EXPECT_EQ(UserStudio::GetStudioStateSnapShot(5), nullptr);
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "Studio state snapshot 5 not found"));
}

TEST_F(Studio, TextThatDoesNotParseIsKeptAsideAndANewRecordStarts) {
  const std::string broken = R"({"currentStateID": 4, "allStudioStateSnapshot": {"3": )";
  engine::PlayerPrefs::SetString(UserStudio::STUDIO_DATA, broken);
  EXPECT_EQ(UserStudio::CurrentStudioStateID(), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetString("STUDIO_DATA_CORRUPT_20260314100000"), broken);
  EXPECT_EQ(Stored(), R"({"currentStateID":0,"allStudioStateSnapshot":{},"currentStudioState":{"roomID":-1,"allCharacters":[]}})");
}

TEST_F(Studio, SavedPhotoNamesNeverReachOutsideTheStudioFolderAndIdsComeAfterEveryPhoto) {
  // Saved text from elsewhere: a stale next id, 21 photos, one of them naming a file
  // outside the studio folder.
  std::ofstream(tw.dataPath() / "outside.png") << "keep me";
  UserStudio::StudioData data;
  data.currentStateID = 3;
  for (int id = 10; id < 31; ++id) {
    Quillet_2::Studio::StudioStateSnapShot snapshot;
    snapshot.fileName = id == 10 ? "../outside.png" : Photo(id);
    data.allStudioStateSnapshot.insert_or_assign(std::to_string(id), snapshot);
  }
  engine::PlayerPrefs::SetString(UserStudio::STUDIO_DATA, JsonCodec::Write(data));
  engine::PlayerPrefs::Save();
  tw.Restart();
  ASSERT_TRUE(fs::exists(Folder().parent_path() / "outside.png"));

  EXPECT_EQ(UserStudio::CurrentStudioStateID(), 31) << "a new photo never takes an old one's place";
  EXPECT_FALSE(UserStudio::PhotoPath("../outside.png"));
  for (const char* bad : {"", ".", "..", "a/b.png", "..\\b.png", "/tmp/x.png", "c:x.png"}) EXPECT_FALSE(UserStudio::PhotoPath(bad)) << bad;
  EXPECT_EQ(UserStudio::PhotoPath("photo_1.png"), Folder() / "photo_1.png");

  UserStudio::SaveCurrentAndCreateNewState(Photo(31));
  EXPECT_TRUE(fs::exists(Folder().parent_path() / "outside.png")) << "a saved name is no path";
  EXPECT_EQ(AlbumIds().size(), 20u);
  EXPECT_EQ(AlbumIds().front(), 12);
  EXPECT_FALSE(fs::exists(Folder() / "photo_11.png"));
  EXPECT_TRUE(tw.Logged(engine::LogType::Warning, "is not a file name in Tessaly-StudioScreenShot"));
}

TEST_F(Studio, PosesAreFoundByTheirNameActionOrIdInTableOrder) {
  const auto& table = UserStudio::actionPoseRef();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].first, 79);
  EXPECT_EQ(table[1].first, 83);
  const PoseData* hop = UserStudio::GetPoseDataByName("pose_hop");
  ASSERT_NE(hop, nullptr);
  EXPECT_EQ(hop->PoseID(), 544);
  EXPECT_EQ(hop->ActionRefID(), 79);
  EXPECT_EQ(hop->ActionRefName(), "action_hop");
  EXPECT_FLOAT_EQ(hop->TimePause(), 0.56666666f);
  EXPECT_EQ(UserStudio::GetPoseDataByActionRefID(83)->PoseName(), "pose_twirl");
  EXPECT_FLOAT_EQ(UserStudio::GetPoseDataByID(548)->TimePause(), 0.8666667f);
  EXPECT_EQ(UserStudio::GetPoseDataByName("Pose_Hop"), nullptr) << "names compare exactly";
  EXPECT_EQ(UserStudio::GetPoseDataByName(""), nullptr);
  EXPECT_EQ(UserStudio::GetPoseDataByID(545), nullptr);
  EXPECT_EQ(&PoseTable::Get(), &table) << "the rigs read the store's own table";
}

}  // namespace
