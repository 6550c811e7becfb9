#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"

union SDL_Event;

namespace engine {

class World;

// A finger on the screen, in screen pixels (origin bottom-left, y up). The mouse's left
// button is finger 0; touches are fingers 1.. (the lowest free index when they land).
// While the right button is dragged, finger 0 follows the pointer and finger
// Finger::MirrorIndex mirrors it around the point where the right button went down, so a
// desktop user can pinch and twist.
struct Finger {
  static constexpr int MirrorIndex = -1;

  int index = 0;
  uint64_t id = 0;              // unique to this press; indices are reused, ids never
  Vector2 screenPosition;
  Vector2 lastScreenPosition;   // at the previous frame (equal to screenPosition on the down frame)
  Vector2 startScreenPosition;  // where it went down
  bool down = false;            // went down this frame
  bool up = false;              // went up this frame; it is dropped at the next frame
  bool isPressed = false;       // still on the screen
  float age = 0.f;              // unscaled seconds since it went down
  bool startedOverGui = false;  // the over-GUI query answered true where it went down
  bool tap = false;             // went up this frame quickly and near where it went down

  Vector2 screenDelta() const { return screenPosition - lastScreenPosition; }
  Vector2 swipeScreenDelta() const { return screenPosition - startScreenPosition; }
};

// Keys the input field and the debug tools read.
enum class Key { Return, Backspace, Escape, Left, Right, F12 };

// One input happening, as the window host or the test driver posts it. Applied in order at
// the next frame's input phase.
struct RawInputEvent {
  enum class Kind {
    Press,       // finger `finger` goes down at `position`
    Move,        // finger `finger` moves to `position`
    Release,     // finger `finger` goes up where it is
    ReleaseAll,  // every finger goes up (the window lost focus)
    Hover,       // the pointer moves with no button held
    Wheel,       // mouse wheel by `amount` notches, positive away from the user
    KeyDown,     // `key` went down (`repeat` for auto-repeat)
    Back,        // the back key (Esc, the phone's back button)
    Text,        // `text` typed (UTF-8)
    FrameBreak,  // what follows waits for the next frame
  };
  Kind kind = Kind::Press;
  int finger = 0;
  Vector2 position;
  float amount = 0.f;
  Key key = Key::Return;
  bool repeat = false;
  bool canTap = true;  // false for the right-drag pinch pair
  std::string text;

  static RawInputEvent Make(Kind kind, int finger = 0, Vector2 position = {}) {
    RawInputEvent e;
    e.kind = kind;
    e.finger = finger;
    e.position = position;
    return e;
  }
};

struct InputSettings {
  float tapSeconds = 0.25f;   // a release within this many seconds of the press may be a tap
  float tapDistance = 50.f;   // screen pixels a tap may drift from where it went down
};

// Maps a window pixel (origin top-left) to a screen point (origin bottom-left), or nothing
// when the pixel lies outside the letterboxed screen.
using ScreenMapper = std::function<std::optional<Vector2>(int x, int y)>;

// Turns window events (or a test driver's calls) into fingers, keys and text once a frame,
// in the input phase. Create one per world before the UI event system installs its own
// input-phase hook, so that fingers are current when UI events dispatch. Keep it for the
// world's life (destroyed after the world, it leaves the world's hooks alone).
class InputSystem {
 public:
  explicit InputSystem(World& world, InputSettings settings = {});
  ~InputSystem();
  // The same as constructing one; the caller keeps it for the world's life.
  static std::unique_ptr<InputSystem> Install(World& world, InputSettings settings = {}) {
    return std::make_unique<InputSystem>(world, settings);
  }
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  static InputSystem* Current();  // null when none exists

  // Window host: translates one SDL event. Touch positions (normalised over the window) go
  // through the mapper as window pixels. Mouse events SDL makes up from touches (and touches
  // it makes up from the mouse) are dropped so nothing arrives twice.
  void HandleEvent(const SDL_Event& event, const ScreenMapper& mapper);
  // Queues an event for the next input phase.
  void Post(RawInputEvent event);

  // Fired in the input phase in four passes over the fingers (in index order): every down,
  // then every update (each frame a finger is in the list, its down and up frames
  // included), then every up, then every tap.
  Event<const Finger&> onFingerDown;
  Event<const Finger&> onFingerUpdate;
  Event<const Finger&> onFingerUp;
  Event<const Finger&> onFingerTap;

  const std::vector<Finger>& fingers() const { return m_fingers; }
  const Finger* FindFinger(int index) const;
  bool backKeyDown() const { return m_backKeyDown; }
  bool GetKeyDown(Key key) const;
  Vector2 mousePosition() const { return m_mousePosition; }
  float scrollDelta() const { return m_scrollDelta; }
  std::string TakeTypedText();
  const InputSettings& settings() const { return m_settings; }
  InputSettings& settings() { return m_settings; }

  void SetOverGuiQuery(std::function<bool(Vector2 screenPoint)> query) { m_overGui = std::move(query); }
  bool IsOverGui(Vector2 screenPoint) const { return m_overGui && m_overGui(screenPoint); }

  // The input phase; the world runs it through its frame hook.
  void Update();

 private:
  void Apply(const RawInputEvent& event);
  int FreeTouchIndex() const;
  Finger* Find(int index);

  World& m_world;
  InputSettings m_settings;
  int m_hook = 0;
  std::vector<RawInputEvent> m_pending;
  std::vector<Finger> m_fingers;
  std::vector<int> m_noTap;  // fingers that may not tap
  std::vector<std::pair<int64_t, int>> m_touchIds;  // SDL finger id -> finger index
  std::function<bool(Vector2)> m_overGui;
  Vector2 m_mousePosition;
  bool m_leftHeld = false;
  bool m_rightHeld = false;
  Vector2 m_rightPivot;
  bool m_backKeyDown = false;
  float m_scrollDelta = 0.f;
  std::vector<Key> m_keysDown;
  std::string m_typed;
  uint64_t m_nextFingerId = 1;
};

// The current world's input; answers empty values when no input system exists.
class Input {
 public:
  // Fingers on the screen this frame, including those that went up this frame.
  static const std::vector<Finger>& fingers();
  static const Finger* GetFinger(int index);
  static bool backKeyDown();  // Esc or the back button went down this frame
  static bool GetKeyDown(Key key);
  static Vector2 mousePosition();
  static float scrollDelta();  // wheel notches this frame, positive away from the user
  // Text typed since the last input phase; cleared by this call and by the next phase.
  static std::string TakeTypedText();
  // The UI event system installs this so fingers know whether they started over UI.
  static void SetOverGuiQuery(std::function<bool(Vector2 screenPoint)> query);
  // Asks the installed query now; false when none is installed.
  static bool IsOverGui(Vector2 screenPoint);
};

}  // namespace engine
