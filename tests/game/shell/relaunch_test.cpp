#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/diagnostics/error_logger.h"
#include "app/maintenance/temp_data.h"
#include "app/view/manager.h"
#include "data/cache_data.h"
#include "data/const.h"
#include "data/non_fatal_report.h"
#include "data/notice_badge_save.h"
#include "data/room_state.h"
#include "data/sql_database_wrapper.h"
#include "data/user.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/world.h"
#include "engine/render/font_library.h"
#include "game/game.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

// One store the game keeps for its run: a change made only in memory, and whether the
// store still shows it.
struct Store {
  const char* name;
  std::function<void()> changeInMemory;
  std::function<bool()> showsTheChange;
};

int g_reports = 0;

std::vector<Store> Stores() {
  return {
      {"saved state", [] { User::data().moneyOwned = 999; }, [] { return User::data().moneyOwned == 999; }},
      {"default room", [] { RoomState::GetDefaultRoom().AddDecoration(1200); },
       [] { return !RoomState::GetDefaultRoom().decorationsInScene.empty(); }},
      {"notice badges", [] { NoticeBadgeSave::AddNotice("mission_reward", "missions"); },
       [] { return NoticeBadgeSave::GetUnseenNoticeCount("missions") == 1; }},
      {"cache data", [] { CacheData::SetData(CacheData::kDisableCosmeticItem, std::vector<int>{580}); },
       [] { return SQLDatabaseWrapper::CheckDisableCosmeticItem(580); }},
      {"non-fatal reporter", [] { NonFatalReport::SetReporter([](const std::string&) { ++g_reports; }); },
       [] {
         const int before = g_reports;
         NonFatalReport::Report("a test report");
         return g_reports != before;
       }},
      {"game constants", [] { Const::SetEmptySlotItemID(CosmeticCategories::background, 1134); },
       [] { return Const::EmptySlotItemID(CosmeticCategories::background) == 1134; }},
      {"theme name", [] { Const::SetCurrentThemeSource([] { return std::string("christmas"); }); },
       [] { return Const::CurrentThemeName() == "christmas"; }},
      {"error logger", [] { ErrorLogger::Initialize(); }, [] { return ErrorLogger::IsLogging(); }},
      {"font language", [] { engine::FontLibrary::SetLanguage("Thai"); },
       [] { return engine::FontLibrary::language() == "Thai"; }},
      {"run counters", [] { TempData::AddSeeInterCount(2); }, [] { return TempData::seeInterCount() == 2; }},
      {"navigation", [] { Zel::View::Manager::SetShieldColor(engine::Color(0.f, 0.f, 0.f, 0.25f)); },
       [] { return Zel::View::Manager::ShieldColor().a == 0.25f; }},
  };
}

void Boot(TestWorld& w) {
  RegisterGame(w.world());
  w.Step(2);
}

TEST(Relaunch, LosesEveryStoresMemoryAndKeepsTheDataFolder) {
  engine::Debug::SetConsoleEnabled(false);
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  TestWorld w(options);
  Boot(w);
  // What the player keeps: a saved change, and a file in the data folder.
  User::AddCandy(7);
  std::ofstream(w.dataPath() / "kept.thumb") << "picture";
  for (const Store& store : Stores()) {
    store.changeInMemory();
    EXPECT_TRUE(store.showsTheChange()) << store.name << " takes the change";
  }
  engine::PlayerPrefs::SetInt("OPEN_COUNT", 4);
  ASSERT_TRUE(engine::PlayerPrefs::Save());

  w.Restart();
  Boot(w);
  for (const Store& store : Stores()) EXPECT_FALSE(store.showsTheChange()) << store.name << " came through the restart";
  EXPECT_EQ(User::data().candyOwned, 7);
  EXPECT_EQ(User::data().moneyOwned, 150) << "the saved record, not the one in memory";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("OPEN_COUNT"), 4);
  EXPECT_TRUE(fs::exists(w.dataPath() / "kept.thumb"));
  engine::Debug::SetConsoleEnabled(true);
}

}  // namespace
