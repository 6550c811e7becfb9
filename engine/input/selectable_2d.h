#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

struct Finger;

// Something the player can select: a doll on the stage, a decoration. Selection by touch
// is the job of a tool (SelectByFinger); code may select and deselect too. A selectable that
// is disabled or deactivated while selected is deselected (its onDeselected fires).
class Selectable2D : public Behaviour {
 public:
  static constexpr int NoFinger = -1000;

  bool isSelected() const { return m_selected; }
  // The finger that selected this, or NoFinger when selected by code or not selected.
  int selectingFinger() const { return m_finger; }

  // Select fires onSelected only when this was not selected; Deselect fires onDeselected
  // only when it was. Neither touches other selectables.
  void Select();
  void Select(const Finger& finger);
  void Deselect();
  // Sets the flag without firing events, for code that restores a selection it announces itself.
  void MarkSelected(bool selected);

  Event<> onSelected;
  Event<> onDeselected;

  // Enabled selectables of active objects, in the order they became enabled.
  static const std::vector<Selectable2D*>& instances();
  static std::vector<Selectable2D*> selectedInstances();
  // Deselects every selected one (except `keep`), in instance order, firing their events.
  static void DeselectAll(const Selectable2D* keep = nullptr);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool m_selected = false;
  int m_finger = NoFinger;
};

}  // namespace engine
