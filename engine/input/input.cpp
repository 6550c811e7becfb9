/*
 * Collects raw events in a queue and, once per frame, turns them into the finger list, pointer,
 * wheel, keys and text. Update first clears what lasts one frame, then applies queued events up to
 * a frame break or a press that must wait, and finally fires the listeners. The static Input
 * functions forward to the current system, or give empty answers when there is none.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

namespace {
InputSystem* s_current = nullptr;

// Auto-repeat counts for these keys; Apply drops it for the others, so a held Return registers
// once.
bool RepeatsWhileHeld(Key key) { return key == Key::Backspace || key == Key::Left || key == Key::Right; }
}  // namespace

InputSystem::InputSystem(World& world, InputSettings settings) : m_world(world), m_settings(settings) {
  m_hook = world.AddFrameHook(FramePhase::Input, [this] { Update(); });
  s_current = this;
}

InputSystem::~InputSystem() {
  // The world may already be gone when the owner is torn down after it.
  if (World::Current() == &m_world) m_world.RemoveFrameHook(m_hook);
  // A system created later may have taken over; clearing unconditionally would cut Input off from
  // it.
  if (s_current == this) s_current = nullptr;
}

InputSystem* InputSystem::Current() { return s_current; }

void InputSystem::Post(RawInputEvent event) { m_pending.push_back(std::move(event)); }

const Finger* InputSystem::FindFinger(int index) const {
  for (const auto& f : m_fingers)
    if (f.index == index) return &f;
  return nullptr;
}

Finger* InputSystem::Find(int index) {
  for (auto& f : m_fingers)
    if (f.index == index) return &f;
  return nullptr;
}

bool InputSystem::GetKeyDown(Key key) const {
  return std::find(m_keysDown.begin(), m_keysDown.end(), key) != m_keysDown.end();
}

std::string InputSystem::TakeTypedText() {
  std::string text;
  // Swapping empties m_typed, so a second reader in the same frame gets nothing.
  text.swap(m_typed);
  return text;
}

void InputSystem::Update() {
  // A no-tap mark lasts as long as its finger. It must go before the lifted fingers are removed
  // below, or the next press with that index could not tap.
  for (const auto& f : m_fingers)
    if (f.up) std::erase(m_noTap, f.index);
  std::erase_if(m_fingers, [](const Finger& f) { return f.up; });
  float dt = Time::unscaledDeltaTime();
  for (auto& f : m_fingers) {
    // Copied before events are applied, so screenDelta() covers this frame's moves and a resting
    // finger gives zero.
    f.lastScreenPosition = f.screenPosition;
    f.down = false;
    f.tap = false;
    f.age += dt;
  }
  m_backKeyDown = false;
  m_scrollDelta = 0.f;
  m_keysDown.clear();
  m_typed.clear();

  size_t used = 0;
  for (; used < m_pending.size(); ++used) {
    const RawInputEvent& event = m_pending[used];
    if (event.kind == RawInputEvent::Kind::FrameBreak) {
      ++used;
      break;
    }
    // A finger cannot go up and down again in one frame: the new press waits a frame.
    if (event.kind == RawInputEvent::Kind::Press) {
      const Finger* existing = FindFinger(event.finger);
      if (existing != nullptr && existing->up) break;
    }
    Apply(event);
  }
  // Drops what was consumed, a frame break included. A press that has to wait was not counted, so
  // it stays at the front with everything behind it in order.
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(used));

  // Listeners may post input or subscribe others; they see this frame's fingers as copies.
  const std::vector<Finger> fingers = m_fingers;
  for (const auto& f : fingers)
    if (f.down) onFingerDown.Invoke(f);
  for (const auto& f : fingers) onFingerUpdate.Invoke(f);
  for (const auto& f : fingers)
    if (f.up) onFingerUp.Invoke(f);
  for (const auto& f : fingers)
    if (f.tap) onFingerTap.Invoke(f);
}

void InputSystem::Apply(const RawInputEvent& event) {
  using Kind = RawInputEvent::Kind;
  switch (event.kind) {
    case Kind::Press: {
      if (event.finger == 0) m_mousePosition = event.position;
      // Such a finger is still down, since Update holds back a press on a lifted one. A repeated
      // press just moves it and keeps its id, age and start.
      if (Finger* f = Find(event.finger)) {
        f->screenPosition = event.position;
        break;
      }
      Finger f;
      f.index = event.finger;
      f.id = m_nextFingerId++;
      f.screenPosition = f.lastScreenPosition = f.startScreenPosition = event.position;
      f.down = true;
      f.isPressed = true;
      f.startedOverGui = IsOverGui(event.position);
      // Inserting before the first higher index keeps the list ascending; the mirror finger, -1,
      // comes ahead of 0.
      auto at = std::find_if(m_fingers.begin(), m_fingers.end(), [&](const Finger& o) { return o.index > f.index; });
      m_fingers.insert(at, f);
      if (!event.canTap) m_noTap.push_back(event.finger);
      break;
    }
    case Kind::Move: {
      if (event.finger == 0) m_mousePosition = event.position;
      Finger* f = Find(event.finger);
      // Moves for an unknown or lifted finger are ignored, so a late move cannot shift the release
      // point.
      if (f != nullptr && f->isPressed) f->screenPosition = event.position;
      break;
    }
    case Kind::Release: {
      Finger* f = Find(event.finger);
      if (f == nullptr || !f->isPressed) break;
      f->isPressed = false;
      f->up = true;
      bool canTap = std::find(m_noTap.begin(), m_noTap.end(), f->index) == m_noTap.end();
      // Age grows at the start of Update, so a press and release in one frame have age 0 and can
      // tap. Distance is measured straight from start to end: a finger that wandered off and came
      // back can still qualify.
      f->tap = canTap && f->age <= m_settings.tapSeconds &&
               Vector2::Distance(f->screenPosition, f->startScreenPosition) <= m_settings.tapDistance;
      break;
    }
    case Kind::ReleaseAll:
      for (auto& f : m_fingers) {
        if (!f.isPressed) continue;
        f.isPressed = false;
        f.up = true;  // an interrupted press is never a tap
      }
      break;
    case Kind::Hover:
      m_mousePosition = event.position;
      break;
    case Kind::Wheel:
      m_scrollDelta += event.amount;
      break;
    case Kind::KeyDown:
      if (!event.repeat || RepeatsWhileHeld(event.key)) m_keysDown.push_back(event.key);
      break;
    case Kind::Back:
      m_backKeyDown = true;
      break;
    case Kind::Text:
      m_typed += event.text;
      break;
    case Kind::FrameBreak:
      break;
  }
}

// Finds the lowest index from 1 that no tracked touch holds: with 1 and 3 taken it returns 2.
int InputSystem::FreeTouchIndex() const {
  for (int index = 1;; ++index) {
    bool used = std::any_of(m_touchIds.begin(), m_touchIds.end(), [&](const auto& e) { return e.second == index; });
    if (!used) return index;
  }
}

namespace {
const std::vector<Finger>& NoFingers() {
  static const std::vector<Finger> none;
  return none;
}
}  // namespace

const std::vector<Finger>& Input::fingers() { return s_current ? s_current->fingers() : NoFingers(); }
const Finger* Input::GetFinger(int index) { return s_current ? s_current->FindFinger(index) : nullptr; }
bool Input::backKeyDown() { return s_current && s_current->backKeyDown(); }
bool Input::GetKeyDown(Key key) { return s_current && s_current->GetKeyDown(key); }
Vector2 Input::mousePosition() { return s_current ? s_current->mousePosition() : Vector2{}; }
float Input::scrollDelta() { return s_current ? s_current->scrollDelta() : 0.f; }
std::string Input::TakeTypedText() { return s_current ? s_current->TakeTypedText() : std::string(); }

bool Input::IsOverGui(Vector2 screenPoint) { return s_current && s_current->IsOverGui(screenPoint); }

void Input::SetOverGuiQuery(std::function<bool(Vector2 screenPoint)> query) {
  // The query is stored in the system, so without one it is dropped, not kept for a system created
  // later.
  if (s_current == nullptr) {
    Debug::LogWarning("Input::SetOverGuiQuery: no input system exists yet; create it before the UI event system");
    return;
  }
  s_current->SetOverGuiQuery(std::move(query));
}

}  // namespace engine
