#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/analytics_hook.h"
#include "app/loading/loading_anywhere.h"
#include "app/loading/loading_content.h"
#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "app/localization/supported_language.h"
#include "app/maintenance/animation_event_particle.h"
#include "app/maintenance/cheat_menu.h"
#include "app/maintenance/manage_player_pref.h"
#include "app/maintenance/policy_agreement_controller.h"
#include "app/maintenance/random_position.h"
#include "app/maintenance/register_maintenance.h"
#include "app/maintenance/temp_data.h"
#include "app/popup/popup_controller.h"
#include "app/ui_helpers/stopwatch_helper.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "data/const.h"
#include "data/user.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/preference_store.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "tests/app/navigation_harness.h"
#include "tests/support/picture_checks.h"
#include "tests/support/screens/screen_test.h"
#include "tests/support/test_world.h"

namespace fs = std::filesystem;

namespace {

using nav_test::Journal;
using Zel::View::Manager;

// The null renderer is the default because most checks here read state. Tests that capture the
// screen ask for another one.
TestWorld::Options ShellOptions(TestWorld::Rendering rendering = TestWorld::Rendering::Null) {
  TestWorld::Options options;
  options.engineSystems = true;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = rendering;
  return options;
}

class Maintenance : public ::testing::Test {
 protected:
  // The rendering mode goes through the constructor because the world is built with it, before
  // SetUp runs; a derived fixture could not change it later.
  explicit Maintenance(TestWorld::Rendering rendering = TestWorld::Rendering::Null) : w(ShellOptions(rendering)) {}

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    StartGame();
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  void StartGame() {
    nav_test::ScreenOptions mainOptions;
    mainOptions.ignoreBack = true;
    nav_test::RegisterScreen(w.world(), "Main", journal, mainOptions);
    RegisterPopupScene(w.world());
    RegisterLoadingContent(w.world());
    RegisterLocalization(w.world());
    RegisterMaintenance(w.world());
    LoadingAnywhere::SetDefaultLoadingScreenPrefab("Loading_default");
    Manager::Load("Main");
    ASSERT_TRUE(StepUntil([&] { return journal.Has("Main.OnShown"); }));
    journal.Clear();
  }

  // The limit counts frames: the result is false if the condition has not come true by then, so a
  // stuck screen fails the test instead of hanging it.
  bool StepUntil(const std::function<bool()>& done, int limit = 240) { return nav_test::StepUntil(w, done, limit); }
  bool SceneLoaded(const std::string& name) { return w.world().GetSceneByName(name).IsValid(); }

  // Opens a popup scene and steps until its show animation has ended.
  void Open(const std::string& scene) {
    bool shown = false;
    Manager::Add(scene, {}, [&shown] { shown = true; });
    // A failed ASSERT returns from this helper alone. The calling test goes on, and the scene name
    // printed here tells which popup did not open.
    ASSERT_TRUE(StepUntil([&] { return shown; })) << scene;
  }
  bool TapCheat(const std::string& button) { return w.Tap("CheatMenu/Canvas/Panel/" + button); }

