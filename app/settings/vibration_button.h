#pragma once

#include "engine/core/component.h"

// Makes the button on its object vibrate the device, unless the player switched vibration
// off in the settings.
class VibrationButton : public engine::Behaviour {
 public:
  static constexpr int kMilliseconds = 350;

  void Vibrate();

  void Start() override;
};
