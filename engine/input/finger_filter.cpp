/*
 * Narrows the fingers now on the screen to those a component may use. A required selectable can
 * veto the whole set first; then the GUI, lifted and manual rules drop single fingers, and the
 * count rule judges what is left. GetFingers reads the input afresh on each call and also prunes
 * the manual list, so it changes state.
 */
#include "engine/input/finger_filter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/selectable_2d.h"

namespace engine {

void FingerFilter::SetRequiredSelectable(Selectable2D* selectable) {
  m_required = selectable;
  // The flag outlives the reference: once the selectable is gone, GetFingers can still tell that
  // from never having had one.
  m_hasRequired = selectable != nullptr;
}

Selectable2D* FingerFilter::requiredSelectable() const { return m_required.Get(); }

void FingerFilter::UseSelectableOf(const GameObject& object) {
  if (auto* selectable = object.GetComponent<Selectable2D>()) SetRequiredSelectable(selectable);
}

void FingerFilter::AddFinger(const Finger& finger) {
  if (std::find(m_manual.begin(), m_manual.end(), finger.id) == m_manual.end()) m_manual.push_back(finger.id);
}

void FingerFilter::RemoveFinger(const Finger& finger) { std::erase(m_manual, finger.id); }

std::vector<Finger> FingerFilter::GetFingers() {
  const auto& all = Input::fingers();
  // A manual finger that has left the screen is forgotten.
  std::erase_if(m_manual, [&](uint64_t id) {
    return std::none_of(all.begin(), all.end(), [&](const Finger& f) { return f.id == id; });
  });

  std::vector<Finger> out;
  if (m_hasRequired) {
    Selectable2D* required = m_required.Get();
    if (required == nullptr || !required->isSelected()) return out;
  }
  for (const auto& f : all) {
    if (ignoreStartedOverGui && f.startedOverGui) continue;
    if (ignoreUpFingers && f.up) continue;
    if (mode == Mode::ManualFingers && std::find(m_manual.begin(), m_manual.end(), f.id) == m_manual.end()) continue;
    out.push_back(f);
  }
  // Counted after the other rules: with 2 required, three passing fingers give an empty result,
  // not the first two.
  if (requiredFingerCount > 0 && static_cast<int>(out.size()) != requiredFingerCount) out.clear();
  return out;
}

}  // namespace engine
