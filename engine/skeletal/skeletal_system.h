#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class SkeletonInstance;
class World;

// Steps every enabled rig renderer of the current world once a frame, in the animation
// phase. Made on first use; it lives as long as the world's frame hooks do.
class SkeletalSystem {
 public:
  ~SkeletalSystem();
  SkeletalSystem(const SkeletalSystem&) = delete;
  SkeletalSystem& operator=(const SkeletalSystem&) = delete;

  // The current world's system, made when missing; null when there is no world.
  static SkeletalSystem* Get();
  // The current world's system, or null when none was made.
  static SkeletalSystem* Find();

  void Register(SkeletonInstance* instance);
  void Unregister(SkeletonInstance* instance);
  size_t count() const { return m_count; }

  // One frame: every registered rig advances by the frame's delta time (or unscaled delta).
  void Step();

 private:
  explicit SkeletalSystem(World& world) : m_world(&world) {}
  void Compact();

  World* m_world;                              // not owning
  std::vector<SkeletonInstance*> m_instances;  // null where one left during a step
  size_t m_count = 0;
  bool m_stepping = false;
  bool m_holes = false;
};

}  // namespace engine
