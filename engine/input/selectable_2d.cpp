/*
 * Keeps a shared list of the enabled selectables and a selected flag on each. Enabling adds an
 * object to the list and disabling removes it, so DeselectAll and selectedInstances see enabled
 * ones only. Select and Deselect fire an event just when the flag flips, and change the flag and
 * finger first, so listeners read the new state.
 */
#include "engine/input/selectable_2d.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/input/input.h"

namespace engine {

namespace {
std::vector<Selectable2D*>& Registry() {
  static std::vector<Selectable2D*> registry;
  return registry;
}
}  // namespace

void Selectable2D::Select() {
  // The finger is replaced even when this is already selected; selectingFinger() can then change
  // without an event.
  m_finger = NoFinger;
  if (m_selected) return;
  m_selected = true;
  onSelected.Invoke();
}

void Selectable2D::Select(const Finger& finger) {
  m_finger = finger.index;
  if (m_selected) return;
  m_selected = true;
  onSelected.Invoke();
}

void Selectable2D::Deselect() {
  if (!m_selected) return;
  m_selected = false;
  m_finger = NoFinger;
  onDeselected.Invoke();
}

void Selectable2D::MarkSelected(bool selected) {
  m_selected = selected;
  if (!selected) m_finger = NoFinger;
}

const std::vector<Selectable2D*>& Selectable2D::instances() { return Registry(); }

std::vector<Selectable2D*> Selectable2D::selectedInstances() {
  std::vector<Selectable2D*> out;
  for (auto* s : Registry())
    if (s->m_selected) out.push_back(s);
  return out;
}

void Selectable2D::DeselectAll(const Selectable2D* keep) {
  // A deselect listener may disable or destroy other selectables: hold handles, not pointers.
  std::vector<Ref<Selectable2D>> selected;
  for (auto* s : Registry())
    if (s->m_selected && s != keep) selected.emplace_back(s);
  for (auto& s : selected)
    if (Selectable2D* live = s.Get()) live->Deselect();
}

void Selectable2D::OnEnable() { Registry().push_back(this); }

void Selectable2D::OnDisable() {
  // Leaves the list before deselecting, so an onDeselected listener that reads instances() no
  // longer finds this one.
  std::erase(Registry(), this);
  Deselect();
}

void Selectable2D::OnDestroy() { std::erase(Registry(), this); }

}  // namespace engine
