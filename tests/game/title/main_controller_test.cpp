#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_placement.h"
#include "ads/admob/admob_manager.h"
#include "ads/ads_manager.h"
#include "app/diagnostics/error_logger.h"
#include "app/diagnostics/toast_message.h"
#include "app/loading/loading_anywhere.h"
#include "app/theme/theme_asset_collection.h"
#include "app/theme/theme_manager.h"
#include "data/cache_data.h"
#include "data/catalogue_enums.h"
#include "data/const.h"
#include "data/user.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "services/deep_link/deep_link_handler.h"
#include "tests/game/title/title_fixture.h"

namespace {

using Kestrova::AdsMediation::AdsManager;
using title_test::TitleWorld;

// Readiness is answered at once, so its handler runs inside the start-up's own ask: the
// frame that logs "Main_Show" is the frame the waiting starts.
TEST_F(TitleWorld, WithoutARemoteResultTheStartUpWaits301PollsThenGoesOnToConsent) {
  AnswerAnalytics();
  ASSERT_TRUE(StepUntil([&] { return analytics().Logged("Main_Show"); }, 10));
  world->Step(300);
  EXPECT_TRUE(consent().updates.empty()) << "still waiting after 300 polls";
  world->Step();
  EXPECT_EQ(consent().updates.size(), 1u) << "the consent flow starts after the 301st poll";
  EXPECT_FALSE(controller->firebaseRemoteConfigInitDone);
  EXPECT_EQ(LoadingAnywhere::DefaultLoadingScreenPrefab(), "Loading_default");
}

TEST_F(TitleWorld, AdsStayDownWhileTheConsentFlowRunsAndStartOnceItEnds) {
  AnswerAnalytics();
  AnswerRemote();
  ASSERT_TRUE(StepUntil([&] { return !consent().updates.empty(); }, 10));
  world->Step(200);
  EXPECT_FALSE(AdsManager::Initialized()) << "the consent flow has no time limit";
  EXPECT_FALSE(analytics().Logged("Start_Init_Ads"));
  EXPECT_FALSE(StartShown());

  ASSERT_TRUE(AnswerConsent());
  ASSERT_TRUE(StepUntil([&] { return StartShown(); }, 30));
  EXPECT_TRUE(AdsManager::Initialized());
  EXPECT_TRUE(analytics().Logged("Finish_Load_Firebase"));
  EXPECT_TRUE(analytics().Logged("Start_Init_Ads"));
}

TEST_F(TitleWorld, WithConsentSwitchedOffRemotelyTheFlowIsSkipped) {
  AnswerAnalytics();
  AnswerRemote({{"enable_gdpr", "false"}});
  ASSERT_TRUE(StepUntil([&] { return StartShown(); }, 30));
  EXPECT_TRUE(consent().updates.empty());
  EXPECT_TRUE(AdsManager::Initialized());
}

TEST_F(TitleWorld, AfterTheStartTapTheReadinessWaitEndsAfter201Polls) {
  // Readiness never arrives, and so neither does the remote configuration, which needs it.
  ASSERT_TRUE(StepUntil([&] { return !consent().updates.empty(); }, 400));
  ASSERT_TRUE(AnswerConsent());
  ASSERT_TRUE(StepUntil([&] { return StartShown(); }, 30));
  ASSERT_FALSE(controller->firebaseCallbackSuccess);
  controller->SetMyOpenAdType(MainController::OpenAdType::DontShow);

  controller->OnStartButton();
  EXPECT_TRUE(LoadingAnywhere::Loading());
  world->Step(200);
  EXPECT_EQ(social().initCount, 0) << "still waiting after 200 polls";
  world->Step();
  EXPECT_EQ(social().initCount, 1) << "the launch goes on after the 201st poll";
}

TEST_F(TitleWorld, WithoutAPlacementResultTheSplashChoiceFallsToTheInterstitialAfter201Polls) {
  ReachStart();
  controller->SetMyOpenAdType(MainController::OpenAdType::Unset);
  controller->OnStartButton();
  world->Step(200);
  EXPECT_EQ(controller->MyOpenAdType(), MainController::OpenAdType::Unset);
  world->Step();
  EXPECT_EQ(controller->MyOpenAdType(), MainController::OpenAdType::Interstitial);
}

TEST_F(TitleWorld, ASplashAdThatDoesNotLoadWithin500PollsIsSkipped) {
  ads().defaultLatencySeconds = 1000.0;
  ReachStart();
  controller->SetMyOpenAdType(MainController::OpenAdType::AppOpenAd);
  ASSERT_FALSE(controller->doneLoadAppOpenAd.has_value());
  controller->OnStartButton();
  world->Step(499);
  EXPECT_EQ(social().initCount, 0) << "still waiting for the splash ad after 499 polls";
  world->Step();
  EXPECT_EQ(social().initCount, 1) << "the launch goes on after the 500th poll";
  EXPECT_FALSE(analytics().Logged("Main_Show_Open_Ad"));
  EXPECT_FALSE(ads().ShowingFullScreenAd());
}

TEST_F(TitleWorld, TheThemeAndTheHalloweenFlagNameTheOverlayAndTheEmptyBackground) {
  struct Case {
    const char* theme;
    const char* halloween;
    const char* currentTheme;
    const char* overlay;
    int emptyBackground;
  };
  const Case cases[] = {
      {"default", "false", "default", "Loading_default", 178},
      {"default", "true", "default", "Loading_halloween", 178},
      {"halloween", "false", "halloween", "Loading_halloween", 178},
      {"halloween", "true", "halloween", "Loading_halloween", 178},
      {"christmas", "false", "christmas", "Loading_christmas", 1134},
      {"christmas", "true", "christmas", "Loading_christmas", 1134},
      {"", "false", "default", "Loading_default", 178},
      {"easter", "false", "default", "Loading_default", 178},
      {"easter", "true", "default", "Loading_halloween", 178},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.theme) + " / halloween " + c.halloween);
    world.reset();
    StartWorld();
    AnswerAnalytics();
    AnswerRemote({{"theme_ui", c.theme}, {"using_halloween_loading", c.halloween}});
    ASSERT_NE(ThemeManager::Instance()->CurrentTheme(), nullptr);
    EXPECT_EQ(ThemeManager::Instance()->CurrentTheme()->name(), c.currentTheme);
    EXPECT_EQ(LoadingAnywhere::DefaultLoadingScreenPrefab(), c.overlay);
    EXPECT_TRUE(LoadingAnywhere::IsInitialized());
    EXPECT_EQ(Const::EmptySlotItemID(CosmeticCategories::background), c.emptyBackground);
  }
}

