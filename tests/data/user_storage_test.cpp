#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/json_codec.h"
#include "data/non_fatal_report.h"
#include "data/user.h"
#include "engine/core/player_prefs.h"
#include "engine/core/preference_store.h"
#include "tests/data/data_test_support.h"

namespace {

using engine::LogType;
using engine::PlayerPrefs;

// Midnight of the day on which the fake clock stands, the value a new record gives its daily
// timers.
const engine::DateTime kToday(2026, 3, 14);

class UserStorageTest : public datatest::DataTest {
 protected:
  // The saved text as the next launch would find it.
  std::string StoredText() const { return PlayerPrefs::GetString(User::userDataPKey); }
  std::vector<std::string> KeysStartingWith(const std::string& prefix) {
    std::vector<std::string> keys;
    // The first key has no suffix and the second ends in -2, so i = 1 maps to 2. Gaps in the
    // numbering do not stop the search.
    for (int i = 0; i < 100; ++i) {
      // Backups carry the local time of the launch, which the fake clock holds still.
      std::string key = prefix + "20260314100000" + (i == 0 ? std::string() : "-" + std::to_string(i + 1));
      if (PlayerPrefs::HasKey(key)) keys.push_back(key);
    }
    return keys;
  }
};

TEST_F(UserStorageTest, FirstLaunchWritesANewRecordAtOnce) {
  UserData& data = User::data();
  EXPECT_EQ(data.moneyOwned, 150);
  EXPECT_EQ(data.candyOwned, 0);
  EXPECT_EQ(data.freeWishOwned, 1);
  EXPECT_EQ(data.currentShowroomStateId, 0);
  EXPECT_EQ(data.nextDailyRewardTime, kToday);
  EXPECT_EQ(data.nextDailyMissionTime, kToday);
  EXPECT_FALSE(data.nextDailyRewardShowTime.has_value());

  Relaunch();  // nothing was saved by hand: the record must already be in storage
  // The fallback of -1 tells a missing version from a stored one.
  EXPECT_EQ(PlayerPrefs::GetInt(User::userDataVersionPKey, -1), 3);
  UserData stored;
  ASSERT_TRUE(JsonCodec::Read(StoredText(), stored));
  EXPECT_EQ(stored.nextDailyRewardTime, kToday);
  EXPECT_EQ(stored.nextDailyMissionTime, kToday);
  EXPECT_EQ(stored.moneyOwned, 150);
}

TEST_F(UserStorageTest, AFirstFormatRecordIsWipedAndTheEventLogged) {
  PlayerPrefs::SetInt(User::userDataVersionPKey, 0);
  PlayerPrefs::SetString(User::userDataPKey, R"({"moneyOwned":9000})");
  PlayerPrefs::SetString("STUDIO_DATA", "{}");
  PlayerPrefs::SetString("SLIDE_SHOW_DATA", "{}");
  PlayerPrefs::SetString("MISSION_DATA", "{}");
  std::vector<std::string> events;
  User::hooks().logEvent = [&](const std::string& name) { events.push_back(name); };

  // This first access runs the upgrade. The hook is set earlier, or the event would be missed.
  EXPECT_EQ(User::data().moneyOwned, 150);
  EXPECT_EQ(events, (std::vector<std::string>{"UserData_UpdateData_0_3"}));
  EXPECT_FALSE(PlayerPrefs::HasKey("STUDIO_DATA"));
  EXPECT_FALSE(PlayerPrefs::HasKey("SLIDE_SHOW_DATA"));
  // The wipe removes chosen keys, not the whole store.
  EXPECT_TRUE(PlayerPrefs::HasKey("MISSION_DATA"));
  EXPECT_EQ(PlayerPrefs::GetInt(User::userDataVersionPKey), 3);
  EXPECT_NE(StoredText().find("\"moneyOwned\":150"), std::string::npos);
}

TEST_F(UserStorageTest, OtherVersionsKeepTheStoredText) {
  // Here -1 stands for a record without a version key. 4 is higher than the version this code
  // writes.
  for (int version : {-1, 2, 3, 4}) {
    SCOPED_TRACE(version);
    // Forgets the record of the previous round, since User::data() would otherwise not need to
    // read the text planted below.
    Relaunch();
    PlayerPrefs::DeleteAll();
    if (version != -1) PlayerPrefs::SetInt(User::userDataVersionPKey, version);
    PlayerPrefs::SetString(User::userDataPKey, R"({"moneyOwned":420})");
    EXPECT_EQ(User::data().moneyOwned, 420);
    EXPECT_EQ(PlayerPrefs::GetInt(User::userDataVersionPKey, -1), version) << "loading writes nothing";
    User::Save();
    // Saving stamps the current version, even over the higher 4.
    EXPECT_EQ(PlayerPrefs::GetInt(User::userDataVersionPKey, -1), 3);
  }
}

TEST_F(UserStorageTest, TextThatDoesNotParseIsKeptAsideAndANewRecordStarts) {
  // The first text is cut short. The other two are valid JSON but not objects, and they must be
  // treated as damaged as well.
  for (const std::string& bad : {std::string("{\"moneyOwned\": 90"), std::string("null"), std::string("[1,2]")}) {
    SCOPED_TRACE(bad);
    Relaunch();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(User::userDataVersionPKey, 3);
    PlayerPrefs::SetString(User::userDataPKey, bad);
    std::vector<std::string> reports;
    // The reporter refers to a list that lives for one round, and each round installs a new one
    // before it loads.
    NonFatalReport::SetReporter([&](const std::string& message) { reports.push_back(message); });

    EXPECT_EQ(User::data().moneyOwned, 150);
    std::vector<std::string> backups = KeysStartingWith("USER_DATA_CORRUPT_");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetString(backups[0]), bad) << "the player's text is kept whole";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(backups[0]), std::string::npos);
    EXPECT_TRUE(tw().Logged(LogType::Exception, "Saved USER_DATA could not be read"));
    UserData fresh;
    ASSERT_TRUE(JsonCodec::Read(StoredText(), fresh)) << "a new record is stored at once";
    EXPECT_EQ(fresh.nextDailyRewardTime, kToday);

