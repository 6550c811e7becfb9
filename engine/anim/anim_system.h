#pragma once

#include <memory>
#include <vector>

namespace engine {

class ClipPlayer;
class World;

// Steps every enabled clip player of the current world once a frame, in the animation
// phase. Installed into the world on the first registration and owned by the world's frame
// hook, so it ends with its world; players register while enabled.
class AnimSystem {
 public:
  AnimSystem() = default;
  AnimSystem(const AnimSystem&) = delete;
  AnimSystem& operator=(const AnimSystem&) = delete;

  static void Register(ClipPlayer* player);
  static void Unregister(ClipPlayer* player);
  // The system of the current world; null before any player registered.
  static AnimSystem* Current();

  // Players in registration order; a player enabled during the step runs from the next frame.
  void Step();
  size_t playerCount() const;

 private:
  std::vector<ClipPlayer*> m_players;  // not owning; null slots are dropped after a step
  bool m_stepping = false;
};

}  // namespace engine
