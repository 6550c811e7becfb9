/*
 * Connects a UI control to the shared debug switch. Start binds one control according to uiType
 * and keeps the subscription in m_binding; without the matching component nothing is bound.
 */
#include "app/diagnostics/debug_mode_toggle.h"

#include "app/diagnostics/debug_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

void DebugModeToggle::ToggleDebugMode() { DebugManager::SetDebugModeActive(!DebugManager::DebugModeActive()); }

void DebugModeToggle::ToggleDebugMode(bool value) { DebugManager::SetDebugModeActive(value); }

void DebugModeToggle::Start() {
  switch (uiType) {
    case InteractType::Toggle:
      if (auto* toggle = GetComponent<engine::Toggle>()) {
        // Set without notifying, so that showing the current state does not itself raise the
        // debug-mode event. The toggle is not updated for switches made elsewhere later.
        toggle->SetIsOnWithoutNotify(DebugManager::DebugModeActive());
        m_binding = toggle->onValueChanged.Subscribe([](bool isOn) { DebugManager::SetDebugModeActive(isOn); });
      }
      break;
    case InteractType::Button:
      if (auto* button = GetComponent<engine::Button>())
        m_binding = button->onClick.Subscribe([] { DebugManager::SetDebugModeActive(!DebugManager::DebugModeActive()); });
      break;
    case InteractType::Manual:
      break;
  }
}
