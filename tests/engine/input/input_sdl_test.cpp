/*
 * Feeds hand-built SDL events to the input system and reads the result through the Input functions
 * after a step. Mouse events go through a window mapping that doubles coordinates and flips y,
 * because SDL counts y down from the top while screen points count up from the bottom. The mouse's
 * left button becomes finger 0, its right button a mirrored pair, and touches take indices from 1.
 * Events only queue up until the next step, so several sent together are seen in one frame.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/input.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// A window of 540×960 pixels showing the 1080×1920 screen at half size.
std::optional<Vector2> HalfSizeWindow(int x, int y) {
  // The edges count as inside, so (0, 960) maps to (0, 0) and (540, 0) to (1080, 1920). Points
  // beyond them have no screen position, and the caller gets an empty value instead of a clamped
  // one.
  if (x < 0 || y < 0 || x > 540 || y > 960) return std::nullopt;
  return Vector2{x * 2.f, (960 - y) * 2.f};
}

// SDL sets which to SDL_TOUCH_MOUSEID on mouse events it makes out of touches; the default of 0
// stands for a real mouse.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

// Positions are fractions from 0 to 1 with y pointing down, as SDL reports them. The device only
// has to differ from SDL_MOUSE_TOUCHID, which marks touches SDL makes out of the mouse.
SDL_Event Touch(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyDown(SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = scancode;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

class InputSdlTest : public ::testing::Test {
 protected:
  void Send(const SDL_Event& e) { input.HandleEvent(e, HalfSizeWindow); }

  TestWorld tw;
  InputSystem input{tw.world()};
};

TEST_F(InputSdlTest, TheLeftButtonIsFingerZeroInScreenPoints) {
  Send(MouseMotion(100, 900));
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 900));
  tw.Step();
  ASSERT_EQ(Input::fingers().size(), 1u);
  EXPECT_EQ(Input::fingers()[0].index, 0);
  // (100, 900) in the window is (100 × 2, (960 - 900) × 2) = (200, 120) on the screen.
  EXPECT_EQ(Input::fingers()[0].screenPosition, Vector2(200, 120));

  Send(MouseMotion(110, 880));
  Send(MouseMotion(9999, 880));  // outside the letterbox: ignored
  tw.Step();
  EXPECT_EQ(Input::GetFinger(0)->screenPosition, Vector2(220, 160));
  EXPECT_EQ(Input::mousePosition(), Vector2(220, 160));

  Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 880));
  tw.Step();
  EXPECT_TRUE(Input::GetFinger(0)->up);

  Send(MouseMotion(0, 960));
  tw.Step();
  EXPECT_TRUE(Input::fingers().empty()) << "moving with no button held only hovers";
  EXPECT_EQ(Input::mousePosition(), Vector2(0, 0));

  // x = 600 lies beyond the window mapping's width of 540.
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 600, 10));
  tw.Step();
  EXPECT_TRUE(Input::fingers().empty()) << "a press outside the screen presses nothing";
}

TEST_F(InputSdlTest, RightDragIsAPinchPairMirroredAroundWhereItWentDown) {
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 270, 480));  // screen (540, 960)
  tw.Step();
  ASSERT_EQ(Input::fingers().size(), 2u);
  Send(MouseMotion(320, 430));  // screen (640, 1060)
  tw.Step();
  const Finger* pointer = Input::GetFinger(0);
  const Finger* mirror = Input::GetFinger(Finger::MirrorIndex);
  ASSERT_NE(pointer, nullptr);
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(pointer->screenPosition, Vector2(640, 1060));
  // The mirror finger sits at twice the press point minus the pointer: (1080 - 640, 1920 - 1060) =
  // (440, 860). A pair that opens symmetrically like this reads as a pinch around the press point.
  EXPECT_EQ(mirror->screenPosition, Vector2(440, 860));

  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));  // ignored while right is held
  Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 320, 430));
  tw.Step();
  ASSERT_EQ(Input::fingers().size(), 2u);
  for (const auto& f : Input::fingers()) {
    EXPECT_TRUE(f.up);
    EXPECT_FALSE(f.tap) << "the pinch pair never taps";
  }
}

TEST_F(InputSdlTest, TouchesBecomeFingersFromOneAndEventsSdlMadeUpAreDropped) {
  // No window with that id exists, so the normalised positions span the logical screen.
  Send(Touch(SDL_FINGERDOWN, 501, 0.25f, 0.75f));
  Send(Touch(SDL_FINGERDOWN, 502, 0.5f, 0.5f));
  // This event and the next are SDL's own copies of other input. Taking them would count one touch
  // or one click twice, so two fingers must remain, not four.
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100, SDL_TOUCH_MOUSEID));
  Send(Touch(SDL_FINGERDOWN, 900, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
  tw.Step();
  ASSERT_EQ(Input::fingers().size(), 2u);
  // (0.25, 0.75) becomes (0.25 × 1080, (1 - 0.75) × 1920) = (270, 480).
  EXPECT_EQ(Input::GetFinger(1)->screenPosition, Vector2(270, 480));
  EXPECT_EQ(Input::GetFinger(2)->screenPosition, Vector2(540, 960));

  Send(Touch(SDL_FINGERUP, 501, 0.25f, 0.75f));
  Send(Touch(SDL_FINGERMOTION, 502, 0.5f, 0.25f));
  tw.Step();
  EXPECT_TRUE(Input::GetFinger(1)->up);
  EXPECT_EQ(Input::GetFinger(2)->screenPosition, Vector2(540, 1440));

  // Finger 1 had its up frame in the last step and index 2 is still held, so the new touch gets 1
  // although its SDL id is new.
  Send(Touch(SDL_FINGERDOWN, 503, 0.f, 1.f));
  tw.Step();
  ASSERT_NE(Input::GetFinger(1), nullptr);
  EXPECT_TRUE(Input::GetFinger(1)->down) << "a new touch takes the lowest free index";
}

TEST_F(InputSdlTest, EscAndTheBackButtonPressBackOncePerPress) {
  Send(KeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
  tw.Step();
  EXPECT_TRUE(Input::backKeyDown());
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));

  Send(KeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true));
  tw.Step();
  EXPECT_FALSE(Input::backKeyDown()) << "auto-repeat is not another back press";

  Send(KeyDown(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK));
  tw.Step();
  EXPECT_TRUE(Input::backKeyDown());
}

TEST_F(InputSdlTest, EditingKeysRepeatAndTextArrivesAsTyped) {
  // A repeat counts for Backspace, so holding it keeps deleting, whereas repeats of Enter and Esc
  // are dropped. Keypad Enter is reported as Return.
  Send(KeyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true));
  Send(KeyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // Bytes outside ASCII must come through unchanged. The copy is bounded by the event's fixed text
  // buffer and ends with a zero.
  SDL_strlcpy(text.text.text, "\xE0\xB8\x81", sizeof(text.text.text));
  Send(text);
  tw.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Backspace));
  EXPECT_TRUE(Input::GetKeyDown(Key::Return));
  EXPECT_EQ(Input::TakeTypedText(), "\xE0\xB8\x81");

  Send(KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, true));
  tw.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::Return)) << "a held Enter submits once";
}

TEST_F(InputSdlTest, WheelNotchesFollowTheUsersScrollDirection) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  wheel.wheel.preciseY = 2.f;
  Send(wheel);
  tw.Step();
  EXPECT_FLOAT_EQ(Input::scrollDelta(), 2.f);
  // SDL reports a flipped wheel with the opposite sign, so the same 2 notches now read -2. The
  // value is not added to the previous frame's.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Send(wheel);
  tw.Step();
  EXPECT_FLOAT_EQ(Input::scrollDelta(), -2.f);
}

TEST_F(InputSdlTest, LosingFocusLiftsEveryFingerWithoutATap) {
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100));
  // Finger 1 joins the mouse's finger 0, so both kinds of input are held when focus goes.
  Send(Touch(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  tw.Step();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(focus);
  tw.Step();
  ASSERT_EQ(Input::fingers().size(), 2u);
  for (const auto& f : Input::fingers()) {
    EXPECT_TRUE(f.up);
    EXPECT_FALSE(f.tap);
  }
  // The button's release can still arrive after focus is lost. By then finger 0 is already up, and
  // the release must not bring it back.
  Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 100));
  tw.Step();
  EXPECT_TRUE(Input::fingers().empty()) << "the late release finds nothing to lift";
}

}  // namespace
