#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {

namespace {

// Calls fn(group) for each enabled group from `t` upwards until one ignores its parents;
// fn answers false to stop early.
template <class Fn>
void WalkGroups(const Transform* t, Fn&& fn) {
  for (; t != nullptr; t = t->parent()) {
    for (const auto& component : t->gameObject()->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (group == nullptr || !group->isEnabled()) continue;
      if (!fn(*group)) return;
      if (group->ignoreParentGroups) return;
    }
  }
}

}  // namespace

float CanvasGroup::AlphaAt(const Transform* t) {
  float alpha = 1.f;
  WalkGroups(t, [&](const CanvasGroup& g) {
    alpha *= g.alpha;
    return true;
  });
  return alpha;
}

bool CanvasGroup::InteractableAt(const Transform* t) {
  bool result = true;
  WalkGroups(t, [&](const CanvasGroup& g) {
    if (!g.interactable) result = false;
    return result;
  });
  return result;
}

bool CanvasGroup::BlocksRaycastsAt(const Transform* t) {
  bool result = true;
  WalkGroups(t, [&](const CanvasGroup& g) {
    if (!g.blocksRaycasts) result = false;
    return result;
  });
  return result;
}

}  // namespace engine
