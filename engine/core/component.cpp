/*
 * Answers a component's questions through its game object, with neutral results while it has none,
 * and passes enable changes and routines on to the world. Enable changes and routine stops leave
 * out the world when none is current.
 */
#include "engine/core/component.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return m_gameObject ? m_gameObject->transform() : nullptr; }

const std::string& Component::name() const {
  // Static because name() returns a reference, which must stay valid after the call.
  static const std::string none;
  return m_gameObject ? m_gameObject->name() : none;
}

bool Component::CompareTag(const std::string& tag) const { return m_gameObject && m_gameObject->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return m_enabled && m_gameObject && m_gameObject->activeInHierarchy(); }

void Component::SetEnabledInternal(bool enabled) {
  if (m_enabled == enabled) return;
  // Set before the world is told, so isActiveAndEnabled already gives the new answer during the
  // notification.
  m_enabled = enabled;
  if (World* world = World::Current()) world->OnComponentEnabledChanged(this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" + name() + "' is inactive");
    return {};
  }
  return World::Get().routines().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(const Coroutine& routine) {
  if (World* world = World::Current()) world->routines().Stop(routine.id(), this);
}

void Behaviour::StopAllCoroutines() {
  if (World* world = World::Current()) world->routines().StopAllOwnedBy(this);
}

}  // namespace engine