TEST_F(TitleWorld, TheOverlayMadeFirstStaysForTheRun) {
  AnswerAnalytics();
  AnswerRemote();
  ASSERT_TRUE(LoadingAnywhere::IsInitialized());
  const ILoadingScreen* made = LoadingAnywhere::Screen();
  ASSERT_NE(made, nullptr);

  remote().values["theme_ui"] = "christmas";
  remote().values["using_halloween_loading"] = "true";
  controller->OnFirebaseRemoteReady(true);
  EXPECT_EQ(ThemeManager::Instance()->CurrentTheme()->name(), "christmas") << "the theme still follows";
  EXPECT_EQ(LoadingAnywhere::DefaultLoadingScreenPrefab(), "Loading_default");
  EXPECT_EQ(LoadingAnywhere::Screen(), made);
}

TEST_F(TitleWorld, ABadDisabledItemListDisablesNothingAndTheRestOfTheHandlerRuns) {
  struct Case {
    const char* text;
    std::vector<int> stored;
    bool error;
  };
  const Case cases[] = {
      {"[]", {}, false},       {"[12, 34]", {12, 34}, false}, {"", {}, true},       {"[1, 2", {}, true},
      {"{\"a\": 1}", {}, true}, {"[1, \"x\"]", {}, true},      {"7", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    world.reset();
    StartWorld();
    AnswerAnalytics();
    AnswerRemote({{"disable_cosmetic_item", c.text}, {"theme_ui", "halloween"}});
    const std::vector<int>* stored = CacheData::Find<std::vector<int>>(CacheData::kDisableCosmeticItem);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, c.stored);
    EXPECT_EQ(world->Logged(engine::LogType::Error, "disable_cosmetic_item"), c.error);
    EXPECT_EQ(LoadingAnywhere::DefaultLoadingScreenPrefab(), "Loading_halloween");
    EXPECT_TRUE(LoadingAnywhere::IsInitialized());
  }
}

