#pragma once

#include <string>

#include "app/diagnostics/debug_mode_flag.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/singleton.h"

// The developer debug mode: testers switch it on in development builds and game code asks
// it before offering test shortcuts. The switch starts off in every launch and is never
// saved. The component lives on one process-wide object; a second copy destroys itself.
class DebugManager : public engine::Singleton<DebugManager> {
 public:
  static constexpr const char* kTemplate = "DebugManager";

  // Filled by game code for reports.
  std::string CurrentStageName;
  int currentSeed = 0;

  // The live manager, or null.
  static DebugManager* instance() { return InstanceIfExists(); }

  static bool DebugModeActive();
  // Raises onDebugModeChange, also when the value does not change.
  static void SetDebugModeActive(bool value);
  static engine::Event<bool>& onDebugModeChange();

  // A development build with the switch on.
  static bool IsDebugMode();
  static bool CheckDebugFlag(DebugModeFlag flag);
};
