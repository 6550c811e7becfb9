/*
 * Checks the gesture maths on lists of fingers and the filter that decides which fingers a gesture
 * gets to see. Some tests build fingers by hand, which fixes the previous and current positions
 * exactly; others press and move them through the input driver, so those positions come from real
 * frames. With no fingers the same functions fall back to the mouse wheel and pointer, or to a
 * neutral value: ratio 1 and delta zero. The filter tests share one world and read the current
 * fingers anew at each call, so a changed filter setting shows without another frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/finger_filter.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/input/selectable_2d.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Builds a held finger that went from one position to the other within a single frame. The start
// position equals the previous one, as if it had landed on the frame before.
Finger Moved(int index, Vector2 last, Vector2 now) {
  Finger f;
  f.index = index;
  f.lastScreenPosition = last;
  f.screenPosition = now;
  f.startScreenPosition = last;
  f.isPressed = true;
  return f;
}

TEST(GesturesTest, PinchRatioComparesTheSpreadNowWithTheSpreadAtThePreviousFrame) {
  TestWorld tw;
  struct Case {
    const char* name;
    std::vector<Finger> fingers;
    float ratio;
  };
  // A ratio is the spread now divided by the spread before. "Apart" goes from 200 to 400 pixels
  // between the fingers, so 2; "three apart" triples each coordinate, so 3. Where there is no
  // earlier spread to divide by, with one finger, none, or two on the same point, the answer is 1,
  // which leaves a zoom unchanged.
  const Case cases[] = {
      {"apart", {Moved(1, {400, 500}, {300, 500}), Moved(2, {600, 500}, {700, 500})}, 2.f},
      {"together", {Moved(1, {300, 500}, {400, 500}), Moved(2, {700, 500}, {600, 500})}, 0.5f},
      {"moving as one", {Moved(1, {300, 500}, {350, 520}), Moved(2, {700, 500}, {750, 520})}, 1.f},
      {"one finger", {Moved(1, {300, 500}, {900, 500})}, 1.f},
      {"no spread before", {Moved(1, {500, 500}, {400, 500}), Moved(2, {500, 500}, {600, 500})}, 1.f},
      {"three apart", {Moved(1, {0, 10}, {0, 30}), Moved(2, {10, 0}, {30, 0}), Moved(3, {-10, 0}, {-30, 0})}, 3.f},
      {"none", {}, 1.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(Gestures::PinchRatio(c.fingers), c.ratio, 1e-4f);
  }
}

TEST(GesturesTest, TwoDriverFingersMovingApartPinchOutward) {
  TestWorld tw;
  InputSystem input(tw.world());
  InputDriver driver(input);
  driver.Press({500, 900}, 1);
  driver.Press({580, 900}, 2);
  tw.Step();
  driver.Move({450, 880}, 1);
  driver.Move({630, 920}, 2);
  tw.Step();
  float ratio = Gestures::PinchRatio(Input::fingers(), 0.f);
  EXPECT_GT(ratio, 1.f);
  // The fingers start 80 pixels apart and end 180 across and 40 up from each other, about 184.4
  // pixels, so the ratio is about 2.3. Their moves are opposite, (-50, -20) and (50, 20), which
  // keeps the centre at (540, 900) on both frames.
  EXPECT_NEAR(ratio, std::hypot(180.f, 40.f) / 80.f, 1e-4f);
  EXPECT_EQ(Gestures::ScreenCenter(Input::fingers()), Vector2(540, 900));
  EXPECT_EQ(Gestures::LastScreenCenter(Input::fingers()), Vector2(540, 900));
}

TEST(GesturesTest, TheWheelZoomsAboutThePointerUnlessThePointerIsOverUi) {
  TestWorld tw;
  InputSystem input(tw.world());
  InputDriver driver(input);
  driver.Hover({700, 300});
  driver.Wheel(2.f);
  tw.Step();
  // Notches multiply rather than add: two at a sensitivity of 0.1 give 1.1 × 1.1 = 1.21, not 1.2.
  // A sensitivity of 0 switches the wheel off.
  EXPECT_NEAR(Gestures::PinchRatio({}, 0.1f), 1.21f, 1e-5f);
  EXPECT_NEAR(Gestures::PinchRatio({}, 0.f), 1.f, 1e-6f);
  EXPECT_EQ(Gestures::ScreenCenter({}), Vector2(700, 300));

  driver.Wheel(-1.f);
  tw.Step();
  EXPECT_LT(Gestures::PinchRatio({}), 1.f) << "turning the wheel toward the user zooms out";

  // The pointer still hovers at (700, 300), below the limit of 400, so it now counts as over UI
  // and three notches zoom nothing.
  input.SetOverGuiQuery([](Vector2 p) { return p.y < 400.f; });
  driver.Wheel(3.f);
  tw.Step();
  EXPECT_FLOAT_EQ(Gestures::PinchRatio({}), 1.f);
}

TEST(GesturesTest, ScreenDeltaAveragesFingerMovesSoALandingFingerDoesNotJump) {
  // Finger 1 moved (10, 20) and finger 2 not at all, so the average is (5, 10).
  std::vector<Finger> fingers{Moved(1, {100, 100}, {110, 120}), Moved(2, {900, 900}, {900, 900})};
  EXPECT_EQ(Gestures::ScreenDelta(fingers), Vector2(5, 10));
  EXPECT_EQ(Gestures::ScreenDelta({}), Vector2(0, 0));
}

TEST(GesturesTest, TwistIsTheTurnAboutTheCentreCounterClockwisePositive) {
  // Both fingers go a quarter of the way round the origin, which is their centre before and after.
  // A single finger is its own centre and so has no angle to turn by.
  std::vector<Finger> quarter{Moved(1, {100, 0}, {0, 100}), Moved(2, {-100, 0}, {0, -100})};
  EXPECT_NEAR(Gestures::TwistDegrees(quarter), 90.f, 1e-3f);
  std::vector<Finger> back{Moved(1, {0, 100}, {100, 0}), Moved(2, {0, -100}, {-100, 0})};
  EXPECT_NEAR(Gestures::TwistDegrees(back), -90.f, 1e-3f);
  EXPECT_FLOAT_EQ(Gestures::TwistDegrees({Moved(1, {0, 0}, {5, 5})}), 0.f);
}

TEST(GesturesTest, DampenFactor) {
  struct Case {
    float dampening, dt, factor;
  };
  // A negative dampening applies the whole change at once, whatever the frame time, and zero
  // applies none. Otherwise the factor is 1 - e^(-dampening × dt): 10 over 0.1 s gives 1 - e^(-1),
  // about 0.632, and a frame of no length gives 0.
  const Case cases[] = {
      {-1.f, 0.016f, 1.f},
      {-0.001f, 10.f, 1.f},
      {0.f, 0.016f, 0.f},
      {10.f, 0.1f, 1.f - std::exp(-1.f)},
      {5.f, 0.f, 0.f},
  };
  for (const auto& c : cases) EXPECT_NEAR(Gestures::DampenFactor(c.dampening, c.dt), c.factor, 1e-6f) << c.dampening;
}

class FingerFilterTest : public ::testing::Test {
 protected:
  // Asks the filter afresh on each call and keeps the order in which it returns the fingers.
  std::vector<int> Indices(FingerFilter& filter) {
    std::vector<int> out;
    for (const auto& f : filter.GetFingers()) out.push_back(f.index);
    return out;
  }

  TestWorld tw;
  InputSystem input{tw.world()};
  InputDriver driver{input};
};

TEST_F(FingerFilterTest, IgnoresFingersThatStartedOverUiByDefault) {
  input.SetOverGuiQuery([](Vector2 p) { return p.x < 100.f; });
  driver.Press({50, 50}, 1);
  driver.Press({500, 50}, 2);
  tw.Step();
  FingerFilter filter;
  EXPECT_EQ(Indices(filter), std::vector<int>{2});
  filter.ignoreStartedOverGui = false;
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Indices(filter), (std::vector<int>{1, 2}));
}

TEST_F(FingerFilterTest, UpFingersAndRequiredCount) {
  driver.Press({500, 50}, 1);
  driver.Press({600, 50}, 2);
  tw.Step();
  driver.Release(2);
  tw.Step();
  FingerFilter filter;
  // Finger 2 is on its up frame here and still listed, which is the one frame where
  // ignoreUpFingers makes a difference.
  EXPECT_EQ(Indices(filter), (std::vector<int>{1, 2}));
  filter.ignoreUpFingers = true;
  EXPECT_EQ(Indices(filter), std::vector<int>{1});
  // The count is compared after up fingers are removed: one finger is left where two are required,
  // so none are returned.
  filter.requiredFingerCount = 2;
  EXPECT_TRUE(Indices(filter).empty());
  filter.ignoreUpFingers = false;
  EXPECT_EQ(Indices(filter), (std::vector<int>{1, 2}));
}

TEST_F(FingerFilterTest, ManualFingersAreForgottenOnceTheyLeaveTheScreen) {
  driver.Press({500, 50}, 1);
  driver.Press({600, 50}, 2);
  tw.Step();
  FingerFilter filter;
  filter.mode = FingerFilter::Mode::ManualFingers;
  EXPECT_TRUE(Indices(filter).empty());
  filter.AddFinger(*Input::GetFinger(2));
  // Adding the same finger twice must not list it twice.
  filter.AddFinger(*Input::GetFinger(2));
  EXPECT_EQ(Indices(filter), std::vector<int>{2});

  driver.Release(2);
  // One step for the up frame and one to drop the finger. The filter isn't asked in between, so it
  // must tell the old finger 2 from the new one without having watched it leave.
  tw.Step(2);
  driver.Press({700, 50}, 2);
  tw.Step();
  EXPECT_TRUE(Indices(filter).empty()) << "a new finger with a reused index was never added";

  filter.AddFinger(*Input::GetFinger(1));
  filter.RemoveFinger(*Input::GetFinger(1));
  EXPECT_TRUE(Indices(filter).empty());
  filter.AddFinger(*Input::GetFinger(1));
  filter.RemoveAllFingers();
  EXPECT_TRUE(Indices(filter).empty());
}

TEST_F(FingerFilterTest, ARequiredSelectableLetsFingersThroughOnlyWhileSelected) {
  GameObject* doll = GameObject::Create("Doll");
  auto* selectable = doll->AddComponent<Selectable2D>();
  FingerFilter filter;
  filter.UseSelectableOf(*doll);
  EXPECT_EQ(filter.requiredSelectable(), selectable);
  driver.Press({500, 50}, 1);
  tw.Step();
  EXPECT_TRUE(Indices(filter).empty());
  selectable->Select();
  EXPECT_EQ(Indices(filter), std::vector<int>{1});

  FingerFilter plain;
  plain.UseSelectableOf(*GameObject::Create("Plain"));
  EXPECT_EQ(plain.requiredSelectable(), nullptr);
  EXPECT_EQ(Indices(plain), std::vector<int>{1}) << "an object without a selectable requires none";

  Destroy(doll);
  // Destruction takes effect with the step. A selectable that was required and is gone differs
  // from none being required: the first blocks fingers, the second lets them pass.
  tw.Step();
  EXPECT_TRUE(Indices(filter).empty()) << "a required selectable that is gone lets nothing through";
}

}  // namespace