TEST_F(TitleWorld, TheSplashChoiceAndTheLoadAnswerDecideWhatShows) {
  using Type = MainController::OpenAdType;
  struct Case {
    const char* name;
    bool configLoaded;
    bool splashInterHidden;
    bool loaded;
    Type choice;
    const char* shownEvent;  // "" when nothing shows
  };
  const Case cases[] = {
      {"no placement config, app-open loaded", false, false, true, Type::AppOpenAd, "Main_Show_Open_Ad"},
      {"no placement config, app-open failed", false, false, false, Type::AppOpenAd, ""},
      {"splash interstitial hidden, app-open loaded", true, true, true, Type::AppOpenAd, "Main_Show_Open_Ad"},
      {"splash interstitial hidden, app-open failed", true, true, false, Type::AppOpenAd, ""},
      {"splash interstitial allowed and loaded", true, false, true, Type::Interstitial, "Main_Show_Inter_Ad"},
      {"splash interstitial allowed, failed", true, false, false, Type::Interstitial, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.reset();
    StartWorld();
    ReachStart();
    world->Step(5);
    ASSERT_TRUE(controller->doneLoadAppOpenAd.value_or(false));
    ASSERT_TRUE(controller->doneLoadInterAd.value_or(false));
    AdsManager::Instance()->configPlacementHideAds = [hidden = c.splashInterHidden](AdPlacement::Type placement) {
      return hidden && static_cast<int>(placement) == AdPlacement::Inter_Splash;
    };
    controller->CheckShowOpenAds(c.configLoaded);
    EXPECT_EQ(controller->MyOpenAdType(), c.choice);
    if (!c.loaded) {
      controller->doneLoadAppOpenAd = false;
      controller->doneLoadInterAd = false;
    }

    controller->OnStartButton();
    ASSERT_TRUE(StepUntil([&] { return social().initCount > 0; }, 30));
    const bool shows = std::string(c.shownEvent) != "";
    EXPECT_EQ(ads().ShowingFullScreenAd(), shows);
    EXPECT_EQ(analytics().Count("Main_Show_Open_Ad"), std::string(c.shownEvent) == "Main_Show_Open_Ad" ? 1 : 0);
    EXPECT_EQ(analytics().Count("Main_Show_Inter_Ad"), std::string(c.shownEvent) == "Main_Show_Inter_Ad" ? 1 : 0);
    if (c.choice == Type::AppOpenAd && c.loaded) {
      world->Step(10);
      EXPECT_FALSE(ShowroomController::LastRequest().has_value()) << "the showroom waits for the app-open ad";
      ASSERT_TRUE(ads().CloseShowingAd());
      ASSERT_TRUE(StepUntil([&] { return !controller || !controller->showingAppOpenAd; }, 30));
    }
    EXPECT_TRUE(StepUntil([&] { return ShowroomController::LastRequest().has_value(); }, 60));
  }
}

TEST_F(TitleWorld, ASecondStartTapWhileLoadingIsIgnored) {
  ReachStart();
  controller->SetMyOpenAdType(MainController::OpenAdType::DontShow);
  controller->OnStartButton();
  controller->OnStartButton();
  world->Step();
  controller->OnStartButton();
  ASSERT_TRUE(StepUntil([&] { return ShowroomController::LastRequest().has_value(); }, 60));
  EXPECT_EQ(analytics().Count("Main_Btn_Start_Tap"), 1);
  EXPECT_EQ(analytics().Count("Init_FaceBook"), 1);
  EXPECT_EQ(social().initCount, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MainController::OPEN_COUNT), 1);
}

TEST_F(TitleWorld, TheRemotePacingSetsTheInterstitialIntervalAndItsTestGroup) {
  struct Case {
    const char* value;
    float seconds;
    const char* group;
  };
  for (const Case& c : {Case{"18", 18.f, "default"}, Case{"25", 25.f, "test_inter_ad"}}) {
    SCOPED_TRACE(c.value);
    world.reset();
    StartWorld();
    ReachStart({{"time_between_inter_ad", c.value}});
    EXPECT_FLOAT_EQ(AdsManager::TIME_BETWEEN_ADS(), 30.f) << "the start-up's own interval until Start";
    controller->SetMyOpenAdType(MainController::OpenAdType::DontShow);
    TapStartAndLoad();
    EXPECT_FLOAT_EQ(AdsManager::TIME_BETWEEN_ADS(), c.seconds);
    EXPECT_EQ(analytics().userProperties["abtest_time_between_inter_ad"], c.group);
  }
}

