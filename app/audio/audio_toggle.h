#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Toggle;
}

// Switches music or effects between full volume and silence. The toggle shows the volume
// in force before it listens, so showing the control writes nothing; only a change by the
// player sets the volume (and saves it with saveOnChangeValue).
class AudioToggle : public engine::Behaviour {
 public:
  bool isControlSfx = false;
  bool isControlBgm = false;
  bool saveOnChangeValue = true;

  void SetSfxValue(bool on);
  void SetBgmValue(bool on);

  engine::Toggle* toggle() const { return m_Slider.Get(); }

  void Awake() override;

 private:
  engine::Ref<engine::Toggle> m_Slider;
};
