/*
 * Ties the button on the same object to a vibration of kMilliseconds; the saved choice is read at
 * each press, so a change in the settings takes effect without reconnecting the listener.
 */
#include "app/settings/vibration_button.h"

#include "app/settings/vibration_toggle.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "platform/vibration.h"

void VibrationButton::Start() {
  Vibration::Current().Init();
  engine::Button* button = GetComponent<engine::Button>();
  if (button == nullptr) return;
  engine::Ref<VibrationButton> self = this;
  button->onClick.AddListener([self] {
    if (VibrationButton* live = self.Get()) live->Vibrate();
  });
}

void VibrationButton::Vibrate() {
  if (!VibrationToggle::VibrationEnabled()) return;
  Vibration::Current().Vibrate(kMilliseconds);
}
