#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

// Shows onObject while the toggle on its object is on and offObject while it is off, and
// gives every change the button tap sound.
class ToggleActiveObject : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> onObject;
  engine::Ref<engine::GameObject> offObject;

  void SetInteractable(bool interactable);
  engine::Toggle* toggle() const { return m_Toggle.Get(); }

  void Awake() override;
  void Start() override;

 private:
  void Apply(bool isOn);

  engine::Ref<engine::Toggle> m_Toggle;
  engine::Subscription m_Follow;
  engine::Subscription m_Sound;
  bool m_Initialized = false;
};
