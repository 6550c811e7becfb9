#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff). Toggles join
// with Toggle::SetGroup and count while they are enabled and active; when the group
// starts or is enabled with none of them on (and switching off is not allowed), the first
// member is turned on; with several on, only the first of them stays on.
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  // Turns every member except `toggle` off, firing their onValueChanged when asked.
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  // Members that are on, in the order they joined.
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  // Turns every member off, even when switching off is not allowed.
  void SetAllTogglesOff(bool sendCallback = true);
  // Brings the members back to the group's rule (see above).
  void EnsureValidState();

  // Members in the order they joined.
  std::vector<Toggle*> toggles() const;

  void Start() override;
  void OnEnable() override;

 private:
  friend class Toggle;
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);

  std::vector<Ref<Toggle>> m_toggles;
  bool m_forcingOff = false;  // members may go off although the rule wants one on
};

}  // namespace engine
