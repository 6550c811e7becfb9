#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/localization/data_service.h"
#include "data/packaged_database.h"
#include "engine/core/file.h"
#include "tests/app/localization/localization_fixture.h"

using engine::LogType;
using Kestrova::LocalizationTool::DataService;
using namespace localization_test;

namespace {

constexpr const char* kVersionKey = "LocalizationToolDatabaseVersion";

enum class Stored { None, Current, Older };
enum class DataFile { Absent, Present, EmptyFile, NotADatabase };

const char* Name(Stored s) { return s == Stored::None ? "no version" : s == Stored::Current ? "current version" : "older version"; }
const char* Name(DataFile f) {
  switch (f) {
    case DataFile::Absent: return "no file";
    case DataFile::Present: return "a copy";
    case DataFile::EmptyFile: return "an empty file";
    case DataFile::NotADatabase: return "a stray file";
  }
  return "";
}

class CopyTest : public LocalizationTest {
 protected:
  CopyTest() { WriteDatabase(PackageDb(), {{{"key", "WHICH"}, {"english", "package"}}}); }
  ~CopyTest() override { DataService::SetPackageReader(nullptr); }

  // Call it before Open. Stored::None and DataFile::Absent write nothing here, so they hold only
  // if earlier preferences and files are already gone.
  void Arrange(Stored stored, DataFile file) {
    if (stored == Stored::Current) engine::PlayerPrefs::SetString(kVersionKey, tw.world().config().version);
    if (stored == Stored::Older) engine::PlayerPrefs::SetString(kVersionKey, "0.9.0");
    if (file == DataFile::Present) WriteDatabase(DataDb(), {{{"key", "WHICH"}, {"english", "old copy"}}});
    if (file == DataFile::EmptyFile) engine::File::WriteAllText(DataDb(), "");
    // Not empty, and as long as a common database page, so only the content shows that it is no
    // database.
    if (file == DataFile::NotADatabase) engine::File::WriteAllText(DataDb(), std::string(4096, 'z'));
    engine::PlayerPrefs::Save();
  }
  std::string Which() { return LocalizationController::GetString("WHICH", "English"); }
  std::string StoredVersion() { return engine::PlayerPrefs::GetString(kVersionKey, "(none)"); }
};

// The copy is made unless the stored version is the current one and a usable copy is there.
TEST_F(CopyTest, DecisionMatrix) {
  struct Case {
    Stored stored;
    DataFile file;
    bool copies;
  };
  const Case cases[] = {
      {Stored::None, DataFile::Absent, true},        {Stored::None, DataFile::Present, true},
      {Stored::Current, DataFile::Absent, true},     {Stored::Current, DataFile::Present, false},
      {Stored::Older, DataFile::Absent, true},       {Stored::Older, DataFile::Present, true},
      // A file an earlier failed open left empty, or anything that is no database, is no copy.
      {Stored::Current, DataFile::EmptyFile, true},  {Stored::Current, DataFile::NotADatabase, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.stored)) + ", " + Name(c.file));
    // The wipe comes after the restart, so that each case begins without anything the earlier one
    // saved or wrote.
    tw.Restart();
    engine::PlayerPrefs::DeleteAll();
    std::filesystem::remove(DataDb());
    Arrange(c.stored, c.file);
    const std::string current = tw.world().config().version;
    const auto dataDb = DataDb();
    tw.ClearLogs();
    Open();

