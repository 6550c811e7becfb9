#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/analytics_hook.h"
#include "app/audio/audio_manager.h"
#include "app/audio/register_audio.h"
#include "app/localization/localization_content.h"
#include "app/localization/localization_controller.h"
#include "app/settings/language_select_toggle.h"
#include "app/settings/setting_controller.h"
#include "app/settings/setting_scenes.h"
#include "app/settings/vibration_toggle.h"
#include "app/theme/theme_manager.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_driver.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/toggle.h"
#include "platform/vibration.h"
#include "tests/app/navigation_harness.h"
#include "tests/app/settings/showroom_stand_in.h"
#include "tests/support/test_world.h"

namespace {

using Zel::View::Manager;

TestWorld::Options SettingOptions(TestWorld::Rendering rendering) {
  TestWorld::Options options;
  options.engineSystems = true;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = rendering;
  return options;
}

class SettingScreen : public ::testing::Test {
 protected:
  // The Null renderer is the default because the tests here read objects and sprites, not pixels.
  explicit SettingScreen(TestWorld::Rendering rendering = TestWorld::Rendering::Null) : w(SettingOptions(rendering)) {}

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    AnalyticsHook::SetSender([this](const std::string& name) { events.push_back(name); });
    auto vibration = std::make_unique<FakeVibration>();
    vibrator = vibration.get();
    Vibration::Install(std::move(vibration));
    RegisterLocalization(w.world());
    RegisterThemes(w.world());
    RegisterAudio(w.world());
    RegisterSettings(w.world());
    settings_test::RegisterShowroom(w.world());
    Manager::Load("Main");
    ASSERT_TRUE(StepUntil([] { return Manager::MainController() != nullptr; }));
    w.Step(30);
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  // Gives up after `limit` steps, by default 180 or three seconds at 60 a second, and returns
  // false instead of hanging; callers have to check the result.
  bool StepUntil(const std::function<bool()>& done, int limit = 180) { return nav_test::StepUntil(w, done, limit); }

  // Opens the current theme's settings and steps until its show animation has ended.
  SettingController* Open() {
    // Asked for at each opening because the name follows the theme: a theme set earlier in the
    // test decides which scene comes up.
    scene = SettingController::SETTING_SCENE_NAME();
    bool shown = false;
    Manager::Add(scene, {}, [&shown] { shown = true; });
    // A fatal ASSERT needs a function returning void, so a popup that never shows is only recorded
    // here and the function goes on.
    EXPECT_TRUE(StepUntil([&] { return shown; })) << scene;
    w.Step(2);
    // Null when the top of the stack is some other controller, which is why callers check it
    // before use.
    return dynamic_cast<SettingController*>(Manager::TopController());
  }
  // Turns false once the popup's scene is unloaded; tests wait for this before they open it again.
  bool Loaded() { return w.world().GetSceneByName(scene).IsValid(); }
  // An empty part names the card itself. "Music/Icon" in the default theme becomes
  // "Setting_default/Canvas/Content/Card/Music/Icon".
  std::string Path(const std::string& part) { return scene + "/Canvas/Content/Card" + (part.empty() ? "" : "/" + part); }
  engine::GameObject* Part(const std::string& part) { return w.Find(Path(part)); }
  // The part must exist and carry a Label; the same holds for Switch and its Toggle.
  std::string Text(const std::string& part) { return Part(part)->GetComponent<engine::Label>()->text(); }
  engine::Toggle* Switch(const std::string& row) { return Part(row + "/Switch")->GetComponent<engine::Toggle>(); }
  int Count(const std::string& event) {
    int n = 0;
    for (const std::string& e : events) n += e == event;
    return n;
  }
  int CountPrefix(const std::string& prefix) {
    int n = 0;
    // rfind with position 0 can match only at the start, so this is a starts-with test:
    // "Change_English_French" counts for "Change_".
    for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
  }