  TestWorld w;
  Journal journal;
};

TEST_F(Maintenance, CheatButtonsGiveCoinsCandyAndAFriendAndTellTheCounters) {
  Open(CheatMenuController::CHEAT_MENU_SCENE_NAME);
  // Declared before the subscription, whose callback writes into it by reference; locals are
  // destroyed in reverse order, so the list outlives the callback.
  std::vector<std::pair<int, int>> told;
  engine::Subscription heard =
      User::callbackOnItemAcquire().Subscribe([&](int item, int total) { told.emplace_back(item, total); });
  const int money = User::data().moneyOwned;
  const int candy = User::data().candyOwned;

  ASSERT_TRUE(TapCheat("GiveMoneyButton"));
  ASSERT_TRUE(TapCheat("GiveCandyButton"));
  ASSERT_TRUE(TapCheat("GiveFriendButton"));
  EXPECT_EQ(User::data().moneyOwned, money + 1000);
  EXPECT_EQ(User::data().candyOwned, candy + 100);
  // Three taps but two reports: coins and candy go through the item callback, the friend does not.
  EXPECT_EQ(told.size(), 2u);
  EXPECT_TRUE(User::HasFriend(1));
  // Searches the saved JSON for the exact text, so the list must hold friend 1 and no other,
  // written without spaces.
  EXPECT_NE(engine::PlayerPrefs::GetString(User::userDataPKey).find("\"friendsOwned\":[1]"), std::string::npos)
      << "the friend is saved";
}

TEST_F(Maintenance, TheBackKeyClosesTheCheatMenu) {
  Open(CheatMenuController::CHEAT_MENU_SCENE_NAME);
  w.input().PressBack();
  ASSERT_TRUE(StepUntil([&] { return !SceneLoaded(CheatMenuController::CHEAT_MENU_SCENE_NAME); }));
  // The one entry left is Main, so the back key closed the popup and went no further.
  EXPECT_EQ(Manager::stackCount(), 1);
}

TEST_F(Maintenance, NextDailyRewardMakesItDueInMemoryOnly) {
  // Puts both reward times ahead and saves them. The saved text is the baseline for the last
  // comparison, and the ASSERT below proves that the reward is not already due before the button
  // is tapped.
  User::SetNextDailyRewardTime();
  User::SetNextDailyRewardShowTime();
  User::Save();
  const std::string saved = engine::PlayerPrefs::GetString(User::userDataPKey);
  ASSERT_FALSE(User::CanGetDailyReward());
  Open(CheatMenuController::CHEAT_MENU_SCENE_NAME);
  // Clears the log so that the Showroom error looked for at the end can come from nothing earlier
  // than the tap.
  w.ClearLogs();

  ASSERT_TRUE(TapCheat("NextDailyRewardButton"));
  const engine::DateTime now = w.wallClock().LocalNow();
  ASSERT_TRUE(User::data().nextDailyRewardTime.has_value());
  // Exact equality works because the world's wall clock reads the same here as when the tap stored
  // the time. With a clock that ran on by itself the two would differ.
  EXPECT_EQ(*User::data().nextDailyRewardTime, now);
  EXPECT_EQ(*User::data().nextDailyRewardShowTime, now);
  EXPECT_TRUE(User::CanGetDailyReward());
  EXPECT_TRUE(User::CanShowDailyReward());
  // Compares the entire saved text, so a save triggered by the button would show even if it
  // touched some other field.
  EXPECT_EQ(engine::PlayerPrefs::GetString(User::userDataPKey), saved) << "written only by the next save";
  // The showroom is not in this build's scenes: the navigation says so.
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "Showroom"));
}

TEST_F(Maintenance, LoadDressRoomTimesTheLoadAndHandsOverTheDressRoomsData) {
  Journal dressRoom;
  std::string payload;
  nav_test::ScreenOptions options;
  options.onActive = [&payload](const std::any& data) {
    // DataAs gives null when the data holds another type. The payload then stays empty and the
    // final comparison fails, rather than the callback crashing.
    if (const std::string* text = Zel::View::DataAs<std::string>(data)) payload = *text;
  };
  nav_test::RegisterScreen(w.world(), CheatMenu::DRESS_ROOM_SCENE_NAME, dressRoom, options);
  // The maker is called to produce the data handed to the dress room. A recognisable string stands
  // for the doll here, as the test just needs to see the same value arrive.
  CheatMenu::SetDressRoomDataMaker([] { return std::any(std::string("new empty doll")); });
  Open(CheatMenuController::CHEAT_MENU_SCENE_NAME);

  ASSERT_TRUE(TapCheat("LoadDressRoomButton"));
  EXPECT_GE(StopwatchHelper::ElapsedMilliseconds(CheatMenu::loadDressRoomSyncStopwatchId), 0);
  // Checked straight after the tap, before the wait for the room, because the overlay is expected
  // to be up while the load is still under way.
  EXPECT_TRUE(LoadingAnywhere::Loading());
  ASSERT_TRUE(StepUntil([&] { return dressRoom.Has("DressRoom.OnShown"); }));
  EXPECT_EQ(payload, "new empty doll");
}

