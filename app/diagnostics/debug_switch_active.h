#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

// Shows its object only in development builds (ShowInDebugBuild) or only while the debug
// mode is on in a development build (any other mode), following later switches when asked.
class DebugSwitchActive : public engine::Behaviour {
 public:
  enum class Modes { ShowOnlyInDebugMode = 0, ShowInDebugBuild = 2 };

  Modes mode = Modes::ShowOnlyInDebugMode;
  bool listenToDebugModeChange = false;

  // Shows or hides the object for the current build and switch.
  void Refresh();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscription m_subscription;
};