TEST_F(TitleWorld, TheFirstLaunchMakesAndSavesTheFirstDollAndLaterLaunchesDoNot) {
  ReachStart();
  ASSERT_TRUE(controller->socialButton);
  EXPECT_FALSE(controller->socialButton->gameObject()->activeSelf()) << "hidden on the first launch";
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(MainController::OPEN_COUNT));
  TapStartAndLoad();

  ASSERT_TRUE(controller->charData.has_value());
  CharacterData& doll = *controller->charData;
  struct Slot {
    CosmeticCategories category;
    int item;
    bool coloured;
  };
  const Slot slots[] = {{CosmeticCategories::hair_f, 580, true},
                        {CosmeticCategories::hair_b, 324, true},
                        {CosmeticCategories::eyes, 536, false},
                        {CosmeticCategories::lip, 153, false},
                        {CosmeticCategories::brows, 524, false}};
  EquipSlotSaveData hairColour;
  hairColour.SetColor(engine::Color(1.f, 231.f / 255.f, 197.f / 255.f, 1.f), false);
  for (const Slot& slot : slots) {
    SCOPED_TRACE(static_cast<int>(slot.category));
    const EquipSlotSaveData& saved = doll.GetEquipSlot(slot.category);
    EXPECT_EQ(saved.item_id, slot.item);
    EXPECT_FALSE(saved.user_picked_color);
    if (slot.coloured) {
      EXPECT_EQ(saved.color_hue, hairColour.color_hue);
      EXPECT_EQ(saved.color_sat, hairColour.color_sat);
      EXPECT_EQ(saved.color_val, hairColour.color_val);
      EXPECT_GE(saved.color_val, 0);
    }
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MainController::OPEN_COUNT), 1);
  EXPECT_NE(engine::PlayerPrefs::GetString(User::userDataPKey).find("\"" + doll.id + "\""), std::string::npos)
      << "the doll is saved with the player state at once";
  const auto& request = ShowroomController::LastRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->tabToFocus, ShowroomController::TabToFocus::Character);
  EXPECT_EQ(request->preScene, "Main");
  ASSERT_TRUE(request->createdCharacter.has_value());
  EXPECT_EQ(request->createdCharacter->id, doll.id);
  const std::string dollId = doll.id;

  Relaunch();
  ReachStart();
  EXPECT_TRUE(controller->socialButton->gameObject()->activeSelf()) << "shown from the second launch on";
  ASSERT_NE(User::GetCharacter(dollId), nullptr) << "the first doll came through the restart";
  TapStartAndLoad();
  EXPECT_FALSE(controller->charData.has_value());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MainController::OPEN_COUNT), 2);
  ASSERT_TRUE(ShowroomController::LastRequest().has_value());
  EXPECT_FALSE(ShowroomController::LastRequest()->createdCharacter.has_value());
}

// The preference store's files as they are on disk: what a kill of the game would leave.
void CopyStoreFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string name = std::string("prefs.db") + suffix;
    fs::remove(to / name);
    if (fs::exists(from / name)) fs::copy_file(from / name, to / name);
  }
}

int FirstDolls() {
  int count = 0;
  for (const auto& [id, doll] : User::data().characterSaves)
    if (doll.equipSlots.contains("10") && doll.equipSlots.Get("10")->item_id == 580) ++count;
  return count;
}

TEST_F(TitleWorld, AKillBetweenTheFirstDollAndItsCountNeverGivesTwoFirstDolls) {
  const std::filesystem::path killed = world->dataPath().parent_path() / "killed";
  MainController::SetBeforeLaunchCountHook([&] { CopyStoreFiles(world->dataPath(), killed); });
  ReachStart();
  TapStartAndLoad();
  ASSERT_TRUE(std::filesystem::exists(killed / "prefs.db")) << "the hook ran";
  EXPECT_EQ(FirstDolls(), 1);

  // The next launch finds what the kill left.
  Relaunch([&] { CopyStoreFiles(killed, world->dataPath()); });
  ReachStart();
  TapStartAndLoad();
  EXPECT_EQ(FirstDolls(), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MainController::OPEN_COUNT), 1);
  Relaunch();
  EXPECT_EQ(FirstDolls(), 1) << "and both were saved together";
}

