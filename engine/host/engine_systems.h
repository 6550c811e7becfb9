#pragma once

#include <memory>

namespace engine {

class World;
class InputSystem;
class PointerEvents2D;

// The systems above the core that a running game needs, installed in the order their frame
// hooks must run: input, then the UI event system, then pointer events on colliders, tweens
// and audio. Rendering is installed by the host, which owns the window or the memory surface.
class EngineSystems {
 public:
  struct Options {
    bool realAudio = false;  // open the sound device; otherwise record what would play
  };
  EngineSystems(World& world, Options options);
  ~EngineSystems();
  EngineSystems(const EngineSystems&) = delete;
  EngineSystems& operator=(const EngineSystems&) = delete;

  InputSystem& input() { return *m_input; }

 private:
  std::unique_ptr<InputSystem> m_input;
  std::unique_ptr<PointerEvents2D> m_pointerEvents;
};

}  // namespace engine
