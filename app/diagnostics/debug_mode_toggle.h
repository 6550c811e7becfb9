#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

// Switches the debug mode from a control: a toggle on its object mirrors and writes the
// switch, a button on its object flips it, or (Manual) screens call ToggleDebugMode.
class DebugModeToggle : public engine::Behaviour {
 public:
  enum class InteractType { Manual = 0, Button = 1, Toggle = 2 };

  InteractType uiType = InteractType::Button;

  void ToggleDebugMode();
  void ToggleDebugMode(bool value);

  void Start() override;

 private:
  engine::Subscription m_binding;
};