// Neither the maker nor the DressRoom scene is set up in this test, so one tap covers both the
// warning and the refused load.
TEST_F(Maintenance, LoadDressRoomWithoutItsDataMakerWarnsAndARefusedLoadLetsTheOverlayGo) {
  Open(CheatMenuController::CHEAT_MENU_SCENE_NAME);
  w.ClearLogs();
  ASSERT_TRUE(TapCheat("LoadDressRoomButton"));
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "no dress room data maker"));
  // Allows 600 frames instead of the usual 240, as the overlay may take longer to leave than a
  // popup.
  EXPECT_TRUE(StepUntil([] { return !LoadingAnywhere::Loading(); }, 600)) << "the overlay must not stay up for good";
}

// Something of each kind the game leaves in its data folder.
void WriteGameFiles(const fs::path& data) {
  // Three files sit in subfolders and database.db lies directly in the data folder, so a wipe has
  // to handle both folders and loose files.
  engine::File::WriteAllText(data / "Thumbnails" / "doll_1.thumb", "picture");
  engine::File::WriteAllText(data / "RoomState" / "room_1.png", "picture");
  engine::File::WriteAllText(data / "database.db", "catalogue");
  engine::File::WriteAllText(data / "Logs" / "2026-03-14.txt", "errors");
}

TEST_F(Maintenance, DeleteDataAnsweredNoKeepsEverything) {
  engine::PlayerPrefs::SetInt(Const::PREF_OPEN_COUNT, 5);
  engine::PlayerPrefs::Save();
  WriteGameFiles(w.dataPath());
  Open(CheatMenuController::CHEAT_MENU_SCENE_NAME);

  ASSERT_TRUE(TapCheat("DeleteDataButton"));
  ASSERT_TRUE(StepUntil([&] { return SceneLoaded(PopupController::POPUP_SCENE_NAME); }));
  // The scene counts as loaded before it can be used. This second wait lasts until the popup is on
  // top, the stack holds Main, cheat menu and popup, and the shield no longer blocks taps. The
  // null test comes first because the lines after it dereference the controller.
  ASSERT_TRUE(StepUntil([&] { return Manager::TopController() != nullptr &&
                                     Manager::TopController()->SceneName() == PopupController::POPUP_SCENE_NAME &&
                                     Manager::stackCount() == 3 && !Manager::IsActiveShield(); }));
  EXPECT_EQ(w.Find("Popup/Canvas/Panel/Message")->GetComponent<engine::Label>()->text(),
            "User data will be deleted and the app will exit. Are you sure?");
  ASSERT_TRUE(w.Tap("Popup/Canvas/Panel/NoButton"));
  ASSERT_TRUE(StepUntil([&] { return !SceneLoaded(PopupController::POPUP_SCENE_NAME); }));
  // Two more frames give a wrongly triggered quit or delete time to show before the checks that
  // nothing happened.
  w.Step(2);

  EXPECT_FALSE(w.world().QuitRequested());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Const::PREF_OPEN_COUNT), 5);
  EXPECT_TRUE(fs::exists(w.dataPath() / "Thumbnails" / "doll_1.thumb"));
  EXPECT_TRUE(fs::exists(w.dataPath() / "database.db"));
}

