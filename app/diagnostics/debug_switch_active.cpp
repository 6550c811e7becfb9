#include "app/diagnostics/debug_switch_active.h"

#include "app/diagnostics/debug_manager.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"

void DebugSwitchActive::Awake() {
  if (listenToDebugModeChange) {
    engine::Ref<DebugSwitchActive> self(this);
    // Held by the component, so a hidden object (whose Update no longer runs) still hears it.
    m_subscription = DebugManager::onDebugModeChange().Subscribe([self](bool) {
      if (DebugSwitchActive* component = self.Get()) component->Refresh();
    });
  }
  Refresh();
}

void DebugSwitchActive::Refresh() {
  // Any mode other than ShowInDebugBuild (the unnamed 1 included) follows the debug mode.
  const bool show = mode == Modes::ShowInDebugBuild ? engine::Debug::isDebugBuild() : DebugManager::IsDebugMode();
  gameObject()->SetActive(show);
}

void DebugSwitchActive::OnDestroy() { m_subscription.Reset(); }
