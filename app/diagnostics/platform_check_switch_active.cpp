/*
 * Start switches its object off and clears `active` when the running platform is in
 * `deactivePlatforms`; an empty list changes nothing.
 */
#include "app/diagnostics/platform_check_switch_active.h"

#include <algorithm>

#include "engine/core/game_object.h"

void PlatformCheckSwitchActive::Start() {
  const engine::RuntimePlatform platform = engine::Application::platform();
  if (std::find(deactivePlatforms.begin(), deactivePlatforms.end(), platform) == deactivePlatforms.end()) return;
  active = false;
  gameObject()->SetActive(false);
}