TEST_F(Maintenance, DeleteDataAnsweredYesWipesPreferencesAndFilesThenQuits) {
  engine::PlayerPrefs::SetInt(Const::PREF_OPEN_COUNT, 5);
  // Gives the user a balance, so the wipe has user data to remove as well as a plain preference.
  User::AddMoney(300);
  engine::PlayerPrefs::Save();
  WriteGameFiles(w.dataPath());
  Open(CheatMenuController::CHEAT_MENU_SCENE_NAME);

  ASSERT_TRUE(TapCheat("DeleteDataButton"));
  // Tapping has to wait for the shield to go, or the tap on YesButton could be swallowed while the
  // popup is still opening.
  ASSERT_TRUE(StepUntil([&] { return Manager::stackCount() == 3 && !Manager::IsActiveShield(); }));
  ASSERT_TRUE(w.Tap("Popup/Canvas/Panel/YesButton"));
  ASSERT_TRUE(StepUntil([&] { return w.world().QuitRequested(); }));

  EXPECT_FALSE(engine::PlayerPrefs::HasKey(Const::PREF_OPEN_COUNT));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(User::userDataPKey));
  const fs::path store = engine::PlayerPrefs::Bound()->FilePath();
  // The rfind from position 0 is a starts-with test. The store itself passes, and so does a file
  // whose name is the store's plus a suffix; any other entry, folders included, is reported by its
  // path.
  for (const auto& entry : fs::directory_iterator(w.dataPath()))
    EXPECT_EQ(entry.path().filename().string().rfind(store.filename().string(), 0), 0u)
        << entry.path() << " is left; only the preference store should be";
  EXPECT_TRUE(fs::exists(store));

  // The checks above could be met by values in memory. After a restart the preferences are read
  // afresh, so an old value left in storage would come back here.
  w.Restart();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Const::PREF_OPEN_COUNT), 0) << "the next start is a first launch";
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(User::userDataPKey));
  EXPECT_FALSE(fs::exists(w.dataPath() / "Thumbnails"));
}

TEST_F(Maintenance, PolicyAgreementIgnoresTheBackKeyAndAcceptingRecordsItAndCloses) {
  Open(CheatMenuController::CHEAT_MENU_SCENE_NAME);
  Open(PolicyAgreementController::POLICYAGREEMENT_SCENE_NAME);
  w.input().PressBack();
  // Nothing signals that a key was ignored, so the test lets 30 frames pass, then looks for a
  // closed scene or a recorded acceptance.
  w.Step(30);
  EXPECT_TRUE(SceneLoaded(PolicyAgreementController::POLICYAGREEMENT_SCENE_NAME));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(PolicyAgreementController::PREF_HAS_ACCEPTED_POLICY));

  // Fetched while the policy is on top, because the second acceptance below is sent straight to
  // the controller and not through the button.
  auto* policy = dynamic_cast<PolicyAgreementController*>(Manager::TopController());
  ASSERT_NE(policy, nullptr);
  ASSERT_TRUE(w.Tap("PolicyAgreement/Canvas/Panel/AcceptButton"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PolicyAgreementController::PREF_HAS_ACCEPTED_POLICY), 1);
  // Acts as a second tap before the test waits for the close. If it closed again, the cheat menu
  // underneath would go too.
  policy->OnAccept();
  ASSERT_TRUE(StepUntil([&] { return !SceneLoaded(PolicyAgreementController::POLICYAGREEMENT_SCENE_NAME); }));
  // The wait above ends when the policy is gone. These frames leave room for a second close to
  // take effect before the stack is counted: Main and the cheat menu make 2.
  w.Step(30);
  EXPECT_EQ(Manager::stackCount(), 2) << "one close only, however many taps: the cheat menu stays";
  EXPECT_TRUE(SceneLoaded(CheatMenuController::CHEAT_MENU_SCENE_NAME));
  w.Restart();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(PolicyAgreementController::PREF_HAS_ACCEPTED_POLICY), 1) << "saved";
}

TEST_F(Maintenance, PolicyAgreementShowsItsTextsInThePlayersLanguage) {
  Open(PolicyAgreementController::POLICYAGREEMENT_SCENE_NAME);
  const auto text = [&](const std::string& path) {
    return w.Find("PolicyAgreement/Canvas/Panel/" + path)->GetComponent<engine::Label>()->text();
  };
  EXPECT_EQ(text("Header/Title"), "Privacy Policy");
  EXPECT_EQ(text("ReadPolicyLink/Label"), "Read the Privacy Policy");
  EXPECT_EQ(text("AcceptButton/Label"), "Accept");
  // Compared with the localized text instead of a literal, as the message is long. The next line
  // then checks what this one cannot: that the text holds a real newline character.
  EXPECT_EQ(text("Message"), LocalizationController::Localize("POLICY_TEXT"));
  EXPECT_NE(text("Message").find('\n'), std::string::npos) << "the stored line break shows as one";
}

