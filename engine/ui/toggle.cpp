/*
 * Holds the on/off state and settles it with the group. A click or setter ends in Set, which
 * stores the state, lets an active group correct it and turn the others off, then plays the
 * graphic's fade and fires the event.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine {

void Toggle::SetGraphic(Graphic* graphic) {
  m_graphic = graphic;
  PlayEffect(true);
}

ToggleGroup* Toggle::group() const { return m_group.Get(); }

void Toggle::SetGroup(ToggleGroup* group) {
  ToggleGroup* old = m_group.Get();
  if (old == group) return;
  if (old != nullptr) old->UnregisterToggle(this);
  m_group = group;
  if (group == nullptr) return;
  // An inactive toggle is not registered here; OnSelectableEnable does it later.
  if (isActiveAndEnabled()) group->RegisterToggle(this);
  if (m_isOn && InActiveGroup()) group->NotifyToggleOn(this);
}

bool Toggle::InActiveGroup() const {
  const ToggleGroup* group = m_group.Get();
  return group != nullptr && group->isActiveAndEnabled() && isActiveAndEnabled();
}

void Toggle::Set(bool on, bool notify) {
  const bool was = m_isOn;
  if (was == on) return;
  // Stored before the group is asked, so AnyTogglesOn already counts the new state.
  m_isOn = on;
  if (InActiveGroup()) {
    ToggleGroup* group = m_group.Get();
    // True when this was the last one on and the group itself is not turning members off; the
    // state then goes back to on, and since it equals the old one no event fires.
    const bool mustStayOn = !group->allowSwitchOff && !group->m_forcingOff && !group->AnyTogglesOn();
    if (m_isOn || mustStayOn) {
      m_isOn = true;
      group->NotifyToggleOn(this, notify);
    }
  }
  PlayEffect(false);
  if (notify && m_isOn != was) onValueChanged.Invoke(m_isOn);
}

void Toggle::PlayEffect(bool instant) {
  Graphic* graphic = m_graphic.Get();
  if (graphic == nullptr) return;
  const bool fade = toggleTransition == ToggleTransition::Fade && !instant && isActiveAndEnabled();
  graphic->CrossFadeAlpha(m_isOn ? 1.f : 0.f, fade ? 0.1f : 0.f, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!m_isOn);
}

void Toggle::OnSelectableEnable() {
  if (ToggleGroup* group = m_group.Get()) group->RegisterToggle(this);
  PlayEffect(true);
}

void Toggle::OnSelectableDisable() {
  if (ToggleGroup* group = m_group.Get()) group->UnregisterToggle(this);
}

}  // namespace engine
