#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Toggle;
}

// The player's vibration choice, kept under "VibrateSetting" (1 on, the default; 0 off).
// The toggle shows the saved choice before it listens, so showing it writes nothing.
class VibrationToggle : public engine::Behaviour {
 public:
  static constexpr const char* PREF_VIBRATE_SETTING = "VibrateSetting";

  bool saveOnChangeValue = true;

  // Whether the player lets the game vibrate (absent counts as yes).
  static bool VibrationEnabled();

  void SetVibrateValue(bool value);
  engine::Toggle* toggle() const { return m_Slider.Get(); }

  void Awake() override;
  void Start() override;

 private:
  engine::Ref<engine::Toggle> m_Slider;
};
