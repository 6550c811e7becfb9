/*
 * Turns a left-button click, or a call to Click, into onClick while the button is active and
 * interactable.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Click();
}

}  // namespace engine
