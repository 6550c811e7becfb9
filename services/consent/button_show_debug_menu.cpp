/*
 * Hooks a tap on the same object's button to opening the test-device panel; without a button,
 * Start does nothing and ShowDebugMenu must be called directly.
 */
#include "services/consent/button_show_debug_menu.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "services/consent/ump_debugger.h"

void ButtonShowDebugMenu::Start() {
  if (auto* button = gameObject()->GetComponent<engine::Button>()) {
    engine::Ref<ButtonShowDebugMenu> self(this);
    button->onClick.AddListener([self] {
      if (ButtonShowDebugMenu* own = self.Get()) own->ShowDebugMenu();
    });
  }
}

void ButtonShowDebugMenu::ShowDebugMenu() { UMPDebugger::CreateDeviceInputField(); }