  TestWorld w;
  std::vector<std::string> events;
  // Owned by Vibration after Install, not by the fixture.
  FakeVibration* vibrator = nullptr;
  std::string scene;
};

TEST_F(SettingScreen, TheSceneNameFollowsTheThemeAndEveryThemeLoads) {
  struct Case {
    const char* themeId;
    const char* scene;
  };
  // An empty id and an id without settings of its own, such as "easter", both fall back to the
  // default scene.
  const Case cases[] = {{"halloween", "Setting_halloween"}, {"christmas", "Setting_christmas"},
                        {"", "Setting_default"}, {"easter", "Setting_default"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.themeId);
    ThemeManager::Instance()->SetTheme(c.themeId, false);
    EXPECT_EQ(SettingController::SETTING_SCENE_NAME(), c.scene);
    SettingController* controller = Open();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(scene, c.scene);
    EXPECT_EQ(controller->SceneName(), c.scene);
    // Every picture is the theme's own, none a blank fill.
    for (const char* picture : {"", "Header", "Deco", "CloseButton", "Music/Icon", "Music/Switch", "Music/Switch/On",
                                "LanguageList/English", "LanguageList/English/On", "FanpageButton"}) {
      engine::GameObject* object = Part(picture);
      ASSERT_NE(object, nullptr) << picture;
      engine::Image* image = object->GetComponent<engine::Image>();
      ASSERT_NE(image, nullptr) << picture;
      EXPECT_NE(image->sprite, nullptr) << picture;
    }
    controller->OnKeyBack();
    // The last two cases share one scene name, so the old popup must be gone before the next
    // opens, or Part could find objects of the old one.
    EXPECT_TRUE(StepUntil([&] { return !Loaded(); }));
  }
}

TEST_F(SettingScreen, TheListOffersItsLanguagesInOrderEachInItsOwnWords) {
  // Saved before the popup opens, so the list must light the stored language and not the default.
  engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, "Japanese");
  SettingController* controller = Open();
  ASSERT_NE(controller, nullptr);
  const std::vector<std::string> expected = {"English", "Chinese_Traditional", "French", "German", "Indonesian",
                                             "Italian", "Japanese", "Korean", "Malay", "Portuguese", "Spanish",
                                             "Thai", "Vietnamese"};
  ASSERT_EQ(controller->languageSelectToggles.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    LanguageSelectToggle* entry = controller->languageSelectToggles[i].Get();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->language, expected[i]);
    const std::string name = LocalizationController::GetString("LANGUAGE_NAME", expected[i]);
    // Without this check, a lookup that merely handed back its key would still agree with both
    // labels below.
    EXPECT_NE(name, "LANGUAGE_NAME");
    EXPECT_EQ(entry->txtOn->text(), name);
    EXPECT_EQ(entry->txtOff->text(), name);
    EXPECT_EQ(entry->toggle()->isOn(), expected[i] == "Japanese");
  }
  // Counting from 0, Japanese is entry 6 of the expected list.
  EXPECT_EQ(controller->currentLanguageToggle.Get(), controller->languageSelectToggles[6].Get());
  // Written out as literals, so these two do not depend on the lookup that supplied the names
  // above.
  EXPECT_EQ(controller->languageSelectToggles[0]->txtOn->text(), "English");
  EXPECT_EQ(controller->languageSelectToggles[6]->txtOn->text(), "日本語");
}

TEST_F(SettingScreen, ShowingLogsItsEventOnceAndWritesNoPreference) {
  Open();
  EXPECT_EQ(Count(SettingController::EVENT_SHOW), 1);
  EXPECT_EQ(Count(SettingController::EVENT_CLOSE), 0);
  // Opening sets every switch and list entry from the defaults; none of that may be stored as if
  // the player had chosen it.
  for (const char* key : {"BGM_VOLUME", "SFX_VOLUME", "VOICE_VOLUME", "VibrateSetting", "PP_KEY_LANGUAGE"})
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(key)) << key;
}

