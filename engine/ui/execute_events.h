#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

// Sends an event to handler components: `Fn` is called as fn(Handler&) for every enabled,
// active component of the object implementing Handler. Widgets use it to pass events on
// (a nested list handing a drag to its parent).
namespace ExecuteEvents {

template <class Handler>
bool CanHandle(const GameObject* object) {
  if (object == nullptr || !object->activeInHierarchy()) return false;
  for (const auto& component : object->components()) {
    if (dynamic_cast<Handler*>(component.get()) != nullptr && component->isActiveAndEnabled()) return true;
  }
  return false;
}

// Calls every handler on `object`; true when there was one.
template <class Handler, class Fn>
bool Execute(GameObject* object, Fn&& fn) {
  if (!CanHandle<Handler>(object)) return false;
  // Copy: a handler may add or remove components.
  std::vector<Ref<Component>> targets;
  for (const auto& component : object->components())
    if (dynamic_cast<Handler*>(component.get()) != nullptr && component->isActiveAndEnabled())
      targets.emplace_back(component.get());
  for (const Ref<Component>& target : targets) {
    Component* component = target.Get();
    if (component == nullptr || !component->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<Handler*>(component));
  }
  return true;
}

// The object itself or its nearest parent that handles the event; null when none.
template <class Handler>
GameObject* GetEventHandler(GameObject* object) {
  for (Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr; t = t->parent())
    if (CanHandle<Handler>(t->gameObject())) return t->gameObject();
  return nullptr;
}

// Sends the event to GetEventHandler's object; answers that object (null when none).
template <class Handler, class Fn>
GameObject* ExecuteHierarchy(GameObject* object, Fn&& fn) {
  GameObject* target = GetEventHandler<Handler>(object);
  if (target != nullptr) Execute<Handler>(target, fn);
  return target;
}

}  // namespace ExecuteEvents

}  // namespace engine
