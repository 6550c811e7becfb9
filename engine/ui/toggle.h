#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {

class ToggleGroup;

// An on/off switch, off when made: a click flips it (while active and interactable) and fires
// onValueChanged with the new state. The graphic (a check mark) shows while it is on; with
// the Fade transition it fades in and out over 0.1 s of real time. In a group, turning one
// toggle on turns the others off, and the last one on cannot be turned off unless the group
// allows it.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  enum class ToggleTransition { None, Fade };

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  Event<bool> onValueChanged;

  bool isOn() const { return m_isOn; }
  void SetIsOn(bool on) { Set(on, true); }
  // Changes the state (and the group's other members) without firing any onValueChanged.
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  Graphic* graphic() const { return m_graphic.Get(); }
  void SetGraphic(Graphic* graphic);

  ToggleGroup* group() const;
  // Joins a group (null: leaves it). A toggle that is on when it joins turns the group's
  // other members off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;

 protected:
  void OnSelectableEnable() override;
  void OnSelectableDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void PlayEffect(bool instant);
  bool InActiveGroup() const;

  Ref<Graphic> m_graphic;
  Ref<ToggleGroup> m_group;
  bool m_isOn = false;
};

}  // namespace engine
