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
#include "tests/support/test_world.h"

namespace {

using Zel::View::Manager;

void RegisterShowroom(engine::World& world) {
  world.RegisterScene("Main", [](engine::Scene) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
    engine::Transform* root = canvas->transform();
    engine::Image* background = UiKit::CreateImage(root, "Background", "", UiKit::Colors::Cream);
    UiKit::Stretch(background->rectTransform());
    const engine::Color colours[] = {UiKit::Colors::Rose, UiKit::Colors::Lavender, UiKit::Colors::Mint,
                                     UiKit::Colors::Butter, UiKit::Colors::Sky, UiKit::Colors::Coral};
    for (int i = 0; i < 6; ++i) {
      engine::RectTransform* card = UiKit::CreatePanel(root, "Card" + std::to_string(i), {440.f, 420.f});
      card->SetAnchoredPosition({i % 2 == 0 ? -250.f : 250.f, 490.f - 460.f * static_cast<float>(i / 2)});
      engine::Image* swatch = UiKit::CreateImage(card, "Swatch", "UI/panel_header", colours[i]);
      UiKit::Stretch(swatch->rectTransform(), {0.f, 110.f}, {0.f, 0.f});
    }
    engine::RectTransform* content = UiKit::CreateRect(root, "Content");
    UiKit::Stretch(content);
    auto* animation = content->gameObject()->AddComponent<Zel::View::SceneDefaultAnimation>();
    animation->m_AnimationType = Zel::View::SceneDefaultAnimation::AnimationType::None;
    auto* controller = canvas->gameObject()->AddComponent<nav_test::ProbeController>();
    static nav_test::Journal journal;
    controller->sceneName = "Main";
    controller->journal = &journal;
    controller->ignoreBack = true;
    controller->Animation = animation;
    animation->m_Controller = controller;
  });
}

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
  Manager::Reset();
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
  RegisterShowroom(w.world());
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
