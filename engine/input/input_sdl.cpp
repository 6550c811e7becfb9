/*
 * Translates SDL window events into raw input events and posts them; no finger changes until the
 * next Update applies the queue. Mouse buttons and touches become finger presses, with positions
 * mapped to screen points when the event arrives. The held flags, the right-drag pivot and the
 * touch table persist between calls and decide which later motions and releases belong to a press.
 */
#include <SDL.h>

#include <algorithm>

#include "engine/core/application.h"
#include "engine/input/input.h"

namespace engine {

namespace {

std::optional<Key> KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_F12: return Key::F12;
    default: return std::nullopt;
  }
}

// Touch positions come normalised over the window; the mapper wants window pixels.
std::optional<Vector2> MapTouch(const SDL_TouchFingerEvent& t, const ScreenMapper& mapper) {
  // SDL counts y downward, the screen upward. The mapper flips window pixels itself; the fallback
  // below uses 1 - y, so a touch at y = 0.25 on a screen 1000 px high lands at 750.
  if (SDL_Window* window = SDL_GetWindowFromID(t.windowID)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0 && mapper) return mapper(static_cast<int>(t.x * w), static_cast<int>(t.y * h));
  }
  // No window to measure (a touch screen not tied to the window): take it as the whole screen.
  return Vector2{t.x * static_cast<float>(Screen::width()), (1.f - t.y) * static_cast<float>(Screen::height())};
}

}  // namespace

void InputSystem::HandleEvent(const SDL_Event& event, const ScreenMapper& mapper) {
  using Kind = RawInputEvent::Kind;
  auto map = [&](int x, int y) { return mapper ? mapper(x, y) : std::optional<Vector2>{}; };
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      auto p = map(event.motion.x, event.motion.y);
      if (!p) return;
      if (m_leftHeld) {
        Post(RawInputEvent::Make(Kind::Move, 0, *p));
      } else if (m_rightHeld) {
        Post(RawInputEvent::Make(Kind::Move, 0, *p));
        // Reflects the pointer through the pivot: pivot (400, 300) and pointer (450, 300) give
        // (350, 300).
        Post(RawInputEvent::Make(Kind::Move, Finger::MirrorIndex, m_rightPivot * 2.f - *p));
      } else {
        Post(RawInputEvent::Make(Kind::Hover, 0, *p));
      }
      return;
    }
    case SDL_MOUSEBUTTONDOWN: {
      // One button at a time: both drive finger 0, so a second button would press a finger that is
      // already down.
      if (event.button.which == SDL_TOUCH_MOUSEID || m_leftHeld || m_rightHeld) return;
      auto p = map(event.button.x, event.button.y);
      if (!p) return;
      if (event.button.button == SDL_BUTTON_LEFT) {
        m_leftHeld = true;
        Post(RawInputEvent::Make(Kind::Press, 0, *p));
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        m_rightHeld = true;
        m_rightPivot = *p;
        RawInputEvent a = RawInputEvent::Make(Kind::Press, 0, *p);
        a.canTap = false;
        // Both fingers start on the pivot with zero spread, so PinchRatio has no previous spread
        // to divide by in the first frame they part and gives no jump.
        RawInputEvent b = RawInputEvent::Make(Kind::Press, Finger::MirrorIndex, *p);
        b.canTap = false;
        Post(a);
        Post(b);
      }
      return;
    }
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return;
      // No position is mapped here, so letting go outside the letterboxed screen still ends the
      // press. The held flag skips the release of a press that was ignored.
      if (event.button.button == SDL_BUTTON_LEFT && m_leftHeld) {
        m_leftHeld = false;
        Post(RawInputEvent::Make(Kind::Release, 0));
      } else if (event.button.button == SDL_BUTTON_RIGHT && m_rightHeld) {
        m_rightHeld = false;
        Post(RawInputEvent::Make(Kind::Release, 0));
        Post(RawInputEvent::Make(Kind::Release, Finger::MirrorIndex));
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
      RawInputEvent e = RawInputEvent::Make(Kind::Wheel);
      e.amount = event.wheel.preciseY;
      // A flipped wheel reports reversed signs; negating keeps positive as away from the user.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) e.amount = -e.amount;
      Post(e);
      return;
    }
    case SDL_FINGERDOWN: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      auto p = MapTouch(event.tfinger, mapper);
      if (!p) return;
      int index = FreeTouchIndex();
      // Reached only when the point maps: a touch landing outside the screen gets no index, and
      // its later motion and lift are ignored.
      m_touchIds.emplace_back(static_cast<int64_t>(event.tfinger.fingerId), index);
      Post(RawInputEvent::Make(Kind::Press, index, *p));
      return;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      auto it = std::find_if(m_touchIds.begin(), m_touchIds.end(),
                             [&](const auto& e) { return e.first == static_cast<int64_t>(event.tfinger.fingerId); });
      if (it == m_touchIds.end()) return;
      int index = it->second;
      // A release carries no position, so the final point goes ahead of it as a move; Apply would
      // ignore a move after the release.
      if (auto p = MapTouch(event.tfinger, mapper)) Post(RawInputEvent::Make(Kind::Move, index, *p));
      if (event.type == SDL_FINGERUP) {
        // The index was copied out before this erase. A new touch may take it at once, even with
        // the release still queued, because Update makes such a press wait.
        m_touchIds.erase(it);
        Post(RawInputEvent::Make(Kind::Release, index));
      }
      return;
    }
    case SDL_KEYDOWN: {
      bool repeat = event.key.repeat != 0;
      if (event.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        // The back button posts Back alone, with no KeyDown, unlike Escape, which posts both.
        if (!repeat) Post(RawInputEvent::Make(Kind::Back));
        return;
      }
      auto key = KeyOf(event.key.keysym.sym);
      if (!key) return;
      RawInputEvent e = RawInputEvent::Make(Kind::KeyDown);
      e.key = *key;
      e.repeat = repeat;
      Post(e);
      // Back events carry no repeat check in Apply, so a held Escape is filtered here.
      if (*key == Key::Escape && !repeat) Post(RawInputEvent::Make(Kind::Back));
      return;
    }
    case SDL_TEXTINPUT: {
      RawInputEvent e = RawInputEvent::Make(Kind::Text);
      e.text = event.text.text;
      Post(e);
      return;
    }
    case SDL_WINDOWEVENT:
      // Button releases never arrive once the window has lost focus.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // A stale held flag would block every later button press. With the touch table cleared,
        // motions of touches from before the loss find no entry and are dropped.
        m_leftHeld = m_rightHeld = false;
        m_touchIds.clear();
        Post(RawInputEvent::Make(Kind::ReleaseAll));
      }
      return;
    default:
      return;
  }
}

}  // namespace engine
