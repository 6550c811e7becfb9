#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/localization/localization_controller.h"
#include "app/localization/supported_language.h"
#include "app/settings/setting_controller.h"
#include "app/theme/theme_manager.h"
#include "engine/core/player_prefs.h"
#include "engine/render/texture.h"
#include "tests/support/picture_checks.h"
#include "tests/support/screens/screen_test.h"

namespace {

struct Look {
  const char* theme;
  const char* language;
  bool switchesOff = false;  // music, sound and vibration saved off
};

std::string NameOf(const Look& look) {
  return std::string(look.theme) + "_" + look.language + (look.switchesOff ? "_Off" : "");
}

void PrintTo(const Look& look, std::ostream* out) { *out << NameOf(look); }

// The settings popup of a look over the hub.
class SettingPicture : public ScreenTest, public ::testing::WithParamInterface<Look> {
 protected:
  SettingPicture() : ScreenTest(Drawn(GetParam().language, GetParam().theme)) {}
  void RegisterScreens(engine::World&) override {
    if (!GetParam().switchesOff) return;
    engine::PlayerPrefs::SetFloat("BGM_VOLUME", 0.f);
    engine::PlayerPrefs::SetFloat("SFX_VOLUME", 0.f);
    engine::PlayerPrefs::SetInt("VibrateSetting", 0);
  }
};

std::string Part(const std::string& scene, const std::string& part) { return scene + "/Canvas/Content/Card/" + part; }

TEST_P(SettingPicture, ShowsEveryPartAndFitsEveryLabel) {
  ASSERT_NE(Open<Scenes::Setting>(), nullptr);
  const std::string scene = SettingController::SETTING_SCENE_NAME();
  EXPECT_EQ(scene, std::string("Setting_") + GetParam().theme);
  const auto shot = Capture("settings_" + NameOf(GetParam()));
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(picture::EveryLabelFits(Find(scene + "/Canvas")));
  for (const char* part : {"Header/Title", "Deco", "CloseButton", "Music/Icon", "Music/Label", "Music/Switch",
                           "Sound/Switch", "Vibration/Switch", "LanguageTitle/Label", "FollowUs", "FanpageButton",
                           "TiktokButton"})
    EXPECT_TRUE(picture::Shows(*shot, Find(Part(scene, part))));
  for (const std::string& language : SettingController::Languages())
    EXPECT_TRUE(picture::Shows(*shot, Find(Part(scene, "LanguageList/" + language))));
}

INSTANTIATE_TEST_SUITE_P(Looks, SettingPicture,
                         ::testing::Values(Look{"default", "English"}, Look{"default", "Thai"},
                                           Look{"default", "Japanese"}, Look{"default", "Russian"},
                                           Look{"halloween", "English"}, Look{"christmas", "English"},
                                           Look{"default", "English", true}, Look{"halloween", "English", true},
                                           Look{"christmas", "English", true}),
                         [](const ::testing::TestParamInfo<Look>& info) { return NameOf(info.param); });

class SettingLabels : public ScreenTest {
 protected:
  SettingLabels() : ScreenTest() {}
};

TEST_F(SettingLabels, EveryLanguageFitsItsLabelsOnOneLine) {
  for (const char* language : SupportedLanguage::all) {
    SCOPED_TRACE(language);
    LocalizationController::SetLanguage(language);
    ASSERT_NE(Open<Scenes::Setting>(), nullptr);
    w.Step();
    EXPECT_TRUE(picture::EveryLabelFits(Find("Setting_default/Canvas")));
    Back();
  }
}

class SettingStates : public ScreenTest {
 protected:
  SettingStates() : ScreenTest(Drawn()) {}
};

TEST_F(SettingStates, ASwitchAndAThemeChangeTheLookWhereTheyShould) {
  ASSERT_NE(Open<Scenes::Setting>(), nullptr);
  const auto on = Capture();
  const std::string music = Part("Setting_default", "Music/Switch");
  ASSERT_TRUE(Tap(music));
  const auto off = Capture();
  EXPECT_TRUE(picture::Differ(*on, *off, picture::RegionOf(Find(music)))) << "the music switch turned off";
  EXPECT_TRUE(picture::Same(*on, *off, picture::RegionOf(Find(Part("Setting_default", "Sound/Switch")))));
  Back();

  ThemeManager::Instance()->SetTheme("halloween", false);
  ASSERT_NE(Open<Scenes::Setting>(), nullptr);
  const auto halloween = Capture();
  const picture::Region card = picture::RegionOf(Find("Setting_halloween/Canvas/Content/Card"));
  EXPECT_TRUE(picture::Differ(*off, *halloween, card, card.width * card.height / 2)) << "most of the card changes";
  EXPECT_TRUE(picture::Same(*off, *halloween, {0, 0, 40, 40})) << "the hub around it does not";
}

}  // namespace