class MaintenancePicture : public ScreenTest {
 protected:
  MaintenancePicture() : ScreenTest(Drawn()) {}
};

TEST_F(MaintenancePicture, CheatMenuShowsEveryCheat) {
  ASSERT_NE(Open<Scenes::CheatMenu>(), nullptr);
  const auto cheats = Capture("shell_cheat_menu");
  ASSERT_NE(cheats, nullptr);
  EXPECT_TRUE(picture::EveryLabelFits(Find("CheatMenu/Canvas")));
  for (const char* button : {"GiveMoneyButton", "GiveCandyButton", "NextDailyRewardButton", "GiveFriendButton",
                             "LoadDressRoomButton", "AdTestToolsButton", "DeleteDataButton", "CloseButton"})
    EXPECT_TRUE(picture::Shows(*cheats, Find(std::string("CheatMenu/Canvas/Panel/") + button)));
  ASSERT_TRUE(Tap("CheatMenu/Canvas/Panel/CloseButton"));
  EXPECT_EQ(Manager::stackCount(), 1) << "the corner button closes the menu";
}

TEST_F(MaintenancePicture, PolicyAgreementReadsWellInThePlayersLanguage) {
  // The policy is the first thing a new player reads, in their own language.
  for (const char* language : {SupportedLanguage::english, SupportedLanguage::russian, SupportedLanguage::thai}) {
    SCOPED_TRACE(language);
    LocalizationController::SetLanguage(language);
    ASSERT_NE(Open<Scenes::PolicyAgreement>(), nullptr);
    const auto policy = Capture(std::string("shell_policy_agreement_") + language);
    ASSERT_NE(policy, nullptr);
    EXPECT_TRUE(picture::EveryLabelFits(Find("PolicyAgreement/Canvas")));
    for (const char* part : {"Header/Title", "Message", "ReadPolicyLink/Label", "AcceptButton"})
      EXPECT_TRUE(picture::Shows(*policy, Find(std::string("PolicyAgreement/Canvas/Panel/") + part)));
    // The underline goes with a link on one line: it is drawn just under the words.
    engine::GameObject* underline = Find("PolicyAgreement/Canvas/Panel/ReadPolicyLink/Underline");
    EXPECT_EQ(underline->activeSelf(),
              Find("PolicyAgreement/Canvas/Panel/ReadPolicyLink/Label")->GetComponent<engine::Label>()->mesh().lines.size() == 1u);
    Back();
    EXPECT_EQ(Manager::stackCount(), 2) << "the back key does not leave the policy";
    ASSERT_TRUE(Tap("PolicyAgreement/Canvas/Panel/AcceptButton"));
    EXPECT_EQ(Manager::stackCount(), 1);
  }
}

