#pragma once

#include <cstdint>

#include "engine/core/world.h"

namespace engine {

// The state of a static store that belongs to the world it was made in: the first use in a
// new world (a restart of the game, the next test) finds it fresh, with nothing of the
// ended world left in it. Main thread only.
template <class T>
class WorldLocal {
 public:
  // The current world's state, made afresh when the one held belongs to another world.
  T& Get() {
    const uint64_t current = CurrentSerial();
    if (m_world != current) {
      m_value = T{};
      m_world = current;
    }
    return m_value;
  }
  // The state when it belongs to the current world; null before the first Get there.
  T* IfCurrent() { return m_world != 0 && m_world == CurrentSerial() ? &m_value : nullptr; }
  // The state as it is, whichever world it belongs to.
  T& Held() { return m_value; }
  // The serial of the world the state belongs to; 0 when none.
  uint64_t world() const { return m_world; }
  // Forgets the state; the next Get makes it afresh.
  void Reset() {
    m_value = T{};
    m_world = 0;
  }

 private:
  static uint64_t CurrentSerial() {
    World* world = World::Current();
    return world != nullptr ? world->serial() : 0;
  }

  T m_value{};
  uint64_t m_world = 0;
};

}  // namespace engine
