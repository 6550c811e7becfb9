#include "engine/core/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/date_time.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::Debug;
using engine::LogType;
using engine::PlayerPrefs;
using engine::PreferenceStore;

// Accepts the prefix, eight digits, a dash, six digits, and then either nothing or a dash with at
// least one digit. A side file ending in "-wal" is refused because 'w' is no digit, so BrokenFiles
// counts main files and not their companions.
bool IsBrokenName(const std::string& name) {
  const std::string prefix = "prefs.db.broken-";
  const std::string shape = "dddddddd-dddddd";
  if (name.size() < prefix.size() + shape.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t i = 0; i < shape.size(); ++i) {
    char c = name[prefix.size() + i];
    // The condition picks the rule by position: a 'd' in shape wants a digit, the remaining
    // character wants a dash.
    if (shape[i] == 'd' ? !digit(c) : c != '-') return false;
  }
  std::string rest = name.substr(prefix.size() + shape.size());
  if (rest.empty()) return true;
  return rest.size() >= 2 && rest[0] == '-' && std::all_of(rest.begin() + 1, rest.end(), digit);
}

struct LoggedMessage {
  std::string text;
  LogType type;
};

class PreferenceStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and pattern
    // holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    m_file = m_dir / "prefs.db";
    Debug::SetConsoleEnabled(false);
    m_subscription = Debug::Subscribe([this](const std::string& message, const std::string&, LogType type) {
      m_logged.push_back({message, type});
    });
  }

  void TearDown() override {
    m_subscription.Reset();
    Debug::SetConsoleEnabled(true);
    // The binding is static and would otherwise carry a pointer to a test's destroyed local store
    // into the next test.
    PlayerPrefs::Bind(nullptr);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(m_dir, ec);
  }

  // Picks out messages of type Error; warnings and plain logs don't count against a test that
  // expects no errors.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const LoggedMessage& m : m_logged) {
      if (m.type == LogType::Error) errors.push_back(m.text);
    }
    return errors;
  }

  // Files named "prefs.db.broken-YYYYMMDD-HHMMSS", perhaps with a "-N" counter.
  std::vector<fs::path> BrokenFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
      if (IsBrokenName(entry.path().filename().string())) found.push_back(entry.path());
    }
    return found;
  }

  fs::path m_dir;
  fs::path m_file;
  std::vector<LoggedMessage> m_logged;

 private:
  engine::LogSubscription m_subscription;
};

