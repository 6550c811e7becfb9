#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "data/data_service.h"
#include "data/game_database.h"
#include "data/sql_database_wrapper.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "tests/data/data_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::PlayerPrefs;

constexpr const char* kVersionKey = DataService::PREF_EXIST_DATABASE_VERSION_CODE;

class GameDatabaseTest : public datatest::DataTest {
 protected:
  // A row only the persistent copy has tells a kept copy from a fresh one. Written between
  // two launches: the running game holds its copy locked.
  void MarkPersistentCopy() {
    Relaunch();
    datatest::Exec(PersistentDatabase(), datatest::InsertItem({.id = 900, .filename = "marker", .category = CosmeticCategories::hat}));
  }
  bool CopyWasKept() { return SQLDatabaseWrapper::GetCosmeticItemData(std::string("marker")).has_value(); }
  void SetVersion(const std::string& version) { tw().world().config().version = version; }
};

TEST_F(GameDatabaseTest, FirstLaunchCopiesRecordsTheVersionAndOpens) {
  EXPECT_FALSE(PlayerPrefs::HasKey(kVersionKey));
  ASSERT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(43));
  EXPECT_TRUE(fs::exists(PersistentDatabase()));
  EXPECT_EQ(PlayerPrefs::GetString(kVersionKey), "1.0.0");
  EXPECT_TRUE(tw().Logged(LogType::Log, "database: app:1.0.0 update:True"));
  EXPECT_TRUE(tw().Logged(LogType::Log, "Database not in Persistent path"));
  EXPECT_TRUE(tw().Logged(LogType::Log, "Database written"));
  EXPECT_TRUE(tw().Logged(LogType::Log, "Final PATH: " + PersistentDatabase().string()));
  Relaunch();  // the running game holds its copy locked
  EXPECT_EQ(datatest::QueryInt(PersistentDatabase(), "SELECT COUNT(*) FROM CosmeticItemData"),
            datatest::QueryInt(PackageDatabase(), "SELECT COUNT(*) FROM CosmeticItemData"));
}

TEST_F(GameDatabaseTest, TheCopyMatrix) {
  ASSERT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(43));
  MarkPersistentCopy();

  // Same version, file present: the copy is kept.
  Relaunch();
  EXPECT_TRUE(CopyWasKept());
  EXPECT_TRUE(tw().Logged(LogType::Log, "database:1.0.0 app:1.0.0 update:False"));
  EXPECT_FALSE(tw().Logged(LogType::Log, "Database not in Persistent path"));

  // Same version, file gone: copied again.
  Relaunch();
  // The stored version still matches the app's, so the missing file alone has to cause the copy.
  fs::remove(PersistentDatabase());
  EXPECT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(43));
  EXPECT_FALSE(CopyWasKept());
  EXPECT_TRUE(tw().Logged(LogType::Log, "Database written"));

  // A new version replaces the old copy.
  MarkPersistentCopy();
  Relaunch();
  SetVersion("1.1.0");
  EXPECT_FALSE(CopyWasKept());
  EXPECT_EQ(PlayerPrefs::GetString(kVersionKey), "1.1.0");
}

TEST_F(GameDatabaseTest, AnUnreadablePackageIsNamedAndRecordsNothing) {
  // Each spoil function damages the package in its own way, and problem is the reason expected at
  // the end of the error. A folder in the file's place is reported as missing.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* problem;
  } cases[] = {
      {"missing", [](const fs::path& p) { fs::remove(p); }, "it is missing"},
      {"empty", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }, "it is empty"},
      {"not sqlite", [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "hello, this is not a database"; },
       "it is not an SQLite database"},
      {"a folder", [](const fs::path& p) { fs::remove(p); fs::create_directories(p); }, "it is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Relaunch();
    // From the second round on, the previous round has left a good copy and a stored version. Both
    // must go, so that every case starts as a first launch.
    fs::remove_all(PersistentDatabase());
    PlayerPrefs::DeleteKey(kVersionKey);
    c.spoil(PackageDatabase());
    EXPECT_FALSE(SQLDatabaseWrapper::GetCosmeticItemData(43));
    EXPECT_TRUE(tw().Logged(LogType::Error, "Cannot copy the catalogue database from the package: " +
                                                 PackageDatabase().string() + ": " + c.problem));
    // With no version recorded, the failed launch does not pass for a finished copy.
    EXPECT_FALSE(PlayerPrefs::HasKey(kVersionKey));
    EXPECT_FALSE(fs::exists(PersistentDatabase())) << "no empty catalogue takes the copy's place";

    // Once the package is sound again, the next launch copies it.
    fs::remove_all(PackageDatabase());
    datatest::WriteCatalogue(PackageDatabase());
    Relaunch();
    EXPECT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(43));
    EXPECT_EQ(PlayerPrefs::GetString(kVersionKey), "1.0.0");
  }
}

