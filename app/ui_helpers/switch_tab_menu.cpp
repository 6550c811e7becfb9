/*
 * A click raises the button's onClick with the button itself, and the menu, subscribed in Setup,
 * reads the id from it and activates that tab. Setup has to run first, from Start when
 * setupOnAwake is set or else by a caller, because it hands out the ids and makes the
 * subscriptions. Buttons and contents are paired by index.
 */
#include "app/ui_helpers/switch_tab_menu.h"

#include "engine/core/game_object.h"

void SwitchTabButton::OnClick() { onClick.Invoke(this); }

void SwitchTabButton::Toggle(bool isOn) {
  if (engine::GameObject* on = onDisplay.Get()) on->SetActive(isOn);
  if (engine::GameObject* off = offDisplay.Get()) off->SetActive(!isOn);
}

void SwitchTabMenu::Start() {
  if (setupOnAwake) Setup(true);
}

void SwitchTabMenu::Setup(bool autoActiveFirstTab) {
  // A second Setup rebinds rather than adding a second listener per button.
  m_Clicks.clear();
  // The handler holds a Ref instead of `this`, so a click that comes after the menu is gone does
  // nothing.
  engine::Ref<SwitchTabMenu> self(this);
  for (size_t i = 0; i < m_TabButtons.size(); ++i) {
    SwitchTabButton* button = m_TabButtons[i].Get();
    if (button == nullptr) continue;
    // The id is the list index, so a skipped empty slot does not shift the tabs after it.
    button->SetId(static_cast<int>(i));
    m_Clicks.push_back(button->onClick.Subscribe([self](SwitchTabButton* clicked) {
      if (SwitchTabMenu* menu = self.Get()) menu->ActivateTab(clicked->Id());
    }));
  }
  if (autoActiveFirstTab) ActivateTab(0);
}

// Every entry is compared with the id, so an id outside the list turns them all off.
void SwitchTabMenu::ActivateTab(int id) {
  for (size_t i = 0; i < m_TabObjects.size(); ++i) {
    const bool on = static_cast<int>(i) == id;
    if (engine::GameObject* content = m_TabObjects[i].Get()) content->SetActive(on);
    if (i < m_TabButtons.size()) {
      if (SwitchTabButton* button = m_TabButtons[i].Get()) button->Toggle(on);
    }
  }
}

void SwitchTabMenu::DeActiveAllTab() {
  for (auto& content : m_TabObjects)
    if (engine::GameObject* object = content.Get()) object->SetActive(false);
  for (auto& button : m_TabButtons)
    if (SwitchTabButton* tab = button.Get()) tab->Toggle(false);
}