// Another program holding an SQLite file locked, as a second copy of the game or a backup
// tool would, until it is released.
class OtherProgramHolding {
 public:
  explicit OtherProgramHolding(const std::filesystem::path& file) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(ready[0]);
      close(release[1]);
      sqlite3* db = nullptr;
      const bool locked =
          sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
          sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr,
                       nullptr, nullptr) == SQLITE_OK;
      const char answer = locked ? '1' : '0';
      if (write(ready[1], &answer, 1) != 1) _exit(1);
      char ignored = 0;
      while (read(release[0], &ignored, 1) > 0) {
      }
      _exit(0);  // without closing: the lock goes with the process, the file stays as it is
    }
    close(ready[1]);
    close(release[0]);
    m_release = release[1];
    char answer = '0';
    if (read(ready[0], &answer, 1) != 1) answer = '0';
    close(ready[0]);
    m_locked = answer == '1';
  }
  ~OtherProgramHolding() {
    if (m_pid <= 0) return;
    close(m_release);
    waitpid(m_pid, nullptr, 0);
  }
  OtherProgramHolding(const OtherProgramHolding&) = delete;
  OtherProgramHolding& operator=(const OtherProgramHolding&) = delete;
  bool locked() const { return m_locked; }

 private:
  pid_t m_pid = -1;
  int m_release = -1;
  bool m_locked = false;
};

std::string StoreBytes(const std::filesystem::path& folder) {
  std::string bytes;
  for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) {
    std::ifstream in(folder / name, std::ios::binary);
    bytes += std::string(name) + ":" + std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
  }
  return bytes;
}

TEST_F(TitleWorld, AStoreHeldByAnotherProgramAtLaunchIsLeftUnchangedByAWholeSession) {
  // A player with three dolls and 777 coins, five launches in.
  for (const char* id : {"0", "1", "2"}) User::data().characterSaves.insert_or_assign(id, CharacterData(id));
  User::data().moneyOwned = 777;
  engine::PlayerPrefs::SetInt(MainController::OPEN_COUNT, 5);
  ASSERT_TRUE(User::Save());

  std::unique_ptr<OtherProgramHolding> other;
  std::string before;
  Relaunch([&] {
    other = std::make_unique<OtherProgramHolding>(world->dataPath() / "prefs.db");
    before = StoreBytes(world->dataPath());
  });
  ASSERT_TRUE(other->locked());
  EXPECT_FALSE(engine::PlayerPrefs::SavingEnabled());
  world->Step();
  engine::GameObject* toast = world->Find("DontDestroyOnLoad/ToastMessageCanvas");
  ASSERT_NE(toast, nullptr) << "the player is told";
  EXPECT_NE(toast->GetComponent<ToastMessage>()->text().find("Saving is off"), std::string::npos);
  EXPECT_TRUE(world->Logged(engine::LogType::Error, "Saving is off for this session"));

  // A whole session: the start, the first doll of what looks like a new game, coins spent.
  // The other program lets go halfway: this session still never read the store, so it
  // must not write it.
  ReachStart();
  other.reset();
  TapStartAndLoad();
  User::AddMoney(-20);
  world->Step(30);

  Relaunch([&] { EXPECT_EQ(StoreBytes(world->dataPath()), before) << "not a byte of the store was written"; });
  EXPECT_TRUE(engine::PlayerPrefs::SavingEnabled());
  EXPECT_EQ(User::data().characterSaves.size(), 3u);
  EXPECT_EQ(User::data().moneyOwned, 777);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MainController::OPEN_COUNT), 5);
}

// Another program (or an old version) wrote the count as text: it still counts, so no
// second first doll is made.
TEST_F(TitleWorld, ALaunchCountStoredAsTextStillCounts) {
  engine::PlayerPrefs::SetString(MainController::OPEN_COUNT, "3");
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  Relaunch();
  ReachStart();
  EXPECT_TRUE(controller->socialButton->gameObject()->activeSelf());
  TapStartAndLoad();
  EXPECT_FALSE(controller->charData.has_value());
  EXPECT_TRUE(User::data().characterSaves.empty());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MainController::OPEN_COUNT), 4);
}

TEST_F(TitleWorld, ALaunchCountAtTheMaximumStaysThere) {
  constexpr int kMax = std::numeric_limits<int>::max();
  engine::PlayerPrefs::SetInt(MainController::OPEN_COUNT, kMax);
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  Relaunch();
  ReachStart();
  TapStartAndLoad();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MainController::OPEN_COUNT), kMax);
  EXPECT_TRUE(world->Logged(engine::LogType::Warning, "OPEN_COUNT stays at"));
  EXPECT_FALSE(controller->charData.has_value()) << "not a first launch";
  Relaunch();
  ReachStart();
  TapStartAndLoad();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MainController::OPEN_COUNT), kMax) << "and on every later launch";
}

