/*
 * Answers what size an object asks for by polling the enabled ILayoutElement components on it. The
 * public getters pick a width or height getter by axis and share one priority search. Nothing is
 * stored, so each call reads the components' current values.
 */
#include "engine/ui/layout_element.h"

#include <algorithm>
#include <climits>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::LayoutUtility {

namespace {

// Finds the value from the highest priority that has one; equal priorities give the larger.
// Negative values are skipped before best is raised, so a component without an opinion does not
// hide one below it. With a Label preferring 80 at priority 0 and a LayoutElement at priority 1, a
// value of -1 leaves 80, while 50 gives 50 although it is smaller.
template <class Getter>
float LayoutProperty(const RectTransform* rect, Getter&& get, float fallback) {
  if (rect == nullptr) return fallback;
  float result = fallback;
  int best = INT_MIN;
  for (const auto& component : rect->gameObject()->components()) {
    auto* element = dynamic_cast<const ILayoutElement*>(component.get());
    if (element == nullptr || !component->isActiveAndEnabled()) continue;
    const int priority = element->layoutPriority();
    if (priority < best) continue;
    const float value = get(*element);
    if (value < 0.f) continue;
    if (priority > best) {
      result = value;
      best = priority;
    } else if (value > result) {
      result = value;
    }
  }
  return result;
}

}  // namespace

float GetMinSize(const RectTransform* rect, int axis) {
  return axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.f)
                   : LayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.f);
}

float GetPreferredSize(const RectTransform* rect, int axis) {
  const float preferred = axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.f)
                                    : LayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.f);
  // Min and preferred may come from different components, so a preferred 30 beside a min of 50 is
  // raised to 50.
  return std::max(GetMinSize(rect, axis), preferred);
}

float GetFlexibleSize(const RectTransform* rect, int axis) {
  return axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.f)
                   : LayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.f);
}

bool IgnoresLayout(const RectTransform* rect) {
  if (rect == nullptr) return true;
  for (const auto& component : rect->gameObject()->components()) {
    auto* element = dynamic_cast<const LayoutElement*>(component.get());
    if (element != nullptr && element->isActiveAndEnabled() && element->ignoreLayout) return true;
  }
  return false;
}

}  // namespace engine::LayoutUtility
