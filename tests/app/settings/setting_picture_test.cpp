#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "app/audio/register_audio.h"
#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "app/localization/supported_language.h"
#include "app/settings/setting_controller.h"
#include "app/settings/setting_scenes.h"
#include "app/theme/theme_manager.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "tests/app/navigation_harness.h"
#include "tests/app/settings/showroom_stand_in.h"
#include "tests/support/test_world.h"

namespace {

using Zel::View::Manager;

struct Look {
  const char* theme;
  const char* language;
  bool switchesOff = false;  // music, sound and vibration saved off
};

std::string NameOf(const Look& look) {
  return std::string(look.theme) + "_" + look.language + (look.switchesOff ? "_Off" : "");
}

void PrintTo(const Look& look, std::ostream* out) { *out << NameOf(look); }

class SettingPicture : public ::testing::TestWithParam<Look> {};

// Every label shows its whole text on one line of its box, and none shows a key.
void ExpectLabelsFit(const std::string& sceneName) {
  engine::Scene scene = engine::SceneManager::GetSceneByName(sceneName);
  ASSERT_TRUE(scene.IsValid());
  for (engine::GameObject* root : scene.GetRootGameObjects())
    for (engine::Label* label : root->GetComponentsInChildren<engine::Label>(false)) {
      SCOPED_TRACE(label->gameObject()->name() + ": " + label->text());
      EXPECT_EQ(label->text().find("SETTING_"), std::string::npos);
      EXPECT_EQ(label->text().find("LANGUAGE_NAME"), std::string::npos);
      const engine::TextMesh& mesh = label->mesh();
      EXPECT_FALSE(mesh.truncated);
      EXPECT_EQ(mesh.lines.size(), 1u);
      EXPECT_LE(mesh.preferredWidth, label->rectTransform()->rect().width + 1.f);
    }
}

// Opens the settings popup of `look` over a showroom; false when it never finished showing.
bool ShowSettings(TestWorld& w, const Look& look, std::string& scene) {
  engine::Debug::SetConsoleEnabled(false);
  engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, look.language);
  if (look.switchesOff) {
    engine::PlayerPrefs::SetFloat("BGM_VOLUME", 0.f);
    engine::PlayerPrefs::SetFloat("SFX_VOLUME", 0.f);
    engine::PlayerPrefs::SetInt("VibrateSetting", 0);
  }
  RegisterLocalization(w.world());
  RegisterThemes(w.world());
  RegisterAudio(w.world());
  RegisterSettings(w.world());
  settings_test::RegisterShowroom(w.world());
  ThemeManager::Instance()->SetTheme(look.theme, false);
  Manager::SetShieldColor(UiKit::Colors::Shield);
  Manager::Load("Main");
  if (!nav_test::StepUntil(w, [] { return Manager::MainController() != nullptr; }, 180)) return false;
  w.Step(30);
  scene = SettingController::SETTING_SCENE_NAME();
  bool shown = false;
  Manager::Add(scene, {}, [&shown] { shown = true; });
  if (!nav_test::StepUntil(w, [&] { return shown; }, 180)) return false;
  w.Step(12);
  return true;
}

TestWorld::Options WorldOptions(TestWorld::Rendering rendering) {
  TestWorld::Options options;
  options.engineSystems = true;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = rendering;
  return options;
}

TEST(SettingLabels, EveryLanguageFitsItsLabelsOnOneLine) {
  for (const char* language : SupportedLanguage::all) {
    SCOPED_TRACE(language);
    TestWorld w(WorldOptions(TestWorld::Rendering::Null));
    std::string scene;
    ASSERT_TRUE(ShowSettings(w, Look{"default", language}, scene));
    ExpectLabelsFit(scene);
  }
  engine::Debug::SetConsoleEnabled(true);
}

TEST_P(SettingPicture, Renders) {
  const Look look = GetParam();
  TestWorld w(WorldOptions(TestWorld::Rendering::Software));
  std::string scene;
  ASSERT_TRUE(ShowSettings(w, look, scene));
  ExpectLabelsFit(scene);
  auto screen = w.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(TestWorld::SavePng(*screen, "settings_" + NameOf(look)).empty());
  engine::Debug::SetConsoleEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(Looks, SettingPicture,
                         ::testing::Values(Look{"default", "English"}, Look{"default", "Thai"},
                                           Look{"default", "Japanese"}, Look{"default", "Russian"},
                                           Look{"halloween", "English"}, Look{"christmas", "English"},
                                           Look{"default", "English", true}, Look{"halloween", "English", true},
                                           Look{"christmas", "English", true}),
                         [](const ::testing::TestParamInfo<Look>& info) { return NameOf(info.param); });

}  // namespace
