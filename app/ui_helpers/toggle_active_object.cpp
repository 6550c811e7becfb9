/*
 * Keeps two objects in opposite active states that follow a toggle: Awake applies the toggle's
 * current value and subscribes to its changes, and Start adds the tap sound as a second
 * subscription, so a change before Start switches the objects silently.
 */
#include "app/ui_helpers/toggle_active_object.h"

#include "app/audio/audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"

void ToggleActiveObject::Awake() {
  if (m_Initialized) return;
  m_Initialized = true;
  m_Toggle = GetComponent<engine::Toggle>();
  engine::Toggle* toggle = m_Toggle.Get();
  if (toggle == nullptr) return;
  Apply(toggle->isOn());
  // The handler holds a checked reference instead of this, so a change arriving after the
  // component is gone does nothing.
  engine::Ref<ToggleActiveObject> self(this);
  m_Follow = toggle->onValueChanged.Subscribe([self](bool isOn) {
    if (ToggleActiveObject* component = self.Get()) component->Apply(isOn);
  });
}

void ToggleActiveObject::Start() {
  engine::Toggle* toggle = m_Toggle.Get();
  if (toggle == nullptr) return;
  m_Sound = toggle->onValueChanged.Subscribe([](bool) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButtonTapSfx();
  });
}

void ToggleActiveObject::Apply(bool isOn) {
  if (engine::GameObject* on = onObject.Get()) on->SetActive(isOn);
  if (engine::GameObject* off = offObject.Get()) off->SetActive(!isOn);
}

void ToggleActiveObject::SetInteractable(bool interactable) {
  if (engine::Toggle* toggle = m_Toggle.Get()) toggle->SetInteractable(interactable);
}