// Reads the bytes unchanged. A missing file yields an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs statements on the file with a connection of its own, as another program would.
void RawExec(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves this helper, not the test that called it; the test goes on with the
  // failure recorded.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Gives the first column of the first row, or nullopt if the statement can't be prepared or yields
// no row. A nullopt never equals an expected number, so such a failure shows up in the caller's
// EXPECT_EQ.
std::optional<sqlite3_int64> RawInt(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  std::optional<sqlite3_int64> result;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    result = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

// Exposes the bit pattern, because == can't tell 0.f from -0.f while their bits are 0 and
// 0x80000000.
uint32_t Bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

TEST_F(PreferenceStoreTest, UnsavedChangesAreGoneAfterReopeningSavedOnesStay) {
  {
    PreferenceStore store(m_file);
    store.SetInt("coins", 120);
    store.SetString("name", "Mira");
    ASSERT_TRUE(store.Save());
    // These two changes are dropped when the scope ends without a Save: coins must fall back to
    // 120 and volume must not exist at all.
    store.SetInt("coins", 999);
    store.SetFloat("volume", 0.5f);
    EXPECT_EQ(store.GetInt("coins"), 999);  // reads see unsaved changes
  }
  PreferenceStore store(m_file);
  EXPECT_EQ(store.GetInt("coins"), 120);
  EXPECT_EQ(store.GetString("name"), "Mira");
  EXPECT_FALSE(store.HasKey("volume"));
  EXPECT_EQ(store.FilePath(), m_file);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PreferenceStoreTest, DeleteAndDeleteAllPersistOnlyAfterSave) {
  {
    PreferenceStore store(m_file);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    ASSERT_TRUE(store.Save());
    // Deleted in memory but not saved, so the next scope must find the key again with its value 1.
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
  }
  {
    PreferenceStore store(m_file);
    EXPECT_EQ(store.GetInt("a"), 1);
    store.DeleteKey("a");
    ASSERT_TRUE(store.Save());
  }
  {
    PreferenceStore store(m_file);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b"), 2);
    // This DeleteAll is also abandoned without a Save, which is why b and c are back in the next
    // scope.
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
  }
  {
    PreferenceStore store(m_file);
    EXPECT_EQ(store.GetInt("b"), 2);
    EXPECT_EQ(store.GetInt("c"), 3);
    // Keys set after a DeleteAll survive it; keys deleted after it stay deleted.
    store.DeleteAll();
    store.SetInt("d", 4);
    store.SetInt("e", 5);
    store.DeleteKey("e");
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(m_file);
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_FALSE(store.HasKey("e"));
  EXPECT_EQ(store.GetInt("d"), 4);
  // Counts rows directly: b and c were cleared, e was set and deleted before the save, so d alone
  // may remain.
  EXPECT_EQ(RawInt(m_file, "SELECT count(*) FROM prefs"), 1);
}

TEST_F(PreferenceStoreTest, GettersOfAnotherTypeAnswerTheDefaultButTextOfAWholeNumberReadsAsIt) {
  {
    PreferenceStore store(m_file);
    store.SetInt("int", 7);
    store.SetFloat("float", 2.5f);
    store.SetString("string", "12");
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore reopened(m_file);
  PreferenceStore memory(m_dir / "memory.db");
  memory.SetInt("int", 7);
  memory.SetFloat("float", 2.5f);
  memory.SetString("string", "12");
  for (PreferenceStore* store : {&reopened, &memory}) {
    SCOPED_TRACE(store->FilePath().string());
    EXPECT_EQ(store->GetInt("int", -1), 7);
    EXPECT_EQ(store->GetFloat("int", -1.f), -1.f);
    EXPECT_EQ(store->GetString("int", "none"), "none");
    EXPECT_EQ(store->GetFloat("float", -1.f), 2.5f);
    EXPECT_EQ(store->GetInt("float", -1), -1);
    EXPECT_EQ(store->GetString("float", "none"), "none");
    EXPECT_EQ(store->GetString("string", "none"), "12");
    EXPECT_EQ(store->GetInt("string", -1), 12);
    EXPECT_EQ(store->GetFloat("string", -1.f), 12.f);
    EXPECT_EQ(store->GetInt("missing", -1), -1);
    EXPECT_TRUE(store->HasKey("int") && store->HasKey("float") && store->HasKey("string"));
  }
  struct TextCase {
    const char* text;
    int asInt;  // -1: not a whole int
    float asFloat;  // -1: not a whole number
  } cases[] = {{"-3", -3, -3.f},       {"0.5", -1, 0.5f},     {" 7", -1, -1.f}, {"7 coins", -1, -1.f},
               {"", -1, -1.f},          {"99999999999", -1, 99999999999.f}, {"0x10", -1, -1.f}};
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    memory.SetString("text", c.text);
    EXPECT_EQ(memory.GetInt("text", -1), c.asInt);
    EXPECT_EQ(memory.GetFloat("text", -1.f), c.asFloat);
  }
}

TEST_F(PreferenceStoreTest, ChangingTheTypeOfAKeyReplacesItsValueAndKeepsTheOldOneAside) {
  engine::FakeWallClock clock(engine::DateTime(2026, 7, 8, 9, 10, 11));
  {
    PreferenceStore store(m_file, &clock);
    store.SetInt("k", 3);
    store.SetString("count", "41");
    store.SetFloat("volume", 0.5f);
    ASSERT_TRUE(store.Save());
    store.SetString("k", "three");
    store.SetInt("count", 42);  // the text read as 41, so nothing needs keeping
    store.SetString("volume", "loud");
    store.SetInt("volume", 2);  // a second change within the same second
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(m_file);
  EXPECT_EQ(store.GetString("k"), "three");
  EXPECT_EQ(store.GetInt("k_CORRUPT_20260708091011", -1), 3);
  EXPECT_EQ(store.GetInt("count"), 42);
  EXPECT_FALSE(store.HasKey("count_CORRUPT_20260708091011"));
  EXPECT_EQ(store.GetInt("volume"), 2);
  EXPECT_EQ(store.GetFloat("volume_CORRUPT_20260708091011"), 0.5f);
  EXPECT_EQ(store.GetString("volume_CORRUPT_20260708091011-2"), "loud");
}

// Rows another program (or an older game) wrote with a value of another type than their
// type column says are read as what they hold, and a replacement keeps them aside.
TEST_F(PreferenceStoreTest, RowsWhoseValueDoesNotMatchTheirTypeAreReadAsWhatTheyHold) {
  { PreferenceStore create(m_file); }
  RawExec(m_file,
          "INSERT INTO prefs VALUES('json', 0, '{\"coins\": 777}');"
          "INSERT INTO prefs VALUES('number', 2, 5);"
          "INSERT INTO prefs VALUES('big', 0, 99999999999);"
          "INSERT INTO prefs VALUES('real', 0, 2.25);"
          "INSERT INTO prefs VALUES('odd', 9, 'what');"
          "INSERT INTO prefs VALUES('nothing', 2, NULL);");
  engine::FakeWallClock clock(engine::DateTime(2026, 7, 8, 9, 10, 11));
  {
    PreferenceStore store(m_file, &clock);
    EXPECT_EQ(store.GetString("json"), "{\"coins\": 777}");
    EXPECT_EQ(store.GetInt("number"), 5);
    EXPECT_EQ(store.GetString("number", "none"), "none");
    EXPECT_EQ(store.GetString("big"), "99999999999");
    EXPECT_EQ(store.GetFloat("real"), 2.25f);
    EXPECT_EQ(store.GetString("odd"), "what");
    EXPECT_FALSE(store.HasKey("nothing"));
    store.SetString("number", "five");
    store.SetInt("odd", 1);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(RawInt(m_file, "SELECT count(*) FROM prefs WHERE key = 'json' AND type = 0"), 1) << "untouched rows stay as they were";
  PreferenceStore reopened(m_file);
  EXPECT_EQ(reopened.GetInt("number_CORRUPT_20260708091011"), 5);
  EXPECT_EQ(reopened.GetString("odd_CORRUPT_20260708091011"), "what");
  EXPECT_EQ(reopened.GetString("number"), "five");
}

TEST_F(PreferenceStoreTest, ValuesRoundTripExactly) {
  const std::vector<int> ints = {0, 1, -1, INT_MIN, INT_MAX, 1234567};
  // Includes values that a detour through text or rounding could alter: both zeros, the smallest
  // denormal, the extremes and the infinities. 16777217 is 2^24 + 1, which a float can't hold, so
  // the literal is already 16777216 here.
  const std::vector<float> floats = {0.f,
                                     -0.f,
                                     0.1f,
                                     -3.75f,
                                     1.f / 3.f,
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     16777217.f};
  // 1 << 20 is 1048576 bytes. The step of 7 shares no factor with 26, so the pattern runs through
  // all letters (a, h, o, v, c, ...) and a shifted or missing piece is likely to show.
  std::string megabyte(1 << 20, '\0');
  for (size_t i = 0; i < megabyte.size(); ++i) megabyte[i] = static_cast<char>('a' + (i * 7) % 26);
  // The explicit length of 11 keeps both zero bytes, which a C string would cut at the first.
  // Bytes that aren't UTF-8 and SQL text must come back as they went in.
  const std::vector<std::string> strings = {
      "",
      "plain",
      std::string("nul\0inside\0", 11),
      "\xff\xfe not utf-8 \x80",
      "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5 \xe4\xbd\xa0\xe5\xa5\xbd",
      "quote ' and \" and ; DROP TABLE prefs; --",
      megabyte};
  const std::vector<std::string> keys = {"", "spaced key", std::string("k\0ey", 4), "\xe4\xbd\xa0\xe5\xa5\xbd"};

  // Runs twice, first on the store with unsaved values and then on a reopened one, so a difference
  // between memory and file is caught.
  auto check = [&](const PreferenceStore& store) {
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt("int" + std::to_string(i)), ints[i]) << i;
    for (size_t i = 0; i < floats.size(); ++i) {
      EXPECT_EQ(Bits(store.GetFloat("float" + std::to_string(i))), Bits(floats[i])) << floats[i];
    }
    // NaN compares unequal to itself, and its payload bits are not held to a fixed pattern here.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    for (size_t i = 0; i < strings.size(); ++i) {
      // Compares inside EXPECT_TRUE, so a failure prints the index and not a megabyte of text. The
      // fallback "default" also tells a lost key from the stored empty string.
      EXPECT_TRUE(store.GetString("string" + std::to_string(i), "default") == strings[i]) << i;
    }
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i)) << i;
  };
  {
    PreferenceStore store(m_file);
    for (size_t i = 0; i < ints.size(); ++i) store.SetInt("int" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("float" + std::to_string(i), floats[i]);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    for (size_t i = 0; i < strings.size(); ++i) store.SetString("string" + std::to_string(i), strings[i]);
    for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i));
    check(store);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(m_file);
  check(store);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(m_logged.empty()) << m_logged.front().text;
}

TEST_F(PreferenceStoreTest, SaveWritesOnlyTheKeysChangedSinceTheLastSave) {
  PreferenceStore store(m_file);
  store.SetInt("untouched", 1);
  store.SetInt("changed", 1);
  ASSERT_TRUE(store.Save());
  // Another program edits both rows; a save that rewrote everything would undo its edit.
  RawExec(m_file, "UPDATE prefs SET value = 50");
  // Marks one key as changed while the row of the other differs from what the store has in memory:
  // 50 in the file, 1 here.
  store.SetInt("changed", 2);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(RawInt(m_file, "SELECT value FROM prefs WHERE key = 'untouched'"), 50);
  EXPECT_EQ(RawInt(m_file, "SELECT value FROM prefs WHERE key = 'changed'"), 2);
  EXPECT_TRUE(store.Save());  // nothing to do is a success
}

TEST_F(PreferenceStoreTest, FileIsMarkedAsAPreferenceStoreInNewFolders) {
  // The folders a and b don't exist yet; the store has to create them before it can create the
  // file.
  fs::path nested = m_dir / "a" / "b" / "prefs.db";
  {
    PreferenceStore store(nested);
    store.SetInt("x", 1);
    EXPECT_TRUE(store.Save());
  }
  EXPECT_TRUE(fs::is_regular_file(nested));
  // The marker in the file header by which a store is recognised; kBadFiles writes the same value
  // in decimal, 1349674342.
  EXPECT_EQ(RawInt(nested, "PRAGMA application_id"), 0x50726566);
  EXPECT_EQ(RawInt(nested, "SELECT count(*) FROM prefs"), 1);
}

TEST_F(PreferenceStoreTest, FailedSaveLogsKeepsTheChangesAndALaterSaveWritesThem) {
  PreferenceStore store(m_file);
  store.SetInt("kept", 1);
  ASSERT_TRUE(store.Save());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(m_file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, so the store's save can't get it until the
  // ROLLBACK below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("kept", 2);
  store.SetString("added", "yes");
  // The order of pending changes matters: this wipes kept and added, both set just before, while
  // after comes later and must survive into the retried save.
  store.DeleteAll();
  store.SetInt("after", 3);
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(m_file.string()), std::string::npos) << Errors()[0];
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_EQ(RawInt(m_file, "SELECT value FROM prefs WHERE key = 'kept'"), 1);  // nothing half-written
  // No setter is called again: the changes must still be pending from the failed attempt.
  EXPECT_TRUE(store.Save());
  PreferenceStore reopened(m_file);
  EXPECT_FALSE(reopened.HasKey("kept"));
  EXPECT_FALSE(reopened.HasKey("added"));
  EXPECT_EQ(reopened.GetInt("after"), 3);
}

TEST_F(PreferenceStoreTest, AStoreThatCannotBeOpenedRunsInMemoryWithSavingOffForTheRun) {
  const fs::path blocker = m_dir / "saves";
  WriteFile(blocker, "a file where the folder should be");
  const fs::path file = blocker / "prefs.db";
  {
    PreferenceStore store(file);
    EXPECT_FALSE(store.SavingEnabled());
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().find("saving off"), std::string::npos) << Errors().back();
    store.SetInt("coins", 5);
    EXPECT_EQ(store.GetInt("coins"), 5);
    m_logged.clear();
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(file.string()), std::string::npos) << Errors()[0];

    // Even once the file could be made, this run writes nothing: it never read it.
    fs::remove(blocker);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Errors().size(), 1u) << "said once";
    EXPECT_FALSE(fs::exists(file));
  }
  PreferenceStore store(file);
  EXPECT_TRUE(store.SavingEnabled()) << "the next launch opens it";
  EXPECT_FALSE(store.HasKey("coins"));
}