TEST_F(TitleWorld, AStoredLinkOpensItsScreenInsteadOfTheShowroomUnlessItCannot) {
  for (bool openerInstalled : {true, false}) {
    SCOPED_TRACE(openerInstalled ? "the dress room opens links" : "no screen opens the link");
    world.reset();
    StartWorld();
    int opened = 0;
    if (openerInstalled) DeepLinkHandler::SetDressRoomOpener([&](const DeepLinkDressRoomRequest&) { ++opened; });
    ReachStart();
    ASSERT_NE(DeepLinkHandler::Instance(), nullptr);
    DeepLinkHandler::Instance()->deeplinkURL = "pellimore://DressRoom?item=580";
    controller->SetMyOpenAdType(MainController::OpenAdType::DontShow);
    TapStartAndLoad();
    world->Step(10);
    EXPECT_EQ(opened, openerInstalled ? 1 : 0);
    EXPECT_EQ(ShowroomController::LastRequest().has_value(), !openerInstalled);
    EXPECT_FALSE(DeepLinkHandler::Instance()->allowOpenLink);
  }
}

TEST_F(TitleWorld, TheSocialButtonOpensItsPopupUnlessTheOverlayShowsAndBackIsIgnored) {
  ReachStart();
  world->Step(30);
  controller->LoadSocialPopup();
  EXPECT_TRUE(StepUntil([] { return Zel::View::Manager::TopController() != nullptr &&
                                    Zel::View::Manager::TopController()->SceneName() == "SocialLinkPopup"; },
                        120));
  Zel::View::Manager::Close();
  world->Step(60);
  const int stack = Zel::View::Manager::stackCount();
  LoadingAnywhere::Show();
  controller->LoadSocialPopup();
  world->Step(60);
  EXPECT_EQ(Zel::View::Manager::stackCount(), stack);
  controller->OnKeyBack();
  EXPECT_EQ(Zel::View::Manager::stackCount(), stack);
}

TEST_F(TitleWorld, TheBarCreepsUntilStartThenRunsToNinetyPercentAndStops) {
  ReachStart();
  ASSERT_TRUE(controller->loadProgress);
  engine::Slider& bar = *controller->loadProgress;
  const float before = bar.value();
  world->Step(10);
  EXPECT_NEAR(bar.value() - before, 10 * 0.0002f, 1e-5f);

  controller->SetMyOpenAdType(MainController::OpenAdType::DontShow);
  controller->OnStartButton();
  EXPECT_FLOAT_EQ(controller->LoadingValue(), 0.9f);
  const float tapped = bar.value();
  world->Step(10);
  EXPECT_NEAR(bar.value() - tapped, 10 * 0.004f, 1e-4f) << "runs at 0.004 a frame towards the target";
  ASSERT_TRUE(StepUntil([&] { return bar.value() >= 0.9f; }, 400));
  world->Step(2);
  const float reached = bar.value();
  world->Step(20);
  EXPECT_FLOAT_EQ(bar.value(), reached) << "the routine ends once the bar is at 0.9";
  EXPECT_LT(reached, 0.9f + 0.004f + 0.0002f + 1e-5f);
}

TEST_F(TitleWorld, OnlyADevelopmentBuildWritesItsRandomSeedToTheErrorLogFile) {
  for (bool development : {false, true}) {
    SCOPED_TRACE(development ? "development build" : "release build");
    developmentBuild = development;
    world.reset();
    StartWorld();
    ReachStart();
    std::ifstream in(ErrorLogger::LogFilePath(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = file.find("Random seed: ");
    ASSERT_EQ(at != std::string::npos, development) << file;
    if (!development) continue;
    const int seed = std::stoi(file.substr(at + std::string("Random seed: ").size()));
    EXPECT_GE(seed, 0);
    EXPECT_LT(seed, 1000000);
  }
}

TEST_F(TitleWorld, ReadinessAndTheInstantRewardTimeoutSetTheirUserProperties) {
  for (bool instant : {false, true}) {
    SCOPED_TRACE(instant ? "instant" : "default");
    world.reset();
    StartWorld();
    AnswerAnalytics();
    AnswerRemote({{"reward_ad_instant_timeout", instant ? "true" : "false"}});
    EXPECT_EQ(analytics().Count("Main_Show"), 1);
    EXPECT_EQ(analytics().userProperties["VersionCode"], "2");
    EXPECT_EQ(analytics().userProperties["abtest_group_ad_load"], instant ? "instant" : "default");
    EXPECT_FLOAT_EQ(Kestrova::AdMob::AdMobManager::TIMEOUT_LOADREWARDAD(), instant ? 0.f : 12.f);
    EXPECT_EQ(world->Logged(engine::LogType::Log, "Reward ad will timeout instantly"), instant);
  }
}

}  // namespace