TEST(TempData, TheSecondInterstitialIsLoggedOnceAndOnlyOnce) {
  struct Case {
    std::vector<int> adds;
    std::vector<int> loggedAfter;  // the calls (0-based) after which the event was sent
  };
  // The event goes out on the call that takes the running total from below 2 to 2 or more. Adding
  // 1, 3, 1 gives totals 1, 4, 5, so call 1 logs although the total skips 2; 0, 0, 1 ends at 1 and
  // logs nothing; 5, 1 logs at call 0 and not again.
  const Case cases[] = {
      {{1, 1, 1, 1}, {1}},
      {{2}, {0}},
      {{1, 3, 1}, {1}},
      {{0, 0, 1}, {}},
      {{5, 1}, {0}},
  };
  for (const Case& c : cases) {
    // A new world for each case starts the count at zero; otherwise the totals of one case would
    // carry into the next.
    TestWorld w;
    std::vector<std::string> events;
    AnalyticsHook::SetSender([&events](const std::string& name) { events.push_back(name); });
    std::vector<int> loggedAfter;
    for (size_t i = 0; i < c.adds.size(); ++i) {
      // Comparing the size before and after ties an event to the call that sent it, which the list
      // of names alone could not tell.
      const size_t before = events.size();
      TempData::AddSeeInterCount(c.adds[i]);
      if (events.size() > before) loggedAfter.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(loggedAfter, c.loggedAfter);
    for (const std::string& name : events) EXPECT_EQ(name, "Game_SeeMoreThan2Inter");
    // The sender holds a reference to this round's events list, so it is removed before the list
    // goes out of scope.
    AnalyticsHook::SetSender({});
  }
}

TEST(TempData, TheCountBelongsToOneRun) {
  TestWorld w;
  TempData::AddSeeInterCount(2);
  EXPECT_EQ(TempData::seeInterCount(), 2);
  w.Restart();
  EXPECT_EQ(TempData::seeInterCount(), 0);
}

TEST(RandomPosition, LandsInsideItsBoxAtItsOwnDepth) {
  TestWorld w;
  // A fixed seed makes the 200 positions the same on each run, so the spread checks at the end
  // cannot fail by chance.
  engine::Random::InitState(2024);
  engine::GameObject* parent = engine::GameObject::Create("Stage");
  parent->transform()->SetPosition({0.f, 0.f, 4.f});
  float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
  for (int i = 0; i < 200; ++i) {
    engine::GameObject* object = engine::GameObject::Create("Star", parent->transform());
    // The position is picked when the object becomes active, so centre and offset have to be set
    // while it is off.
    object->SetActive(false);
    auto* place = object->AddComponent<RandomPosition>();
    place->center = {2.f, -1.f};
    place->offSet = {3.f, 0.5f};
    object->SetActive(true);
    const engine::Vector3 p = object->transform()->localPosition();
    lowX = std::min(lowX, p.x);
    highX = std::max(highX, p.x);
    lowY = std::min(lowY, p.y);
    highY = std::max(highY, p.y);
    // The local z is expected to be 4, which is the world depth of the parent, and not 0.
    EXPECT_FLOAT_EQ(p.z, 4.f);
  }
  // The offset is a half size: x runs from 2 - 3 = -1 to 2 + 3 = 5, and y from -1 - 0.5 = -1.5 to
  // -1 + 0.5 = -0.5.
  EXPECT_GE(lowX, -1.f);
  EXPECT_LE(highX, 5.f);
  EXPECT_GE(lowY, -1.5f);
  EXPECT_LE(highY, -0.5f);
  // Staying inside the box would also hold for a constant position. At least one x must fall in
  // the lowest half unit of the six, and one in the highest.
  EXPECT_LT(lowX, -0.5f) << "the whole box is used";
  EXPECT_GT(highX, 4.5f);
}

TEST(RandomPosition, AZeroOffsetPutsItAtTheCentre) {
  TestWorld w;
  engine::GameObject* object = engine::GameObject::Create("Star");
  object->SetActive(false);
  auto* place = object->AddComponent<RandomPosition>();
  // With no offset the range shrinks to a point, so exact values can be expected without seeding
  // the generator.
  place->center = {1.5f, 2.5f};
  object->SetActive(true);
  EXPECT_FLOAT_EQ(object->transform()->localPosition().x, 1.5f);
  EXPECT_FLOAT_EQ(object->transform()->localPosition().y, 2.5f);
}

TEST(AnimationEventParticle, RestartsTheEffectFromTheTop) {
  TestWorld w;
  engine::GameObject* object = engine::GameObject::Create("Sparkles");
  auto* effect = object->AddComponent<engine::ParticleSystem>();
  auto* trigger = object->AddComponent<AnimationEventParticle>();
  trigger->m_ParticleSystem = effect;
  effect->Play();
  // Moves the effect past one second, so that a time of 0 afterwards can only mean it began again
  // and did not just keep playing.
  effect->Simulate(1.5f);
  ASSERT_GT(effect->time(), 1.f);
  trigger->PlayParticleEffect();
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_FLOAT_EQ(effect->time(), 0.f);

  engine::Debug::SetConsoleEnabled(false);
  // Without an effect the trigger must warn and return. The console is silenced around the call,
  // yet the world still records the message for the check below.
  trigger->m_ParticleSystem = nullptr;
  trigger->PlayParticleEffect();
  engine::Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "no particle effect"));
}

}  // namespace
