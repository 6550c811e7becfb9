#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

// Scripted input for tests, at screen points (pixels, origin bottom-left). Every call is
// queued and takes effect at the next frame's input phase, in call order; calls made
// between two frames land in the same frame unless NextFrame() separates them.
class InputDriver {
 public:
  explicit InputDriver(InputSystem& system) : m_system(system) {}

  // Finger 0 is the mouse (pressing or moving it moves mousePosition); use 1.. for touches.
  void Press(Vector2 screenPoint, int finger = 0);
  void Move(Vector2 screenPoint, int finger = 0);
  void Release(int finger = 0);
  // Press at the next frame and release at the one after: step two frames to see the tap.
  void Tap(Vector2 screenPoint, int finger = 0);
  void PressBack();
  void Hover(Vector2 screenPoint);
  void Wheel(float notches);
  void PressKey(Key key);  // Key::Escape also presses back, as the Esc key does
  void TypeText(const std::string& utf8);
  // Later calls wait for the frame after the one that applies the earlier ones.
  void NextFrame();

 private:
  InputSystem& m_system;
};

}  // namespace engine
