/*
 * Keeps the member list and enforces the rule of one toggle on. Toggle::Set calls NotifyToggleOn,
 * which calls Set(false) on the others; m_forcingOff is up during that pass so that a member does
 * not turn itself back on.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/ui/toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  // Joining and enabling may both register the same toggle, so a duplicate is ignored.
  if (std::find(m_toggles.begin(), m_toggles.end(), toggle) == m_toggles.end()) m_toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // References that have become empty are dropped in the same pass.
  std::erase_if(m_toggles, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& t : m_toggles)
    if (Toggle* toggle = t.Get()) out.push_back(toggle);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  // A copy, because callbacks fired below may add or remove members while the loop runs.
  const auto members = toggles();
  if (std::find(members.begin(), members.end(), toggle) == members.end()) {
    Debug::LogWarning("ToggleGroup " + name() + ": the toggle turned on is not one of its members");
    return;
  }
  const bool wasForcing = m_forcingOff;
  m_forcingOff = true;
  for (Toggle* other : members)
    if (other != toggle) other->Set(false, sendCallback);
  // Restoring the earlier value, not false, keeps an outer pass in force when a callback leads to
  // a nested one.
  m_forcingOff = wasForcing;
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* toggle : toggles())
    if (toggle->isOn()) out.push_back(toggle);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (const Ref<Toggle>& t : m_toggles)
    if (Toggle* toggle = t.Get(); toggle != nullptr && toggle->isOn()) return toggle;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool wasForcing = m_forcingOff;
  m_forcingOff = true;
  for (Toggle* toggle : toggles()) toggle->Set(false, sendCallback);
  m_forcingOff = wasForcing;
}

void ToggleGroup::EnsureValidState() {
  const auto members = toggles();
  if (members.empty()) return;
  if (!allowSwitchOff && !AnyTogglesOn()) {
    members.front()->SetIsOn(true);
    return;  // turning it on turned the others off
  }
  // The first in joining order wins; with a single one on, the call changes nothing.
  if (Toggle* first = GetFirstActiveToggle()) NotifyToggleOn(first);
}

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::OnEnable() { EnsureValidState(); }

}  // namespace engine