    EXPECT_EQ(Which(), c.copies ? "package" : "old copy");
    EXPECT_EQ(tw.Logged(LogType::Log, "Database not in Persistent path"), c.copies);
    EXPECT_EQ(tw.Logged(LogType::Log, "Database written"), c.copies);
    EXPECT_EQ(StoredVersion(), current);
    // The logged update flag compares versions only: with the current version and no file it says
    // False although a copy is made. With no stored version the text after "database:" is empty
    // and the flag is True.
    const std::string stored = c.stored == Stored::None ? "" : c.stored == Stored::Current ? current : "0.9.0";
    EXPECT_TRUE(tw.Logged(LogType::Log, "Localize database:" + stored + " app:" + current + " update:" +
                                           (stored != current ? "True" : "False")));
    EXPECT_TRUE(tw.Logged(LogType::Log, "Final PATH: " + dataDb.string()));
    // The copy goes through a .tmp file beside the target, which must not remain.
    EXPECT_FALSE(std::filesystem::exists(dataDb.string() + ".tmp"));
  }
}

TEST_F(CopyTest, AnUpdateOfTheApplicationCopiesAgain) {
  Open();
  EXPECT_EQ(Which(), "package");
  // The package changes but the version does not, so the next launch keeps the old copy; contents
  // are not compared.
  WriteDatabase(PackageDb(), {{{"key", "WHICH"}, {"english", "package 1.1"}}});
  tw.Restart();
  Open();
  EXPECT_EQ(Which(), "package");  // same version, the copy stands
  tw.Restart();
  // The version belongs to the world's config, so it is set after the restart and before Open.
  tw.world().config().version = "1.1.0";
  Open();
  EXPECT_EQ(Which(), "package 1.1");
  EXPECT_EQ(StoredVersion(), "1.1.0");
}

struct FailedCopyCase {
  const char* what;
  // What the package read gives, from the whole file; nothing: the read fails.
  std::function<std::optional<std::vector<uint8_t>>(std::vector<uint8_t>)> read;
  const char* problem;
};

// A failed or cut-short copy changes nothing: the earlier copy and its version stay, the
// error says why, and the next launch tries again.
TEST_F(CopyTest, AFailedCopyLeavesTheEarlierState) {
  const FailedCopyCase cases[] = {
      {"cut short", [](std::vector<uint8_t> b) { b.resize(b.size() / 2); return std::optional(b); }, "the read was cut short"},
      {"empty read", [](std::vector<uint8_t>) { return std::optional(std::vector<uint8_t>()); }, "the read was cut short"},
      {"failed read", [](std::vector<uint8_t>) { return std::optional<std::vector<uint8_t>>(); }, "it cannot be read"},
      {"garbled", [](std::vector<uint8_t> b) { std::fill(b.begin(), b.begin() + 16, uint8_t{'x'}); return std::optional(b); },
       "it is not an SQLite database"},
  };
  for (const FailedCopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    tw.Restart();
    Arrange(Stored::Older, DataFile::Present);
    auto read = c.read;
    DataService::SetPackageReader([read](const std::filesystem::path& file) { return read(*engine::File::ReadAllBytes(file)); });
    tw.ClearLogs();
    Open();
    EXPECT_EQ(Which(), "old copy");
    EXPECT_EQ(StoredVersion(), "0.9.0");
    EXPECT_TRUE(tw.Logged(LogType::Error, c.problem));
    EXPECT_TRUE(tw.Logged(LogType::Error, "the earlier copy stays in use"));
    EXPECT_FALSE(tw.Logged(LogType::Log, "Database written"));
    EXPECT_FALSE(std::filesystem::exists(DataDb().string() + ".tmp"));

    tw.Restart();  // the reader belongs to the ended world: the next launch reads whole
    Open();
    EXPECT_EQ(Which(), "package");
    EXPECT_EQ(StoredVersion(), tw.world().config().version);
  }
}

TEST_F(CopyTest, ACutShortFirstCopyIsNotTakenForACurrentOne) {
  DataService::SetPackageReader([](const std::filesystem::path& file) {
    auto bytes = engine::File::ReadAllBytes(file);
    // 100 bytes cover just the SQLite file header. With no earlier copy to keep, lookups answer
    // the key and no version is stored, so the next launch copies again.
    bytes->resize(100);
    return bytes;
  });
  Open();
  EXPECT_EQ(Which(), "WHICH");
  EXPECT_EQ(StoredVersion(), "(none)");
  tw.Restart();
  Open();
  EXPECT_EQ(Which(), "package");
}