TEST_F(GameDatabaseTest, AFailedUpdateKeepsTheEarlierCopyAndTriesAgainNextLaunch) {
  ASSERT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(43));
  MarkPersistentCopy();
  Relaunch();
  SetVersion("2.0.0");
  fs::remove(PackageDatabase());
  EXPECT_TRUE(CopyWasKept());
  EXPECT_TRUE(tw().Logged(LogType::Error, "the earlier copy stays in use"));
  // Keeping 1.0.0 on record leaves the mismatch with 2.0.0 in place, and that is what makes the
  // next launch try again.
  EXPECT_EQ(PlayerPrefs::GetString(kVersionKey), "1.0.0");

  datatest::WriteCatalogue(PackageDatabase());
  Relaunch();
  SetVersion("2.0.0");
  EXPECT_FALSE(CopyWasKept());
  EXPECT_EQ(PlayerPrefs::GetString(kVersionKey), "2.0.0");
}

TEST_F(GameDatabaseTest, AnEmptyFileLeftAtTheTargetIsReplaced) {
  // The versions match and the file exists, so neither of the usual reasons for a copy applies.
  // Only the zero length of the file is left to cause one.
  PlayerPrefs::SetString(kVersionKey, "1.0.0");
  std::ofstream(PersistentDatabase(), std::ios::trunc);
  EXPECT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(43));
  EXPECT_TRUE(tw().Logged(LogType::Log, "Database written"));
}

// A copy recorded as current that went bad since (cut short by a full disk or a kill, a
// damaged page) would answer without some items: the next launch finds it and copies again.
TEST_F(GameDatabaseTest, ADamagedCopyIsReplacedAtTheNextLaunch) {
  struct Damage {
    const char* what;
    std::function<void(std::string&, size_t page)> spoil;
  } cases[] = {
      {"cut short by its last page", [](std::string& b, size_t page) { b.resize(b.size() - page); }},
      {"cut in a page", [](std::string& b, size_t) { b.resize(b.size() - 300); }},
      {"a page of zeros", [](std::string& b, size_t page) { std::fill(b.begin() + page, b.begin() + 2 * page, '\0'); }},
  };
  const int items = datatest::QueryInt(PackageDatabase(), "SELECT COUNT(*) FROM CosmeticItemData");
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(43));
    Relaunch([&] {
      std::ifstream in(PersistentDatabase(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      in.close();
      const size_t page = (static_cast<size_t>(static_cast<uint8_t>(bytes[16])) << 8) | static_cast<uint8_t>(bytes[17]);
      ASSERT_GE(bytes.size(), 3 * page);
      c.spoil(bytes, page);
      std::ofstream(PersistentDatabase(), std::ios::binary | std::ios::trunc) << bytes;
    });
    EXPECT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(43));
    EXPECT_TRUE(tw().Logged(LogType::Warning, "is damaged"));
    EXPECT_TRUE(tw().Logged(LogType::Log, "Database written"));
    EXPECT_EQ(PlayerPrefs::GetString(kVersionKey), "1.0.0");
    Relaunch();
    EXPECT_EQ(datatest::QueryInt(PersistentDatabase(), "SELECT COUNT(*) FROM CosmeticItemData"), items);
  }
}

TEST_F(GameDatabaseTest, ASecondObjectDestroysItselfAndLeavesTheConnection) {
  DataService* service = GameDatabase::Service();
  ASSERT_NE(service, nullptr);
  ASSERT_TRUE(service->isOpen());
  engine::GameObject* stray = engine::GameObject::Create("GameDatabase");
  GameDatabase* second = stray->AddComponent<GameDatabase>();
  EXPECT_TRUE(second->isDuplicate());
  // Lets the duplicate's destruction take place. The pointer to it is used only before this step,
  // as the object may be gone afterwards.
  tw().Step();
  EXPECT_EQ(GameDatabase::Service(), service);
  EXPECT_TRUE(service->isOpen());
  EXPECT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(43));
  EXPECT_EQ(GameDatabase::InstanceIfExists()->gameObject()->scene(), tw().world().PersistentScene());
}

TEST_F(GameDatabaseTest, QuittingClosesTheConnection) {
  ASSERT_TRUE(SQLDatabaseWrapper::GetCosmeticItemData(43));
  // Cleared so that the closing message can only come from quitting.
  tw().ClearLogs();
  tw().world().Quit();
  EXPECT_TRUE(tw().Logged(LogType::Log, "Closing connection"));
}

}  // namespace
