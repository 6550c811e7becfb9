#pragma once

#include <string>

#include "engine/core/component.h"

// Logs an analytics event, or a screen view, when its object first starts.
class LogFirebaseOnStart : public engine::Behaviour {
 public:
  enum class Type { LogEvent = 0, ScreenName = 1 };

  std::string eventName = "Unset";
  Type m_Type = Type::LogEvent;
  std::string screenClass = "Main";

 protected:
  void Start() override;
};
