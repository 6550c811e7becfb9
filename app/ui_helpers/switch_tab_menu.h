#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

// One tab of a SwitchTabMenu: shows onDisplay while its tab is on, offDisplay while off.
class SwitchTabButton : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> onDisplay;
  engine::Ref<engine::GameObject> offDisplay;
  engine::Event<SwitchTabButton*> onClick;

  int Id() const { return m_Id; }
  void SetId(int id) { m_Id = id; }

  // Raises onClick with this button (bound to a button at design time, or called by screens).
  void OnClick();
  void Toggle(bool isOn);

 private:
  int m_Id = 0;
};

// A tab group: the buttons are numbered in list order and a click shows that tab's content
// (content entries may be empty) and hides the others.
class SwitchTabMenu : public engine::Behaviour {
 public:
  bool setupOnAwake = false;

  std::vector<engine::Ref<SwitchTabButton>>& TabButtons() { return m_TabButtons; }
  std::vector<engine::Ref<engine::GameObject>>& TabObjects() { return m_TabObjects; }

  void Setup(bool autoActiveFirstTab);
  void ActivateTab(int id);
  void DeActiveAllTab();

  void Start() override;

 private:
  std::vector<engine::Ref<SwitchTabButton>> m_TabButtons;
  std::vector<engine::Ref<engine::GameObject>> m_TabObjects;
  std::vector<engine::Subscription> m_Clicks;
};
