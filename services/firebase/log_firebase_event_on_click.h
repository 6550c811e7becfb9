#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

// Logs an analytics event when the button on its object is clicked, or when the toggle on
// its object changes (a second event name for turning it off).
class LogFirebaseEventOnClick : public engine::Behaviour {
 public:
  enum class UIType { Button = 0, Toggle = 1 };

  std::string eventName = "Unset";
  bool autoAddListener = true;
  std::string eventName_ToggleOff;
  UIType uiType = UIType::Button;

  void LogClick();
  void LogClick(bool isOn);

 protected:
  void Start() override;

 private:
  engine::Subscription m_listener;  // ends with this component
};
