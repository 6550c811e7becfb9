/*
 * Checks that the vibration button and the vibration toggle obey one stored preference: the toggle
 * writes it and the button acts on it. The fixture installs a fake vibrator and registers a scene
 * with both controls; Show loads that scene, so a preference meant to be seen at start must be
 * stored before it. Tests then work the controls directly and read the fake's list of vibrations.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/settings/vibration_button.h"
#include "app/settings/vibration_toggle.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "platform/vibration.h"
#include "tests/support/test_world.h"

namespace {

class VibrationTest : public ::testing::Test {
 protected:
  VibrationTest() {
    auto vibration = std::make_unique<FakeVibration>();
    // Kept before the move hands the fake to Vibration, which owns it from then on.
    vibrator = vibration.get();
    Vibration::Install(std::move(vibration));
    engine::SceneManager::RegisterScene("Controls", [](engine::Scene) {
      engine::GameObject* root = engine::GameObject::Create("Root");
      engine::GameObject* toggle = engine::GameObject::Create("Toggle", root->transform());
      toggle->AddComponent<engine::Toggle>();
      toggle->AddComponent<VibrationToggle>();
      engine::GameObject* button = engine::GameObject::Create("Button", root->transform());
      button->AddComponent<engine::Button>();
      button->AddComponent<VibrationButton>();
    });
  }
  void Show() {
    engine::SceneManager::LoadScene("Controls");
    w.Step(2);
  }
  // Looked up on each call, because Show loads the scene again and a pointer from the earlier load
  // would be stale.
  engine::Toggle* Toggle() { return w.Find("Controls/Root/Toggle")->GetComponent<engine::Toggle>(); }
  engine::Button* Button() { return w.Find("Controls/Root/Button")->GetComponent<engine::Button>(); }

  TestWorld w;
  FakeVibration* vibrator = nullptr;
};

TEST_F(VibrationTest, TheButtonVibratesOnlyWhileThePlayerAllowsIt) {
  struct Case {
    const char* name;
    bool saved;
    int setting;
    bool vibrates;
  };
  // With nothing stored, vibration counts as allowed; `setting` is not used in that case.
  const Case cases[] = {{"nothing saved", false, 0, true}, {"saved on", true, 1, true}, {"saved off", true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::DeleteAll();
    if (c.saved) engine::PlayerPrefs::SetInt(VibrationToggle::PREF_VIBRATE_SETTING, c.setting);
    // The fake lives through all the cases, so vibrations of the case before would be counted
    // again.
    vibrator->vibrations.clear();
    Show();
    EXPECT_GE(vibrator->initCount, 1);
    Button()->Click();
    if (c.vibrates) {
      ASSERT_EQ(vibrator->vibrations.size(), 1u);
      EXPECT_EQ(vibrator->vibrations[0], 350);
    } else {
      EXPECT_TRUE(vibrator->vibrations.empty());
    }
  }
}

TEST_F(VibrationTest, TheToggleShowsTheChoiceAndSavesOnlyThePlayersChange) {
  Show();
  EXPECT_TRUE(Toggle()->isOn());
  // Showing the default must not store it.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(VibrationToggle::PREF_VIBRATE_SETTING));
  // The change is stored at once: the button is clicked without a step in between and already has
  // to stay silent.
  Toggle()->SetIsOn(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(VibrationToggle::PREF_VIBRATE_SETTING, -1), 0);
  Button()->Click();
  EXPECT_TRUE(vibrator->vibrations.empty());
  Toggle()->SetIsOn(true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(VibrationToggle::PREF_VIBRATE_SETTING, -1), 1);
  Button()->Click();
  EXPECT_EQ(vibrator->vibrations.size(), 1u);

  // Stored behind the toggle's back while it stands on. After the reload, off can only have come
  // from this 0.
  engine::PlayerPrefs::SetInt(VibrationToggle::PREF_VIBRATE_SETTING, 0);
  Show();
  EXPECT_FALSE(Toggle()->isOn());
}

}  // namespace