    // The backup survives into the next launch, and a second bad text gets a key of its own.
    Relaunch();
    // The clock has not moved, so this backup would get the same time in its key. The added number
    // keeps it from overwriting the first.
    PlayerPrefs::SetString(User::userDataPKey, "{{");
    User::data();
    EXPECT_EQ(KeysStartingWith("USER_DATA_CORRUPT_").size(), 2u);
    EXPECT_EQ(PlayerPrefs::GetString(backups[0]), bad);
  }
}

// Three dolls and 777 coins, under a key whose stored type is not text.
TEST_F(UserStorageTest, ARecordStoredWithTheWrongTypeIsReadOrKeptAsideNeverOverwritten) {
  for (const char* id : {"0", "1", "2"}) User::data().characterSaves.insert_or_assign(id, CharacterData(id));
  User::data().moneyOwned = 777;
  ASSERT_TRUE(User::Save());

  // The row says it holds a number, yet holds the record's text: the text is read.
  Relaunch([&] { datatest::Exec(tw().dataPath() / "prefs.db", "UPDATE prefs SET type = 0 WHERE key = 'USER_DATA'"); });
  EXPECT_EQ(User::data().characterSaves.size(), 3u);
  EXPECT_EQ(User::data().moneyOwned, 777);

  // A number where the record belongs: the new record is saved, the number kept aside.
  Relaunch([&] { datatest::Exec(tw().dataPath() / "prefs.db", "UPDATE prefs SET type = 0, value = 3 WHERE key = 'USER_DATA'"); });
  EXPECT_EQ(User::data().characterSaves.size(), 0u);
  std::vector<std::string> backups = KeysStartingWith("USER_DATA_CORRUPT_");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(PlayerPrefs::GetInt(backups[0]), 3);
  Relaunch();
  EXPECT_EQ(PlayerPrefs::GetInt(backups[0]), 3) << "committed with the new record";
  EXPECT_EQ(User::data().moneyOwned, 150);
}

TEST_F(UserStorageTest, ASavedStateSurvivesARelaunch) {
  User::data().characterSaves.insert_or_assign("0", CharacterData("0"));
  User::data().characterSaves.Get("0")->displayName = "Mia";
  User::data().roomStateSaves.emplace("4", RoomState(4));
  // Saves the whole record, including the doll and the room added just before, so no separate Save
  // is needed.
  User::AddMoney(25);
  const std::string text = User::DataToString();
  Relaunch();
  // Compares the full text, so any field that does not survive the round trip shows up, not just
  // the two checked below.
  EXPECT_EQ(User::DataToString(), text);
  EXPECT_EQ(User::data().moneyOwned, 175);
  EXPECT_EQ(User::GetCharacter("0")->GetDisplayName(), "Mia");
}

TEST_F(UserStorageTest, ADollWithoutANameReadsBackWithoutOne) {
  User::data().characterSaves.insert_or_assign("5", CharacterData("5"));
  User::Save();
  // A missing name is written as null rather than as text. The "Doll #5" shown to the player is
  // made up on reading and never stored as the name.
  EXPECT_NE(StoredText().find(R"("id":"5","displayName":null)"), std::string::npos);
  Relaunch();
  EXPECT_FALSE(User::GetCharacter("5")->displayName.has_value());
  EXPECT_EQ(User::GetCharacter("5")->GetDisplayName(), "Doll #5");
}

TEST_F(UserStorageTest, SavingWritesRoomsInTextOrder) {
  User::data().roomStateSaves.emplace("2", RoomState(2));
  User::data().roomStateSaves.emplace("10", RoomState(10));
  User::Save();
  const std::string text = StoredText();
  // The keys are compared as text, so "10" comes before "2" although the number is larger.
  EXPECT_LT(text.find("\"10\":{\"id\":10"), text.find("\"2\":{\"id\":2"));
}

}  // namespace
