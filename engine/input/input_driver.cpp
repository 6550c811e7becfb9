/*
 * Wraps each call's arguments in raw events and posts them to the input system's queue, so
 * scripted input passes through the same Update and Apply steps as window input.
 */
#include "engine/input/input_driver.h"

namespace engine {

void InputDriver::Press(Vector2 screenPoint, int finger) { m_system.Post(RawInputEvent::Make(RawInputEvent::Kind::Press, finger, screenPoint)); }
void InputDriver::Move(Vector2 screenPoint, int finger) { m_system.Post(RawInputEvent::Make(RawInputEvent::Kind::Move, finger, screenPoint)); }
void InputDriver::Release(int finger) { m_system.Post(RawInputEvent::Make(RawInputEvent::Kind::Release, finger)); }

// Nothing follows the release, so later calls share its frame. A second Tap of the same finger
// still works: its press waits until the lifted finger has been dropped.
void InputDriver::Tap(Vector2 screenPoint, int finger) {
  Press(screenPoint, finger);
  NextFrame();
  Release(finger);
}

void InputDriver::PressBack() { m_system.Post(RawInputEvent::Make(RawInputEvent::Kind::Back)); }
void InputDriver::Hover(Vector2 screenPoint) { m_system.Post(RawInputEvent::Make(RawInputEvent::Kind::Hover, 0, screenPoint)); }

void InputDriver::Wheel(float notches) {
  RawInputEvent e = RawInputEvent::Make(RawInputEvent::Kind::Wheel);
  e.amount = notches;
  m_system.Post(e);
}

void InputDriver::PressKey(Key key) {
  RawInputEvent e = RawInputEvent::Make(RawInputEvent::Kind::KeyDown);
  e.key = key;
  m_system.Post(e);
  // Posted here because Apply does not derive back from an Escape key-down.
  if (key == Key::Escape) PressBack();
}

void InputDriver::TypeText(const std::string& utf8) {
  RawInputEvent e = RawInputEvent::Make(RawInputEvent::Kind::Text);
  e.text = utf8;
  m_system.Post(e);
}

void InputDriver::NextFrame() { m_system.Post(RawInputEvent::Make(RawInputEvent::Kind::FrameBreak)); }

}  // namespace engine