TEST_F(CopyTest, ATemporaryFileThatCannotBeMadeLeavesTheEarlierState) {
  Arrange(Stored::Older, DataFile::Present);
  // A folder with something in it takes the temporary file's path, so the path can neither be
  // opened as a file nor cleared by a plain remove.
  std::filesystem::create_directories(DataDb().string() + ".tmp/blocker");
  Open();
  EXPECT_EQ(Which(), "old copy");
  EXPECT_EQ(StoredVersion(), "0.9.0");
  EXPECT_TRUE(tw.Logged(LogType::Error, "Cannot copy the localization database"));
}

TEST_F(CopyTest, AMissingPackageDatabaseIsReportedAndNothingRecorded) {
  std::filesystem::remove(PackageDb());
  Open();
  EXPECT_EQ(Which(), "WHICH");
  EXPECT_EQ(StoredVersion(), "(none)");
  EXPECT_TRUE(tw.Logged(LogType::Error, "it is missing"));
}

// A copy that went bad in the data folder after it was recorded (cut short, a damaged page,
// overwritten) is found at the next launch and copied again.
TEST_F(CopyTest, ADamagedCopyIsReplacedAtTheNextLaunch) {
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  } cases[] = {
      {"cut at a page boundary", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2 / 4096 * 4096); }},
      {"cut in a page", [](std::vector<uint8_t>& b) { b.resize(b.size() - 100); }},
      {"a page of zeros", [](std::vector<uint8_t>& b) { std::fill(b.begin() + 4096, b.begin() + 8192, uint8_t{0}); }},
      {"the header overwritten", [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.begin() + 100, uint8_t{'x'}); }},
  };
  WriteDatabase(PackageDb(), {{{"key", "WHICH"}, {"english", "package"}}}, true, 60);
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    tw.Restart();
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Save();
    std::filesystem::remove(DataDb());
    Open();
    ASSERT_EQ(Which(), "package");
    tw.Restart([&] {
      std::vector<uint8_t> bytes = *engine::File::ReadAllBytes(DataDb());
      ASSERT_GT(bytes.size(), 3u * 4096u);
      c.spoil(bytes);
      engine::File::WriteAllBytes(DataDb(), bytes);
    });
    tw.ClearLogs();
    Open();
    EXPECT_TRUE(tw.Logged(LogType::Warning, "is damaged"));
    EXPECT_TRUE(tw.Logged(LogType::Log, "Database written"));
    EXPECT_EQ(Which(), "package");
    EXPECT_TRUE(PackagedDatabase::IsSound(DataDb()));
  }
}

TEST(WholeDatabaseTest, TellsAWholeFileFromACutOne) {
  TestWorld tw;
  const auto file = tw.dataPath() / "big.db";
  WriteDatabase(file, {{{"key", "A"}, {"english", "a"}}}, true, 200);
  std::vector<uint8_t> bytes = *engine::File::ReadAllBytes(file);
  const size_t page = (size_t{bytes[16]} << 8) | bytes[17];
  ASSERT_GT(bytes.size(), 3 * page);
  EXPECT_TRUE(PackagedDatabase::LooksWhole(bytes));
  // Cut at a page boundary: only the page count in the header shows it.
  std::vector<uint8_t> pages(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(2 * page));
  EXPECT_FALSE(PackagedDatabase::LooksWhole(pages));
  std::vector<uint8_t> ragged(bytes.begin(), bytes.end() - 10);
  EXPECT_FALSE(PackagedDatabase::LooksWhole(ragged));
  EXPECT_FALSE(PackagedDatabase::LooksWhole({}));
  EXPECT_FALSE(PackagedDatabase::LooksWhole(std::vector<uint8_t>(4096, 0)));
}

}  // namespace
