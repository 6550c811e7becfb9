#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "data/data_templates.h"
#include "data/packaged_database.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "engine/core/player_prefs.h"
#include "tests/support/test_world.h"

namespace {

constexpr int kCategories = 30;
constexpr int kItemsPerCategory = 50;

// A catalogue the size of the shipped one: 30 categories of 50 items, 1500 rows.
void WriteBenchCatalogue(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string sql =
      "CREATE TABLE CosmeticItemData (id INTEGER PRIMARY KEY AUTOINCREMENT, filename TEXT, category_id INTEGER, "
      "display_name TEXT, collection_id INTEGER, acquire_method INTEGER, show_priority REAL, position_x REAL, "
      "position_y REAL, angle REAL, order_in_layer INTEGER, color_method INTEGER, addon_prefab INTEGER, price INTEGER, "
      "atlas_path TEXT, color_hue REAL, color_sat REAL, color_val REAL);"
      "CREATE TABLE CosmeticCategoryData (id INTEGER PRIMARY KEY, display_name TEXT, path TEXT, show_priority INTEGER);"
      "BEGIN;";
  // The ids have gaps, so they are listed. If kCategories grew without new ids here, the remaining
  // entries would be 0 and rows would be written for category 0.
  const int categories[kCategories] = {1,  2,  3,  4,  5,  7,  10, 11, 20, 21, 22, 23, 24, 30, 31,
                                       40, 41, 42, 44, 50, 51, 52, 53, 54, 55, 61, 62, 63, 64, 65};
  int id = 1;
  // Interleaved, as a catalogue grown over many updates is.
  for (int n = 0; n < kItemsPerCategory; ++n)
    for (int category : categories) {
      // No column names are given, so the 18 values must stay in the order of the CREATE TABLE
      // above. Ids run across the categories: category 1 gets 1, 31, 61 and so on, up to 1500 for
      // the last row of category 65.
      sql += "INSERT INTO CosmeticItemData VALUES (" + std::to_string(id) + ", 'item_" + std::to_string(id) + "', " +
             std::to_string(category) + ", '', 0, 1, " + std::to_string(n) +
             ", 0.5, 1.5, 0, 0, 1, 0, 0, 'Quill2/atlas_a,Quill2/atlas_b', 10, 20, 30);";
      ++id;
    }
  // One transaction spans all the inserts; without it SQLite would commit each of the 1,500 rows
  // separately.
  sql += "COMMIT;";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

struct BenchWorld {
  BenchWorld() {
    WriteBenchCatalogue(world.packagePath() / "database.db");
    RegisterDataTemplates(world.world());
  }
  TestWorld world;
};

void BM_GetCosmeticItemData(benchmark::State& state) {
  BenchWorld bench;
  SQLDatabaseWrapper::GetCosmeticItemData(1);  // copies and opens the catalogue
  int id = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SQLDatabaseWrapper::GetCosmeticItemData(id));
    // Walks 1 to 1500 and wraps: 1500 % 1500 + 1 is 1. Each id asked for is therefore in the
    // catalogue, and neighbouring ids belong to different categories.
    id = id % (kCategories * kItemsPerCategory) + 1;
  }
}
BENCHMARK(BM_GetCosmeticItemData)->Unit(benchmark::kMicrosecond);

void BM_GetCosmeticItemsByCategory(benchmark::State& state) {
  BenchWorld bench;
  size_t count = SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories::hair_f).size();
  for (auto _ : state) benchmark::DoNotOptimize(SQLDatabaseWrapper::GetCosmeticItemsByCategory(CosmeticCategories::hair_f));
  state.counters["items"] = static_cast<double>(count);
}
BENCHMARK(BM_GetCosmeticItemsByCategory)->Unit(benchmark::kMicrosecond);

