/*
 * Drives the input system through its test driver and pins down what a frame sees. Driver calls
 * queue up until a step runs the input phase, which updates the finger list and then fires the
 * events. A finger lives from its down frame through its up frame and is dropped on the step after
 * that, so tests look it up again after stepping. The last two tests work without the fixture,
 * covering a world with no input system and a system that outlives its world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// The members are declared in the order they depend on each other, so the driver is destroyed
// first and the world last.
class InputSystemTest : public ::testing::Test {
 protected:
  const Finger* F(int index) { return Input::GetFinger(index); }

  TestWorld tw;
  InputSystem input{tw.world()};
  InputDriver driver{input};
};

TEST_F(InputSystemTest, FingerFlagsLastOneFrameAndTheFingerIsDroppedAfterItsUpFrame) {
  driver.Press({100, 200});
  tw.Step();
  ASSERT_NE(F(0), nullptr);
  EXPECT_TRUE(F(0)->down);
  EXPECT_TRUE(F(0)->isPressed);
  EXPECT_FALSE(F(0)->up);
  EXPECT_EQ(F(0)->startScreenPosition, Vector2(100, 200));
  // On the down frame the previous position equals the current one, so a landing finger has no
  // delta.
  EXPECT_EQ(F(0)->lastScreenPosition, Vector2(100, 200));
  EXPECT_FLOAT_EQ(F(0)->age, 0.f);

  driver.Move({130, 240});
  tw.Step();
  EXPECT_FALSE(F(0)->down);
  EXPECT_EQ(F(0)->lastScreenPosition, Vector2(100, 200));
  EXPECT_EQ(F(0)->screenPosition, Vector2(130, 240));
  EXPECT_EQ(F(0)->screenDelta(), Vector2(30, 40));
  // Age starts at 0 on the down frame and grows by the frame time, 1/60 s for each step.
  EXPECT_NEAR(F(0)->age, 1.f / 60.f, 1e-5f);

  tw.Step();
  EXPECT_EQ(F(0)->screenDelta(), Vector2(0, 0)) << "a finger that did not move has no delta";

  driver.Release();
  tw.Step();
  ASSERT_NE(F(0), nullptr) << "a finger stays in the list on the frame it goes up";
  EXPECT_TRUE(F(0)->up);
  EXPECT_FALSE(F(0)->isPressed);
  // The swipe is measured from the start position, so it still reads (30, 40) after a frame
  // without movement, when screenDelta is zero.
  EXPECT_EQ(F(0)->swipeScreenDelta(), Vector2(30, 40));

  tw.Step();
  EXPECT_EQ(F(0), nullptr);
  EXPECT_TRUE(Input::fingers().empty());
}

TEST_F(InputSystemTest, TapNeedsAQuickReleaseNearWhereTheFingerWentDown) {
  struct Case {
    const char* name;
    int heldFrames;  // frames between the press frame and the release frame
    float drift;     // pixels moved before the release
    bool tap;
  };
  // The pairs bracket both limits: a hold of 12 frames still taps and one of 30 doesn't, and a
  // drift of 49 pixels taps where 51 doesn't.
  const Case cases[] = {
      {"same frame", 0, 0.f, true},
      {"next frame", 1, 0.f, true},
      {"a short hold", 12, 0.f, true},    // 13 frames of age: 0.217 s
      {"a long hold", 30, 0.f, false},    // 0.517 s
      {"a small drift", 3, 49.f, true},
      {"a swipe", 3, 51.f, false},
  };
  int index = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> taps;
    // Declared after taps, so it is destroyed before the vector that its listener writes to.
    Subscription sub = input.onFingerTap.Subscribe([&](const Finger& f) { taps.push_back(f.index); });
    driver.Press({500, 500}, index);
    // With zero held frames there is no step here, and the press and the release reach the system
    // in the same frame.
    if (c.heldFrames > 0) {
      tw.Step(c.heldFrames);
    }
    driver.Move({500 + c.drift, 500}, index);
    driver.Release(index);
    tw.Step();
    const Finger* f = F(index);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->up);
    EXPECT_EQ(f->tap, c.tap);
    // The event and the finger's tap flag must agree: one event on a tap, none otherwise.
    EXPECT_EQ(taps, c.tap ? std::vector<int>{index} : std::vector<int>{});
    tw.Step();
    EXPECT_EQ(F(index), nullptr);
    // Each case gets its own finger index, so no case depends on what the one before it left
    // behind.
    ++index;
  }
}

TEST_F(InputSystemTest, StartedOverGuiIsAnsweredByTheInstalledQueryWhereTheFingerWentDown) {
  driver.Press({50, 50}, 1);
  tw.Step();
  EXPECT_FALSE(F(1)->startedOverGui) << "no query installed: nothing is over UI";

  std::vector<Vector2> asked;
  Input::SetOverGuiQuery([&](Vector2 p) {
    asked.push_back(p);
    return p.x < 100.f;
  });
  driver.Press({40, 300}, 2);
  driver.Press({400, 300}, 3);
  tw.Step();
  EXPECT_TRUE(F(2)->startedOverGui);
  EXPECT_FALSE(F(3)->startedOverGui);
  EXPECT_FALSE(F(1)->startedOverGui) << "a finger already down is not asked again";

  // The two fingers swap places across the limit of x = 100, so asking again at the new positions
  // would turn both answers round.
  driver.Move({40, 300}, 3);
  driver.Move({400, 300}, 2);
  tw.Step();
  EXPECT_TRUE(F(2)->startedOverGui) << "the answer belongs to where the finger went down";
  EXPECT_FALSE(F(3)->startedOverGui);
  // One question for each press made after the query was installed, in order, and none for the
  // moves. The IsOverGui call below goes to the same query and would add a point, so the list is
  // compared first.
  EXPECT_EQ(asked, (std::vector<Vector2>{{40, 300}, {400, 300}}));
  EXPECT_TRUE(Input::IsOverGui({10, 10}));
}

TEST_F(InputSystemTest, EventsRunInPassesAndListenersInSubscriptionOrder) {
  std::vector<std::string> log;
  auto note = [&](const char* what) {
    return [&log, what](const Finger& f) { log.push_back(std::string(what) + std::to_string(f.index)); };
  };
  Subscription s1 = input.onFingerUpdate.Subscribe(note("update-a"));
  Subscription s2 = input.onFingerDown.Subscribe(note("down"));
  Subscription s3 = input.onFingerUpdate.Subscribe(note("update-b"));
  Subscription s4 = input.onFingerUp.Subscribe(note("up"));
  Subscription s5 = input.onFingerTap.Subscribe(note("tap"));

  driver.Press({10, 10}, 2);
  driver.Press({20, 20}, 1);
  tw.Step();
  // Finger 2 was pressed first, yet fingers are visited in index order. The down pass covers both
  // fingers before the first update, and for each finger the update listeners run in the order
  // they subscribed.
  EXPECT_EQ(log, (std::vector<std::string>{"down1", "down2", "update-a1", "update-b1", "update-a2", "update-b2"}));
  log.clear();

  driver.Release(1);
  tw.Step();
  // A finger going up still gets its update in that frame; the up event follows, and the tap comes
  // last.
  EXPECT_EQ(log, (std::vector<std::string>{"update-a1", "update-b1", "update-a2", "update-b2", "up1", "tap1"}));
  log.clear();

  s3.Reset();
  tw.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"update-a2"})) << "finger 1 is gone, the unsubscribed listener silent";
}

TEST_F(InputSystemTest, CallsBetweenFramesLandInTheNextFrameAndARepressWaitsAFrame) {
  driver.Press({10, 10});
  EXPECT_TRUE(Input::fingers().empty()) << "nothing happens before the input phase";
  // Releasing and pressing one index within a frame would need two fingers with the same number.
  // The first press and its release share this frame, and the press at (90, 90) is held back for
  // the next one.
  driver.Release();
  driver.Press({90, 90});
  tw.Step();
  ASSERT_NE(F(0), nullptr);
  EXPECT_TRUE(F(0)->down && F(0)->up) << "press and release in one frame";
  EXPECT_EQ(F(0)->screenPosition, Vector2(10, 10));
  tw.Step();
  ASSERT_NE(F(0), nullptr);
  EXPECT_TRUE(F(0)->down);
  EXPECT_FALSE(F(0)->up);
  EXPECT_EQ(F(0)->startScreenPosition, Vector2(90, 90));
}

TEST_F(InputSystemTest, DriverTapPressesThenReleasesOnTheNextFrame) {
  driver.Tap({300, 400});
  tw.Step();
  ASSERT_NE(F(0), nullptr);
  EXPECT_TRUE(F(0)->down);
  EXPECT_FALSE(F(0)->up);
  EXPECT_EQ(Input::mousePosition(), Vector2(300, 400));
  // The release waits for this second step, so a single step after Tap leaves the finger still
  // pressed.
  tw.Step();
  EXPECT_TRUE(F(0)->up);
  EXPECT_TRUE(F(0)->tap);
}

TEST_F(InputSystemTest, BackKeysAndWheelHoldForOneFrame) {
  driver.PressBack();
  driver.PressKey(Key::Backspace);
  driver.PressKey(Key::F12);
  driver.Wheel(1.5f);
  // Notches queued for the same frame add up: 1.5 - 0.5 = 1.
  driver.Wheel(-0.5f);
  tw.Step();
  EXPECT_TRUE(Input::backKeyDown());
  EXPECT_TRUE(Input::GetKeyDown(Key::Backspace));
  EXPECT_TRUE(Input::GetKeyDown(Key::F12));
  EXPECT_FALSE(Input::GetKeyDown(Key::Return));
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape)) << "the phone's back button is not the Esc key";
  EXPECT_FLOAT_EQ(Input::scrollDelta(), 1.f);
  tw.Step();
  EXPECT_FALSE(Input::backKeyDown());
  EXPECT_FALSE(Input::GetKeyDown(Key::Backspace));
  EXPECT_FLOAT_EQ(Input::scrollDelta(), 0.f);

  driver.PressKey(Key::Escape);
  tw.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  // The relation runs one way: Esc also counts as back, while the back button does not count as
  // Esc.
  EXPECT_TRUE(Input::backKeyDown());
}

TEST_F(InputSystemTest, TypedTextIsTakenOnceAndForgottenAtTheNextFrame) {
  driver.TypeText("h");
  // Text queued for one frame is joined in order, and taking it empties the buffer, so a second
  // reader gets nothing.
  driver.TypeText("\xC3\xA9");
  tw.Step();
  EXPECT_EQ(Input::TakeTypedText(), "h\xC3\xA9");
  EXPECT_EQ(Input::TakeTypedText(), "");

  driver.TypeText("lost");
  tw.Step();
  driver.TypeText("kept");
  tw.Step();
  EXPECT_EQ(Input::TakeTypedText(), "kept") << "text nobody took is not carried into later frames";
}

TEST_F(InputSystemTest, NextFrameSplitsQueuedCalls) {
  // Without the splits the press, move and release would all land in one frame. Each NextFrame
  // pushes the calls after it one step later, so three steps are needed to play them all.
  driver.Press({1, 1}, 1);
  driver.NextFrame();
  driver.Move({5, 1}, 1);
  driver.NextFrame();
  driver.Release(1);
  tw.Step();
  EXPECT_EQ(F(1)->screenPosition, Vector2(1, 1));
  tw.Step();
  EXPECT_EQ(F(1)->screenPosition, Vector2(5, 1));
  EXPECT_FALSE(F(1)->up);
  tw.Step();
  EXPECT_TRUE(F(1)->up);
}

TEST(InputFacadeTest, AnswersNeutralValuesWithoutAnInputSystem) {
  TestWorld tw;
  EXPECT_TRUE(Input::fingers().empty());
  EXPECT_EQ(Input::GetFinger(0), nullptr);
  EXPECT_FALSE(Input::backKeyDown());
  EXPECT_EQ(Input::TakeTypedText(), "");
  // With no input system to hold the query it is dropped with a warning, and IsOverGui stays false
  // although the query would have said true.
  Input::SetOverGuiQuery([](Vector2) { return true; });
  EXPECT_TRUE(tw.Logged(LogType::Warning, "no input system"));
  EXPECT_FALSE(Input::IsOverGui({0, 0}));
}

TEST(InputFacadeTest, AnInputSystemOutlivingItsWorldLeavesNothingBehind) {
  auto tw = std::make_unique<TestWorld>();
  auto input = std::make_unique<InputSystem>(tw->world());
  // The world goes first on purpose, the reverse of the fixture's order. The system's destructor
  // must cope with that and still clear the current instance.
  tw.reset();
  input.reset();
  EXPECT_EQ(InputSystem::Current(), nullptr);
}

}  // namespace
