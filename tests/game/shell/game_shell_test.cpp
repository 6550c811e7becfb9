#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "app/localization/localization_controller.h"
#include "app/settings/setting_controller.h"
#include "app/theme/theme_manager.h"
#include "app/view/manager.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "tests/app/navigation_harness.h"
#include "tests/support/test_world.h"

namespace {

using Zel::View::Manager;

TestWorld::Options GameOptions(const std::string& systemLanguage) {
  TestWorld::Options options;
  options.engineSystems = true;
  options.packagePath = TestWorld::BakedPackage();
  options.systemLanguage = systemLanguage;
  return options;
}

// The whole game registered over the real package, as the binary starts it.
class GameShell : public ::testing::Test {
 protected:
  GameShell() : w(GameOptions("French")) {}

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    RegisterGame(w.world());
    w.world().LoadScene(kFirstScene, engine::LoadSceneMode::Single);
    w.Step(5);
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  TestWorld w;
};

TEST_F(GameShell, StartsWithEveryShellTemplateAndSceneAndNoError) {
  for (const char* path : {"AudioManager", "ThemeManager", "LocalizeDataManager", "ToastMessageCanvas",
                           "ToastMessageCustom", "Tutorial/TextBubble", "Tutorial/HandPointer", "ManagerObject",
                           // the dolls module's, through RegisterDolls
                           "BackgroundEffects/effect_620"})
    EXPECT_TRUE(w.world().resources().HasTemplate(path)) << path;
  for (const char* scene : {"Setting_default", "Setting_halloween", "Setting_christmas", "CheatMenu",
                            "PolicyAgreement", "Popup"})
    EXPECT_TRUE(w.world().IsSceneRegistered(scene)) << scene;
  EXPECT_TRUE(w.Logged(engine::LogType::Log, "Services active: "));
  for (const TestWorld::LogEntry& entry : w.logs()) {
    EXPECT_NE(entry.type, engine::LogType::Error) << entry.message;
    EXPECT_NE(entry.type, engine::LogType::Exception) << entry.message;
  }
}

TEST_F(GameShell, TextsAreInTheDeviceLanguageFromTheFirstFrame) {
  EXPECT_EQ(LocalizationController::CurrentLanguage(), "French");
  EXPECT_EQ(LocalizationController::Localize("SETTING_TITLE"), "Paramètres");
  EXPECT_FALSE(w.Logged(engine::LogType::Error, "ServiceSQLConnection is not ready yet."));
}

TEST_F(GameShell, TheSettingsOfTheCurrentThemeOpenLocalized) {
  // A main screen for the popup to open over, as the showroom will be.
  nav_test::Journal journal;
  nav_test::RegisterScreen(w.world(), "Hub", journal, nav_test::ScreenOptions::Main());
  Manager::Load("Hub");
  ASSERT_TRUE(nav_test::StepUntil(
      w, [] { return Manager::MainController() != nullptr && Manager::MainController()->SceneName() == "Hub"; }, 240));
  for (const char* theme : {"christmas", "no_such_theme"}) {
    SCOPED_TRACE(theme);
    ThemeManager::Instance()->SetTheme(theme, false);
    const std::string scene = SettingController::SETTING_SCENE_NAME();
    EXPECT_EQ(scene, std::string(theme) == "christmas" ? "Setting_christmas" : "Setting_default");
    bool shown = false;
    Manager::Add(scene, {}, [&shown] { shown = true; });
    ASSERT_TRUE(nav_test::StepUntil(w, [&] { return shown; }, 240));
    engine::GameObject* title = w.Find(scene + "/Canvas/Content/Card/Header/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::Label>()->text(), "Paramètres");
    Manager::Close();
    ASSERT_TRUE(nav_test::StepUntil(w, [&] { return !w.world().GetSceneByName(scene).IsValid(); }, 240));
  }
}

}  // namespace
