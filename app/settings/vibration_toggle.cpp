/*
 * Loads the saved vibration choice into the toggle on the same object, then writes later changes
 * back to the preferences.
 */
#include "app/settings/vibration_toggle.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/ui/toggle.h"
#include "platform/vibration.h"

// Just an exact 1 counts as on, so a stored 2 reads as off.
bool VibrationToggle::VibrationEnabled() { return engine::PlayerPrefs::GetInt(PREF_VIBRATE_SETTING, 1) == 1; }

void VibrationToggle::Awake() {
  engine::Toggle* toggle = GetComponent<engine::Toggle>();
  m_Slider = toggle;
  if (toggle == nullptr) {
    engine::Debug::LogWarning("VibrationToggle on " + name() + " has no toggle");
    return;
  }
  toggle->SetIsOnWithoutNotify(VibrationEnabled());
  engine::Ref<VibrationToggle> self = this;
  toggle->onValueChanged.AddListener([self](bool on) {
    if (VibrationToggle* live = self.Get()) live->SetVibrateValue(on);
  });
}

void VibrationToggle::Start() { Vibration::Current().Init(); }

void VibrationToggle::SetVibrateValue(bool value) {
  // With saving off the toggle still moves, but VibrationEnabled keeps answering from the stored
  // value.
  if (!saveOnChangeValue) return;
  engine::PlayerPrefs::SetInt(PREF_VIBRATE_SETTING, value ? 1 : 0);
  engine::PlayerPrefs::Save();
}