TEST_F(SettingScreen, ChoosingAnotherLanguageSwitchesRelabelsAndCloses) {
  Open();
  // A copy made before the tap, to compare with the title after the labels have changed.
  const std::string english = Text("Header/Title");
  EXPECT_EQ(english, LocalizationController::GetString("SETTING_TITLE", "English"));
  ASSERT_TRUE(w.Tap(Path("LanguageList/French")));
  EXPECT_EQ(LocalizationController::CurrentLanguage(), "French");
  EXPECT_EQ(engine::PlayerPrefs::GetString(LocalizationController::PREF_LANGUAGE), "French");
  // The labels on screen change at once, before the popup has gone.
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(Text("Header/Title"), LocalizationController::GetString("SETTING_TITLE", "French"));
  EXPECT_NE(Text("Header/Title"), english);
  EXPECT_EQ(Text("Music/Label"), LocalizationController::GetString("SETTING_MUSIC", "French"));
  // The event names the old language, then the new one. The prefix count below rules out a second
  // change event, for instance from the old entry going off.
  EXPECT_EQ(Count("Change_English_French"), 1);
  EXPECT_EQ(CountPrefix("Change_"), 1);
  ASSERT_EQ(Count(SettingController::EVENT_CLOSE), 1);
  auto change = std::find(events.begin(), events.end(), "Change_English_French");
  auto close = std::find(events.begin(), events.end(), SettingController::EVENT_CLOSE);
  // The change has to be logged before the close. If it were absent, find would return end(),
  // which is not before `close`, so this would fail as well.
  EXPECT_LT(change, close);
  EXPECT_TRUE(StepUntil([&] { return !Loaded(); }));
  // Only "Main" is left on the stack.
  EXPECT_EQ(Manager::stackCount(), 1);
}

TEST_F(SettingScreen, ChoosingTheLanguageInUseOnlyCloses) {
  SettingController* controller = Open();
  ASSERT_TRUE(w.Tap(Path("LanguageList/English")));
  EXPECT_EQ(CountPrefix("Change_"), 0);
  EXPECT_EQ(Count(SettingController::EVENT_CLOSE), 1);
  // Tapping the language in use is no change, so nothing is stored even though an entry was
  // tapped.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(LocalizationController::PREF_LANGUAGE));
  EXPECT_FALSE(controller->isSelectLanguage);
  // The tap hits an entry that is already on; it must stay lit and not flip off.
  EXPECT_TRUE(controller->languageSelectToggles[0]->toggle()->isOn());
  EXPECT_TRUE(StepUntil([&] { return !Loaded(); }));
  EXPECT_EQ(Manager::stackCount(), 1);
}

TEST_F(SettingScreen, ASecondChoiceWhileClosingIsIgnored) {
  SettingController* controller = Open();
  // Called directly with no step in between, so all three requests arrive before the closing can
  // make progress. Only the first may count.
  controller->languageSelectToggles[2]->OnClick();  // French
  controller->languageSelectToggles[3]->OnClick();  // German
  controller->OnKeyBack();
  EXPECT_EQ(LocalizationController::CurrentLanguage(), "French");
  EXPECT_EQ(CountPrefix("Change_"), 1);
  EXPECT_EQ(Count(SettingController::EVENT_CLOSE), 1);
  EXPECT_TRUE(StepUntil([&] { return !Loaded(); }));
  // A second close still waiting would show up in these steps by taking "Main" off the stack as
  // well.
  w.Step(30);
  EXPECT_NE(Manager::MainController(), nullptr);
  EXPECT_EQ(Manager::stackCount(), 1);
}

