#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

// A selectable that fires onClick when clicked (pointer down and up on it with no drag)
// while active and interactable. Listeners: onClick.AddListener(fn) answers an id for
// RemoveListener(id); RemoveAllListeners(); Subscribe for a scoped subscription.
class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  // A click made by code: fires onClick as a pointer click would (not when inactive or
  // not interactable).
  void Click();

  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
