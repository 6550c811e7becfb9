#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/world.h"
#include "engine/core/world_local.h"

// The current world's implementation of one platform service: one that the game or a test
// installed, else the test fake in a world configured for fakes, else the local stand-in.
// The implementation ends with its world, before the world's main-thread queue does, so a
// stand-in's worker threads are joined before anything they post to is gone.
// Main thread only.
template <class Interface, class Local, class Fake>
class ServiceSlot {
 public:
  Interface& Current() {
    std::unique_ptr<Interface>& held = Held();
    if (!held) {
      engine::World* world = engine::World::Current();
      if (world != nullptr && world->config().fakeServices)
        held = std::make_unique<Fake>();
      else
        held = std::make_unique<Local>();
    }
    return *held;
  }

  // Replaces the current world's implementation; null goes back to the default.
  void Install(std::unique_ptr<Interface> service) { Held() = std::move(service); }

  // The current implementation when it is the test fake; null otherwise.
  Fake* CurrentFake() { return dynamic_cast<Fake*>(&Current()); }

 private:
  std::unique_ptr<Interface>& Held() {
    std::unique_ptr<Interface>& held = m_slot.Get();
    engine::World* world = engine::World::Current();
    if (world != nullptr && m_hookedWorld != world->serial()) {
      m_hookedWorld = world->serial();
      world->AddShutdownHook([this] { m_slot.Get().reset(); });
    }
    return held;
  }

  engine::WorldLocal<std::unique_ptr<Interface>> m_slot;
  uint64_t m_hookedWorld = 0;
};
