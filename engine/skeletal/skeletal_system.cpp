/*
 * Keeps a list of rig instances and advances them once per Step, which a frame hook on the world
 * calls. Each instance stores its own index in the list, so leaving needs no search. One that
 * leaves during a step only blanks its entry; Compact closes the gaps afterwards.
 */
#include "engine/skeletal/skeletal_system.h"

#include <exception>
#include <memory>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/skeletal/skeleton_instance.h"

namespace engine {

namespace {
SkeletalSystem* s_current = nullptr;  // owned by the current world's frame hook
}

SkeletalSystem::~SkeletalSystem() {
  // Instances can outlive the system; at -1 their later Unregister returns at once and a new
  // system can take them.
  for (SkeletonInstance* instance : m_instances)
    if (instance != nullptr) instance->m_stepSlot = -1;
  if (s_current == this) s_current = nullptr;
}

SkeletalSystem* SkeletalSystem::Find() {
  // A system made for another world is not handed out, even while it still exists.
  return s_current != nullptr && s_current->m_world == World::Current() ? s_current : nullptr;
}

SkeletalSystem* SkeletalSystem::Get() {
  if (SkeletalSystem* found = Find()) return found;
  World* world = World::Current();
  if (world == nullptr) return nullptr;
  // The hook owns the system, so it dies with the world's hooks and never outlives them.
  std::shared_ptr<SkeletalSystem> system(new SkeletalSystem(*world));
  s_current = system.get();
  world->AddFrameHook(FramePhase::Animation, [system] { system->Step(); });
  return s_current;
}

void SkeletalSystem::Register(SkeletonInstance* instance) {
  if (instance == nullptr || instance->m_stepSlot >= 0) return;
  instance->m_stepSlot = static_cast<int>(m_instances.size());
  m_instances.push_back(instance);
  ++m_count;
}

void SkeletalSystem::Unregister(SkeletonInstance* instance) {
  if (instance == nullptr || instance->m_stepSlot < 0) return;
  const auto slot = static_cast<size_t>(instance->m_stepSlot);
  if (slot < m_instances.size() && m_instances[slot] == instance) {
    m_instances[slot] = nullptr;
    m_holes = true;
    --m_count;
  }
  instance->m_stepSlot = -1;
  if (!m_stepping) Compact();
}

void SkeletalSystem::Step() {
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  m_stepping = true;
  // Rigs enabled by a listener during the step join the end and step this frame too.
  for (size_t i = 0; i < m_instances.size(); ++i) {
    // Indexing survives a Register call made during the step, which may reallocate the vector.
    SkeletonInstance* instance = m_instances[i];
    if (instance == nullptr) continue;
    // One rig's exception is logged and the rigs after it still step.
    try {
      instance->UpdateAnimation(instance->unscaledTime ? unscaled : scaled);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
  m_stepping = false;
  Compact();
}

void SkeletalSystem::Compact() {
  if (!m_holes) return;
  m_holes = false;
  std::erase(m_instances, nullptr);
  // Erasing shifts entries down: in [A, null, C], C moves from slot 2 to slot 1.
  for (size_t i = 0; i < m_instances.size(); ++i) m_instances[i]->m_stepSlot = static_cast<int>(i);
}

}  // namespace engine