// A long-played state: 200 dolls with a few coloured slots beyond the defaults, 50 rooms of
// 12 decorations, 600 owned items.
void FillLargeState() {
  // Adds to whatever User already holds, so callers reset it first.
  UserData& data = User::data();
  for (int d = 0; d < 200; ++d) {
    CharacterData doll = User::CreateCharacter();
    doll.displayName = "Doll number " + std::to_string(d);
    for (CosmeticCategories category : {CosmeticCategories::hat, CosmeticCategories::shoe, CosmeticCategories::dress}) {
      EquipSlotSaveData& slot = doll.GetEquipSlot(category);
      slot.item_id = 300 + d;
      slot.item_filename = "item_" + std::to_string(300 + d);
      slot.SetColor(engine::Color(0.3f, 0.6f, 0.1f), d % 2 == 0);
    }
    // The map gets a copy, so the slots must be filled in before this; later changes to the local
    // doll would not reach the save.
    data.characterSaves.insert_or_assign(doll.id, doll);
    User::AddShowroomCharacter(doll.id).position_x = d * 0.1f;
  }
  for (int r = 0; r < 50; ++r) {
    RoomState room = User::CreateRoom();
    room.GetEquipSlot(CosmeticCategories::background).item_id = 900 + r;
    for (int i = 0; i < 12; ++i) {
      ShowroomDecorationData& decoration = room.AddDecoration(1000 + i);
      decoration.SetPosition(i * 0.37f, -i * 0.21f);
      decoration.rotation = i * 7.5f;
    }
    // Rooms are keyed by their id as text. Unlike insert_or_assign, emplace leaves an entry that
    // already has the key untouched.
    data.roomStateSaves.emplace(std::to_string(room.id), room);
  }
  for (int i = 0; i < 600; ++i) data.itemsOwned.insert_or_assign(std::to_string(2000 + i), 1);
  for (int i = 0; i < 7; ++i) User::AddSavedColor(engine::Color(i / 7.f, 0.5f, 0.5f));
}

void BM_UserSaveLargeState(benchmark::State& state) {
  BenchWorld bench;
  FillLargeState();
  User::Save();
  for (auto _ : state) {
    User::data().moneyOwned += 1;  // something changed, as after every real operation
    benchmark::DoNotOptimize(User::Save());
  }
  state.counters["bytes"] = static_cast<double>(engine::PlayerPrefs::GetString(User::userDataPKey).size());
}
BENCHMARK(BM_UserSaveLargeState)->Unit(benchmark::kMillisecond);

void BM_UserFirstAccessLoadingLargeState(benchmark::State& state) {
  BenchWorld bench;
  FillLargeState();
  User::Save();
  for (auto _ : state) {
    state.PauseTiming();
    bench.world.Restart();  // a relaunch: only the data folder is left
    state.ResumeTiming();
    benchmark::DoNotOptimize(User::data().characterSaves.size());
  }
}
BENCHMARK(BM_UserFirstAccessLoadingLargeState)->Unit(benchmark::kMillisecond);

// What every launch now spends on the copied catalogue before it trusts it: SQLite's whole
// check of the 1500-row catalogue. Beside it, its floor: one bare SQLite commit.
void BM_CatalogueCopyCheckAtLaunch(benchmark::State& state) {
  BenchWorld bench;
  const std::filesystem::path file = bench.world.packagePath() / "database.db";
  for (auto _ : state)
    if (!PackagedDatabase::IsSound(file)) state.SkipWithError("the catalogue did not pass");
}
BENCHMARK(BM_CatalogueCopyCheckAtLaunch)->Unit(benchmark::kMicrosecond);

void BM_BareSqliteCommit(benchmark::State& state) {
  BenchWorld bench;
  sqlite3* db = nullptr;
  sqlite3_open((bench.world.dataPath() / "bare.db").c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)", nullptr, nullptr, nullptr);
  int key = 0;
  for (auto _ : state) {
    const std::string sql = "INSERT INTO t VALUES (" + std::to_string(++key) + ", 'value')";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
