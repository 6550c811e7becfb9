/*
 * Turns pointer and selection events into one visible state. The handlers record flags for hover,
 * press and selection, then call Evaluate, which derives the state and passes it to
 * DoStateTransition when it differs from the one shown last. Clearing m_shown forces the next
 * Evaluate to redraw, and to do so without a fade. Update evaluates again while the component
 * runs, and enabling and disabling reset the flags before the subclass hooks are called.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

}  // namespace

Graphic* Selectable::targetGraphic() const {
  // Once a graphic has been set, the stored reference counts even when it is null; until then the
  // object's own Graphic is looked up on each call.
  if (m_targetGraphicSet) return m_targetGraphic.Get();
  return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  m_targetGraphic = graphic;
  m_targetGraphicSet = true;
  m_shown = false;
}

void Selectable::SetInteractable(bool interactable) {
  if (m_interactable == interactable) return;
  m_interactable = interactable;
  if (!interactable) {
    EventSystem* system = EventSystem::current();
    // The selection is given up only if this object holds it and no selection change is already
    // running.
    if (system != nullptr && system->currentSelectedGameObject() == gameObject() && !system->alreadySelecting())
      system->SetSelectedGameObject(nullptr);
  }
  Evaluate(false);
}

bool Selectable::IsInteractable() const { return m_interactable && CanvasGroup::InteractableAt(transform()); }

void Selectable::Select() {
  EventSystem* system = EventSystem::current();
  if (system != nullptr && !system->alreadySelecting()) system->SetSelectedGameObject(gameObject());
}

// The order of the tests is the priority: a selected widget under the pointer reads Selected, not
// Highlighted, and a disabled one reads Disabled even while pressed.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_pointerDown) return SelectionState::Pressed;
  if (m_hasSelection) return SelectionState::Selected;
  if (m_pointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

bool Selectable::IsPressed() const { return isActiveAndEnabled() && IsInteractable() && m_pointerDown; }

bool Selectable::IsHighlighted() const {
  return isActiveAndEnabled() && IsInteractable() && m_pointerInside && !m_pointerDown && !m_hasSelection;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition != Transition::ColorTint) return;
  Graphic* graphic = targetGraphic();
  if (graphic == nullptr) return;
  Color tint = colors.normalColor;
  switch (state) {
    case SelectionState::Normal: tint = colors.normalColor; break;
    case SelectionState::Highlighted: tint = colors.highlightedColor; break;
    case SelectionState::Pressed: tint = colors.pressedColor; break;
    case SelectionState::Selected: tint = colors.selectedColor; break;
    case SelectionState::Disabled: tint = colors.disabledColor; break;
  }
  graphic->CrossFadeColor(Scaled(tint, colors.colorMultiplier), instant ? 0.f : colors.fadeDuration, true, true);
}

void Selectable::Evaluate(bool instant) {
  if (!isActiveAndEnabled()) return;
  const SelectionState state = currentSelectionState();
  if (m_shown && state == m_shownState) return;
  // The first state after a reset is applied at once, so there is no fade from a tint that was not
  // on show.
  DoStateTransition(state, instant || !m_shown);
  m_shown = true;
  m_shownState = state;
}

void Selectable::OnPointerEnter(PointerEventData&) {
  m_pointerInside = true;
  Evaluate(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  m_pointerInside = false;
  Evaluate(false);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  if (IsInteractable()) Select();
  // The press is recorded even when not interactable; the state stays Disabled until interaction
  // comes back, then reads Pressed if the button is still held.
  m_pointerDown = true;
  Evaluate(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  m_pointerDown = false;
  Evaluate(false);
}

void Selectable::OnSelect(BaseEventData&) {
  m_hasSelection = true;
  Evaluate(false);
}

void Selectable::OnDeselect(BaseEventData&) {
  m_hasSelection = false;
  Evaluate(false);
}

void Selectable::OnEnable() {
  EventSystem* system = EventSystem::current();
  // The selection may have changed while this was disabled, so the flag is read from the event
  // system instead of waiting for OnSelect.
  m_hasSelection = system != nullptr && system->currentSelectedGameObject() == gameObject();
  m_shown = false;
  Evaluate(true);
  OnSelectableEnable();
}

void Selectable::OnDisable() {
  m_pointerInside = false;
  m_pointerDown = false;
  m_hasSelection = false;
  m_shown = false;
  // White is the neutral tint, so the graphic gets its own colour back while the component is off.
  if (Graphic* graphic = targetGraphic(); graphic != nullptr && transition == Transition::ColorTint)
    graphic->CrossFadeColor(Color::white(), 0.f, true, true);
  OnSelectableDisable();
}

void Selectable::Update() {
  // Catches what no event reports: a canvas group above turning interaction off or on.
  Evaluate(false);
  OnSelectableUpdate();
}

}  // namespace engine
