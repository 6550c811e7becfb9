#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/world.h"

namespace engine {

// The state of a static store that belongs to the world it was made in: it is dropped when
// that world ends, and the first use in a new world (a restart of the game, the next test)
// finds it fresh. Used with no world running, it answers a state of its own that no world
// owns. Main thread only.
template <class T>
class WorldLocal {
 public:
  WorldLocal() = default;
  ~WorldLocal() {
    World* world = World::Current();
    if (m_release != 0 && world != nullptr && world->serial() == m_world) world->RemoveStateRelease(m_release);
  }
  WorldLocal(const WorldLocal&) = delete;
  WorldLocal& operator=(const WorldLocal&) = delete;

  // The current world's state, made afresh when the one held belongs to another world.
  T& Get() {
    World* world = World::Current();
    const uint64_t current = world != nullptr ? world->serial() : 0;
    if (m_world != current) {
      m_value = T{};
      m_world = current;
      m_release = world != nullptr ? world->AddStateRelease([this] { Drop(); }) : 0;
    }
    return m_value;
  }
  // The state when it belongs to the current world; null before the first Get there.
  T* IfCurrent() {
    World* world = World::Current();
    return m_world != 0 && world != nullptr && m_world == world->serial() ? &m_value : nullptr;
  }
  // The serial of the world the state belongs to; 0 when none.
  uint64_t world() const { return m_world; }

 private:
  // The old state goes after the store is fresh again, so that whatever its destruction
  // asks of the store finds a consistent one.
  void Drop() {
    m_release = 0;
    m_world = 0;
    [[maybe_unused]] T old = std::exchange(m_value, T{});
  }

  T m_value{};
  uint64_t m_world = 0;
  int m_release = 0;
};

}  // namespace engine