TEST_F(PreferenceStoreTest, EmptyFileIsInitialisedWithoutComplaint) {
  // SQLite takes a zero-length file as an empty database, so it is to be filled in place and not
  // moved aside as broken.
  WriteFile(m_file, "");
  {
    PreferenceStore store(m_file);
    store.SetInt("x", 5);
    EXPECT_TRUE(store.Save());
  }
  PreferenceStore store(m_file);
  EXPECT_EQ(store.GetInt("x"), 5);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(BrokenFiles().empty());
}

// One way to spoil the file, with a name for the failure trace. The maker is a plain function
// pointer, so the lambdas in the table can't capture and get the path as their argument.
struct BadFileCase {
  const char* name;
  // Leaves something unusable at the path.
  void (*make)(const fs::path& file);
};

// Builds a store with about 300 kB of values, so that cutting it in half or damaging a page hits
// real content. The inner scope closes the store before the bytes are read; the file stays at the
// path for the caller to overwrite.
std::string RealStoreBytes(const fs::path& file) {
  {
    PreferenceStore store(file);
    for (int i = 0; i < 300; ++i)
      store.SetString("key" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26)));
    store.Save();
  }
  return ReadFile(file);
}

const BadFileCase kBadFiles[] = {
    {"text file", [](const fs::path& f) { WriteFile(f, "coins=120\nname=Mira\n"); }},
    {"random bytes",
     [](const fs::path& f) {
       std::mt19937 rng(7);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = static_cast<char>(rng());
       WriteFile(f, bytes);
     }},
    {"store truncated to half",
     [](const fs::path& f) {
       std::string bytes = RealStoreBytes(f);
       WriteFile(f, bytes.substr(0, bytes.size() / 2));
     }},
    {"store with a damaged page",
     [](const fs::path& f) {
       std::string bytes = RealStoreBytes(f);
       for (size_t i = 4096 * 3; i < 4096 * 3 + 200; ++i) bytes[i] = '\x5a';
       WriteFile(f, bytes);
     }},
    {"someone else's database",
     [](const fs::path& f) {
       RawExec(f, "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO users VALUES(1, 'x');");
     }},
    {"someone else's empty database", [](const fs::path& f) { RawExec(f, "PRAGMA application_id = 42"); }},
    {"prefs table of another shape", [](const fs::path& f) { RawExec(f, "CREATE TABLE prefs(key TEXT, value TEXT)"); }},
    {"our marker with a prefs table of another shape",
     [](const fs::path& f) { RawExec(f, "PRAGMA application_id = 1349674342; CREATE TABLE prefs(k, t, v)"); }},
    {"folder in the way", [](const fs::path& f) { fs::create_directory(f); }},
    {"empty database with a damaged first page",
     [](const fs::path& f) {
       RawExec(f, "PRAGMA page_size = 512; PRAGMA user_version = 1");
       std::string bytes = ReadFile(f);
       ASSERT_EQ(bytes.size(), 512u);
       bytes[107] = '\x01';  // the page's count of fragmented free bytes
       WriteFile(f, bytes);
     }},
    {"key index that disagrees with its rows",
     [](const fs::path& f) {
       RawExec(f,
               "PRAGMA page_size = 512; PRAGMA application_id = 1349674342;"
               "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
               "INSERT INTO prefs VALUES('OPEN_COUNT', 0, 3), ('BGM_VOLUME', 1, 0.5), ('PP_KEY_LANGUAGE', 2, 'English');");
       // One letter of a key changed in the index only: the rows and every page still read.
       std::optional<sqlite3_int64> root =
           RawInt(f, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'");
       ASSERT_TRUE(root.has_value());
       std::string bytes = ReadFile(f);
       size_t page = static_cast<size_t>(*root - 1) * 512;
       size_t key = bytes.find("PP_KEY_LANGUAGE", page);
       ASSERT_LT(key, page + 512);
       bytes[key] = '\x15';
       WriteFile(f, bytes);
     }},
};

TEST_F(PreferenceStoreTest, UnusableFileIsMovedAsideLoggedAndAFreshStoreWorks) {
  for (const BadFileCase& bad : kBadFiles) {
    SCOPED_TRACE(bad.name);
    // All cases share one folder. Leftovers of the previous case, side files included, would spoil
    // the count of exactly one broken file or be taken for part of the new database.
    for (const fs::path& old : BrokenFiles()) fs::remove_all(old);
    fs::remove_all(m_file);
    fs::remove(m_file.string() + "-wal");
    fs::remove(m_file.string() + "-shm");
    bad.make(m_file);
    const bool folder = fs::is_directory(m_file);
    // Taken before the store touches the path, to prove later that the moved file is unchanged. A
    // folder has no bytes to compare, so for it the move alone is checked.
    const std::string original = folder ? "" : ReadFile(m_file);
    m_logged.clear();
    {
      PreferenceStore store(m_file);
      // RealStoreBytes wrote key1, so this also shows that nothing is salvaged from a damaged
      // store.
      EXPECT_FALSE(store.HasKey("key1"));
      store.SetInt("fresh", 1);
      EXPECT_TRUE(store.Save());
    }
    std::vector<fs::path> broken = BrokenFiles();
    ASSERT_EQ(broken.size(), 1u);
    if (!folder) {
      EXPECT_TRUE(ReadFile(broken[0]) == original);
    }
    std::vector<std::string> errors = Errors();
    // One single error has to name both the original path and the place the file went to, so a
    // user can find the old data.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(m_file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(broken[0].string()), std::string::npos) << errors[0];

    m_logged.clear();
    // The replacement must open as an ordinary store; an error here would mean that it is rejected
    // in its turn.
    PreferenceStore reopened(m_file);
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
    EXPECT_TRUE(Errors().empty());
  }
}

TEST_F(PreferenceStoreTest, SetAsideTakesSideFilesAlongAndCountsPastTakenNames) {
  std::time_t now = std::time(nullptr);
  // The store stamps the name at the moment of the move, which may fall a second or so after now
  // was read. Occupying the names for now, now + 1 and now + 2 makes a collision happen even when
  // the clock ticks.
  for (int ahead = 0; ahead < 3; ++ahead) {
    std::time_t t = now + ahead;
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    WriteFile(m_file.string() + ".broken-" + stamp, "taken");
  }
  WriteFile(m_file, "not a database");
  WriteFile(m_file.string() + "-wal", "stale journal");
  {
    PreferenceStore store(m_file);
    store.SetInt("x", 1);
    EXPECT_TRUE(store.Save());
  }
  fs::path moved;
  for (const fs::path& p : BrokenFiles()) {
    // Of the matching names, the planted ones contain "taken"; the one that differs is the file
    // just moved.
    if (ReadFile(p) != "taken") moved = p;
  }
  ASSERT_FALSE(moved.empty());
  // The first counter tried after the plain name is 2, and the side file takes the same new name
  // with "-wal" behind it.
  EXPECT_TRUE(moved.string().ends_with("-2")) << moved;
  EXPECT_EQ(ReadFile(moved), "not a database");
  EXPECT_EQ(ReadFile(moved.string() + "-wal"), "stale journal");
  PreferenceStore store(m_file);
  EXPECT_EQ(store.GetInt("x"), 1);
}

// The child saves in a loop; every save puts all keys to the same number, and every third
// one begins with a DeleteAll, so any partly applied save shows as keys that disagree.
constexpr int kKeys = 20;

// Derives length, letter and ending from the value, so the strings of two saves differ. For 30 it
// is 6030 times 'e' (30 % 26 = 4) followed by "30". Above 6000 bytes, the text doesn't fit one
// 4096-byte page.
std::string StateText(int value) {
  return std::string(6000 + value % 97, static_cast<char>('a' + value % 26)) + std::to_string(value);
}

// Runs in the forked child and leaves through _exit, so the fixture's TearDown can't run there and
// delete the folder the parent is using. Exit code 3 means the ready byte could not be sent, 2
// that a save failed, 0 that all 200 saves were done.
[[noreturn]] void SaveUntilKilled(const fs::path& file, int readyFd) {
  PreferenceStore store(file);
  // Continues from the last committed number, so values keep rising over the rounds: with 40 in
  // the file, the child writes 41 to 240.
  const int base = store.GetInt("k0", 0);
  char ready = 1;
  // Sent after the store has been opened, which lets the parent aim its kill at the saves.
  if (write(readyFd, &ready, 1) != 1) _exit(3);
  for (int i = 1; i <= 200; ++i) {
    const int value = base + i;
    if (i % 3 == 0) store.DeleteAll();
    for (int k = 0; k < kKeys; ++k) store.SetInt("k" + std::to_string(k), value);
    store.SetFloat("f", static_cast<float>(value));
    store.SetString("s", StateText(value));
    if (!store.Save()) _exit(2);
  }
  _exit(0);
}

TEST_F(PreferenceStoreTest, KillDuringSavesLeavesOneCommittedStateNeverAMix) {
  std::mt19937 rng(20240607);
  int last = 0;
  int killedWhileSaving = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      SaveUntilKilled(m_file, pipeFds[1]);
    }
    // Without closing its own write end, the parent would block in read if the child died before
    // sending the byte; now read returns 0 instead.
    close(pipeFds[1]);
    // Most rounds wait until the store is open so that the kill lands among the saves (200
    // take about 15 ms); every fourth kills at once, while the child may still be opening.
    char ready = 0;
    // The first condition short-circuits: rounds 0, 4, 8, 12 and 16 skip the read, the other 15
    // wait for it.
    const bool waited = round % 4 != 0 && read(pipeFds[0], &ready, 1) == 1;
    close(pipeFds[0]);
    // Delays are in microseconds, below 16000 after waiting and below 3000 otherwise.
    usleep(waited ? rng() % 16000 : rng() % 3000);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that finished all its saves before the kill has a normal exit, which is fine if the
    // code is 0; codes 2 and 3 fail the test.
    if (WIFSIGNALED(status)) {
      killedWhileSaving += waited ? 1 : 0;
    } else {
      ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    // Lives inside the loop body, so it is closed before the next fork; an SQLite connection must
    // not be carried into a child process.
    PreferenceStore store(m_file);
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    // No k0 means the child was killed before any save was committed. That is acceptable only
    // while no earlier round has left a state, and then no other key may exist either.
    if (!store.HasKey("k0")) {
      ASSERT_EQ(last, 0) << "a committed state was lost";
      for (int k = 0; k < kKeys; ++k) EXPECT_FALSE(store.HasKey("k" + std::to_string(k)));
      EXPECT_FALSE(store.HasKey("s"));
      continue;
    }
    const int value = store.GetInt("k0");
    for (int k = 1; k < kKeys; ++k) ASSERT_EQ(store.GetInt("k" + std::to_string(k), -1), value) << k;
    // Values stay at or below 20 * 200 = 4000, which a float holds exactly, so equality is a fair
    // test.
    ASSERT_EQ(store.GetFloat("f"), static_cast<float>(value));
    ASSERT_EQ(store.GetString("s"), StateText(value));
    // Equal is allowed, since a child killed early may have committed nothing new; a smaller
    // number would mean that a committed save was undone.
    ASSERT_GE(value, last);
    last = value;
  }
  // Counts the rounds that waited and ended by the signal, 15 at most. With fewer than 6 the test
  // would pass without having tested much.
  EXPECT_GT(killedWhileSaving, 5) << "too few kills landed while the child was saving";
  EXPECT_GT(last, 20);
  EXPECT_TRUE(BrokenFiles().empty());
  RecordProperty("committedSaves", last);
  RecordProperty("killedWhileSaving", killedWhileSaving);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own with the same
// temporary folder and log capture.
class PlayerPrefsTest : public PreferenceStoreTest {};

TEST_F(PlayerPrefsTest, ForwardsToTheBoundStore) {
  PreferenceStore store(m_file);
  // Bind takes a pointer to the local store, so the store must stay alive for as long as calls go
  // through PlayerPrefs.
  PlayerPrefs::Bind(&store);
  EXPECT_EQ(PlayerPrefs::Bound(), &store);
  PlayerPrefs::SetInt("i", 4);
  PlayerPrefs::SetFloat("f", 1.5f);
  PlayerPrefs::SetString("s", "text");
  EXPECT_EQ(store.GetInt("i"), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("i"), 4);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "text");
  // The key holds an int, so the store's rule about mismatched types has to come through as the
  // default 9.
  EXPECT_EQ(PlayerPrefs::GetFloat("i", 9.f), 9.f);
  EXPECT_TRUE(PlayerPrefs::HasKey("s"));
  PlayerPrefs::DeleteKey("s");
  EXPECT_FALSE(store.HasKey("s"));
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(store.HasKey("i"));
  EXPECT_TRUE(Errors().empty());
  PlayerPrefs::Bind(nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("i", -3), -3);
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(PlayerPrefsTest, UnboundLogsOncePerCallAndAnswersDefaults) {
  PlayerPrefs::Bind(nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("i", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("f", 2.f), 2.f);
  EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "d");
  PlayerPrefs::SetInt("i", 1);
  PlayerPrefs::SetFloat("f", 1.f);
  PlayerPrefs::SetString("s", "x");
  EXPECT_FALSE(PlayerPrefs::HasKey("i"));
  PlayerPrefs::DeleteKey("i");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::Save());
  std::vector<std::string> errors = Errors();
  // Three getters, three setters, HasKey, DeleteKey, DeleteAll and Save make ten calls, with one
  // error for each.
  ASSERT_EQ(errors.size(), 10u);
  for (const std::string& e : errors) EXPECT_EQ(e, "PlayerPrefs: no preference store is bound");
}

}  // namespace