TEST_F(SettingScreen, TheCloseButtonAndTheBackKeyCloseAndLogTheirEvent) {
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "close button");
    // Both rounds share one fixture, so the count of close events starts again from zero.
    events.clear();
    Open();
    if (backKey) {
      w.input().PressBack();
      w.Step(2);
    } else {
      ASSERT_TRUE(w.Tap(Path("CloseButton")));
    }
    EXPECT_EQ(Count(SettingController::EVENT_CLOSE), 1);
    EXPECT_TRUE(StepUntil([&] { return !Loaded(); }));
    EXPECT_EQ(CountPrefix("Change_"), 0);
  }
}

TEST_F(SettingScreen, TheSwitchesShowTheSavedChoices) {
  struct Case {
    const char* name;
    bool saved;
    // volume and vibrate are used only when `saved` is true.
    float volume;
    int vibrate;
    bool on;
  };
  const Case cases[] = {{"nothing saved: all on", false, 0.f, 0, true},
                        {"all saved off", true, 0.f, 0, false},
                        {"all saved on", true, 1.f, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::DeleteAll();
    // AudioManager's volumes are static and would outlive DeleteAll, so each round sets them anew.
    AudioManager::SetBgmVolume(-1.f);
    AudioManager::SetSfxVolume(-1.f);
    if (c.saved) {
      engine::PlayerPrefs::SetFloat("BGM_VOLUME", c.volume);
      engine::PlayerPrefs::SetFloat("SFX_VOLUME", c.volume);
      engine::PlayerPrefs::SetInt("VibrateSetting", c.vibrate);
      // Repeated after the preferences are written, so that a volume held from before cannot hide
      // the stored one: with 0 stored, the switch has to come up off.
      AudioManager::SetBgmVolume(-1.f);
      AudioManager::SetSfxVolume(-1.f);
    }
    Open();
    EXPECT_EQ(Switch("Music")->isOn(), c.on);
    EXPECT_EQ(Switch("Sound")->isOn(), c.on);
    EXPECT_EQ(Switch("Vibration")->isOn(), c.on);
    // Showing the switches neither creates the key nor removes it.
    EXPECT_EQ(engine::PlayerPrefs::HasKey("VibrateSetting"), c.saved);
    Manager::TopController()->OnKeyBack();
    EXPECT_TRUE(StepUntil([&] { return !Loaded(); }));
  }
}

TEST_F(SettingScreen, TappingTheSwitchesSavesTheChoices) {
  Open();
  ASSERT_TRUE(w.Tap(Path("Vibration/Switch")));
  EXPECT_FALSE(Switch("Vibration")->isOn());
  // The fallback of -1 tells a missing key from a stored 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("VibrateSetting", -1), 0);
  EXPECT_FALSE(VibrationToggle::VibrationEnabled());
  ASSERT_TRUE(w.Tap(Path("Music/Switch")));
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("BGM_VOLUME", -1.f), 0.f);
  EXPECT_FLOAT_EQ(AudioManager::BgmVolume(), 0.f);
  // Turning the music off must leave the sound alone: its key is either absent or still 1.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("SFX_VOLUME") && engine::PlayerPrefs::GetFloat("SFX_VOLUME") != 1.f);
  ASSERT_TRUE(w.Tap(Path("Vibration/Switch")));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("VibrateSetting", -1), 1);
  EXPECT_GE(vibrator->initCount, 1);
}

TEST_F(SettingScreen, ButtonsOfTheScreenPlayTheTapSound) {
  // A clip of our own, whether or not the package has the tap sound yet.
  AudioManager::Instance()->CacheClip(
      std::make_shared<engine::AudioClip>("sfx_button_tap", 1, 8000, std::vector<int16_t>(800, 100)), "sfx_button_tap");
  Open();
  ASSERT_TRUE(w.Tap(Path("FanpageButton")));
  // The recorder keeps the plays instead of relying on real output, so one tap can be checked to
  // give exactly one sound.
  auto* recorder = engine::AudioSystem::Current()->recorder();
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->PlaysOf("sfx_button_tap").size(), 1u);
}

}  // namespace
