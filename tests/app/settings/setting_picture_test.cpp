#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/localization/localization_controller.h"
#include "app/localization/supported_language.h"
#include "app/settings/language_select_toggle.h"
#include "app/settings/setting_controller.h"
#include "app/theme/theme_manager.h"
#include "app/ui_kit.h"
#include "engine/core/player_prefs.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/picture_checks.h"
#include "tests/support/screens/screen_test.h"

namespace {

// The parameter of the picture test and the input of ShowSettings. The strings are not copied, so
// they have to outlive the Look; literals do.
struct Look {
  const char* theme;
  const char* language;
  bool switchesOff = false;  // music, sound and vibration saved off
};

// Serves both as test name and as picture name, so two looks must not give the same one.
// GoogleTest allows only letters, digits and underscores in it. Halloween in English with the
// switches off gives "halloween_English_Off".
std::string NameOf(const Look& look) {
  return std::string(look.theme) + "_" + look.language + (look.switchesOff ? "_Off" : "");
}

// GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
// bytes of the struct.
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
                                           Look{"default", "Arabic"}, Look{"christmas", "Hebrew"},
                                           Look{"halloween", "English"}, Look{"christmas", "English"},
                                           Look{"default", "English", true}, Look{"halloween", "English", true},
                                           Look{"christmas", "English", true}),
                         [](const ::testing::TestParamInfo<Look>& info) { return NameOf(info.param); });

class SettingRightToLeft : public ScreenTest {
 protected:
  SettingRightToLeft() : ScreenTest(Drawn("Arabic")) {}
};

// In Arabic the card reads from the right: each icon stands on the right of its caption, which
// starts at the right, the switches at the left; the close button is in the left corner, and
// the language list starts in the right column.
TEST_F(SettingRightToLeft, TheRowsTheCornerAndTheListRunFromTheRight) {
  ASSERT_NE(Open<Scenes::Setting>(), nullptr);
  const auto shot = Capture();
  ASSERT_NE(shot, nullptr);
  auto part = [this](const std::string& name) { return Find(Part("Setting_default", name)); };
  for (const char* row : {"Music", "Sound", "Vibration", "LanguageTitle"}) {
    SCOPED_TRACE(row);
    const picture::Region icon = picture::RegionOf(part(std::string(row) + "/Icon"));
    auto* caption = part(std::string(row) + "/Label")->GetComponent<engine::Label>();
    const picture::Region text = picture::RegionOf(caption->gameObject());
    EXPECT_TRUE(picture::Shows(*shot, part(std::string(row) + "/Icon")));
    EXPECT_TRUE(picture::Shows(*shot, caption->gameObject()));
    EXPECT_GE(icon.x, text.x + text.width) << "the icon is on the right of its caption";
    ASSERT_EQ(caption->mesh().lines.size(), 1u);
    const engine::TextLine& line = caption->mesh().lines.front();
    EXPECT_NEAR(line.x + line.width, caption->rectTransform()->rect().width, 1.f) << "the caption starts at the right";
    if (engine::GameObject* toggle = part(std::string(row) + "/Switch")) {
      EXPECT_LE(picture::RegionOf(toggle).x + picture::RegionOf(toggle).width, text.x) << "the switch is on the left";
    }
  }
  const picture::Region close = picture::RegionOf(part("CloseButton"));
  const picture::Region title = picture::RegionOf(part("Header/Title"));
  EXPECT_LT(close.x + close.width / 2, title.x + title.width / 2) << "the close button is in the left corner";
  const picture::Region first = picture::RegionOf(part("LanguageList/English"));
  const picture::Region second = picture::RegionOf(part("LanguageList/Chinese_Traditional"));
  EXPECT_EQ(first.y, second.y);
  EXPECT_GT(first.x, second.x) << "the list starts on the right";
  const picture::Region fanpage = picture::RegionOf(part("FanpageButton"));
  EXPECT_GT(fanpage.x, picture::RegionOf(part("TiktokButton")).x) << "the button row starts on the right";
}

class SettingLanguageChange : public ScreenTest {};

// A language chosen at run time lays out what is already on screen again: the hub under the
// popup turns to read from the right in Arabic and back in English, and so does the settings
// card opened next.
TEST_F(SettingLanguageChange, TheScreensUpFollowTheNewLanguagesDirection) {
  auto card = [this](int i) { return picture::RegionOf(Find("Showroom/Canvas/SafeArea/Card" + std::to_string(i))); };
  auto choose = [this](const std::string& language) {
    auto* settings = Top<SettingController>();
    ASSERT_NE(settings, nullptr);
    settings->SelectLanguage(settings->languageSelectToggles.front().Get(), language);
    Settle();
  };
  ASSERT_LT(card(0).x, card(1).x) << "the first card starts the row on the left";
  ASSERT_NE(Open<Scenes::Setting>(), nullptr);
  choose("Arabic");
  EXPECT_EQ(Top<SettingController>(), nullptr) << "choosing closes the settings";
  EXPECT_GT(card(0).x, card(1).x) << "the hub reads from the right";
  ASSERT_NE(Open<Scenes::Setting>(), nullptr);
  const picture::Region icon = picture::RegionOf(Find(Part("Setting_default", "Music/Icon")));
  const picture::Region caption = picture::RegionOf(Find(Part("Setting_default", "Music/Label")));
  EXPECT_GT(icon.x, caption.x) << "the settings opened next read from the right";
  choose("English");
  EXPECT_LT(card(0).x, card(1).x) << "and back from the left in English";
}

class SettingLabels : public ScreenTest {
 protected:
  SettingLabels() : ScreenTest() {}
};

// The size every label of `paths` shows at; 0 when they differ (or one is missing).
int OneSize(const std::function<engine::GameObject*(const std::string&)>& find, const std::vector<std::string>& paths) {
  int size = -1;
  for (const std::string& path : paths) {
    engine::GameObject* object = find(path);
    auto* label = object != nullptr ? object->GetComponent<engine::Label>() : nullptr;
    if (label == nullptr || (size >= 0 && label->fontSize != size)) return 0;
    size = label->fontSize;
  }
  return size;
}

// In each of the 18 languages every label fits, and the labels that belong together (the rows'
// captions, the language names, the two social buttons) show at one size, none below its floor.
TEST_F(SettingLabels, EveryLanguageFitsItsLabelsAndEachGroupShowsOneSize) {
  std::vector<std::string> rows, names;
  for (const char* row : {"Music", "Sound", "Vibration", "LanguageTitle"}) rows.push_back(std::string(row) + "/Label");
  for (const std::string& language : SettingController::Languages()) {
    names.push_back("LanguageList/" + language + "/TxtOff");
    names.push_back("LanguageList/" + language + "/On/TxtOn");
  }
  auto find = [this](const std::string& part) { return Find(Part("Setting_default", part)); };
  for (const char* language : SupportedLanguage::all) {
    SCOPED_TRACE(language);
    LocalizationController::SetLanguage(language);
    ASSERT_NE(Open<Scenes::Setting>(), nullptr);
    w.Step();
    EXPECT_TRUE(picture::EveryLabelFits(Find("Setting_default/Canvas")));
    EXPECT_GE(OneSize(find, rows), UiKit::Metrics::MinBodySize) << "the rows' captions";
    EXPECT_GE(OneSize(find, names), UiKit::Metrics::MinSmallSize) << "the language names";
    EXPECT_GE(OneSize(find, {"FanpageButton/Label", "TiktokButton/Label"}), UiKit::Metrics::MinButtonSize)
        << "the social buttons";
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
