/*
 * Runs the transform tweens on a box under an offset parent and checks positions, scales and
 * angles at chosen frames. Most moves are linear, so values part of the way can be worked out by
 * hand; where the default ease is used, just the end is compared. Punches and shakes are sampled
 * every frame for their bounds and for their return to the start. The Oscillation and ShakePath
 * tests check the offset maths behind such motion directly, without a world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/oscillation.h"
#include "engine/tween/transform_tweens.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class TweenTransformTest : public ::testing::Test {
 protected:
  // Puts the parent at x = 100, so the box's world and local positions differ and a tween that
  // mixes up the two spaces fails. The test world is a member and so already exists when these
  // objects are created.
  void SetUp() override {
    parent = GameObject::Create("Parent")->transform();
    parent->SetLocalPosition({100.f, 0.f, 0.f});
    box = GameObject::Create("Box", parent)->transform();
  }

  TestWorld tw;
  Transform* parent = nullptr;
  Transform* box = nullptr;
};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST_F(TweenTransformTest, MovesInWorldAndLocalSpace) {
  // The box starts at world (100, 0), so half way is (105, 10), which is (5, 10) once the parent's
  // 100 is taken off.
  DOMove(box, Vector3{110.f, 20.f, 0.f}, 1.f).SetEase(EaseType::Linear);
  tw.Step(30);
  ExpectNear(box->position(), {105.f, 10.f, 0.f});
  ExpectNear(box->localPosition(), {5.f, 10.f, 0.f});
  tw.Step(30);
  ExpectNear(box->localPosition(), {10.f, 20.f, 0.f});

  DOLocalMove(box, Vector3{0.f, 0.f, 0.f}, 0.5f);
  // Both tweens run at once: the box goes to its parent's origin while the parent goes to the
  // world's, so together they end at zero.
  DOMoveX(parent, 0.f, 0.5f);
  tw.Step(30);
  ExpectNear(box->position(), {0.f, 0.f, 0.f});

  // One axis alone leaves the others where they are.
  box->SetLocalPosition({1.f, 2.f, 3.f});
  DOLocalMoveX(box, 7.f, 0.5f);
  // Runs alongside the x tween on the same position. Each has to write its own axis and leave the
  // other alone, or the last writer would undo its neighbour.
  DOLocalMoveY(box, -4.f, 0.5f);
  DOMoveY(parent, 50.f, 0.5f);
  tw.Step(30);
  ExpectNear(box->localPosition(), {7.f, -4.f, 3.f});
  ExpectNear(parent->position(), {0.f, 50.f, 0.f});
}

TEST_F(TweenTransformTest, RelativeAndSpeedBasedMoves) {
  box->SetLocalPosition({3.f, 4.f, 0.f});
  // Relative makes (3, 4) an offset from the start instead of a target. Taken as a target it would
  // be where the box already stands.
  DOLocalMove(box, Vector3{3.f, 4.f, 0.f}, 1.f).SetRelative();
  tw.Step(60);
  ExpectNear(box->localPosition(), {6.f, 8.f, 0.f});

  // 10 units at 20 units per second: half a second.
  Tween t = DOLocalMove(box, Vector3{6.f, 18.f, 0.f}, 20.f).SetSpeedBased().SetEase(EaseType::Linear);
  // A quarter second at 20 units per second covers 5 units, from y 8 to 13.
  tw.Step(15);
  ExpectNear(box->localPosition(), {6.f, 13.f, 0.f});
  tw.Step(15);
  ExpectNear(box->localPosition(), {6.f, 18.f, 0.f});
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTransformTest, ScalesUniformlyOrPerAxis) {
  DOScale(box, 0.f, 0.5f);
  tw.Step(30);
  EXPECT_EQ(box->localScale(), Vector3::zero());
  DOScale(box, Vector3{-1.f, 2.f, 1.f}, 0.5f);
  tw.Step(30);
  EXPECT_EQ(box->localScale(), (Vector3{-1.f, 2.f, 1.f}));
}

TEST_F(TweenTransformTest, RotationsTakeTheShortWayUnlessAskedNotTo) {
  struct Case {
    float start;
    float end;
    RotateMode mode;
    float midway;  // local z half way, linear
  };
  // The midway angles are compared unwrapped, so they show which way the turn went. From 350 to 10
  // the short way is +20, passing 360 half way; from 0 to 270 it is -90, passing -45, while
  // FastBeyond360 keeps the full +270 and passes 135.
  const Case cases[] = {
      {350.f, 10.f, RotateMode::Fast, 360.f},            // through 0, not through 180
      {10.f, 350.f, RotateMode::Fast, 0.f},
      {0.f, -60.f, RotateMode::Fast, -30.f},
      {0.f, 270.f, RotateMode::Fast, -45.f},
      {0.f, 270.f, RotateMode::FastBeyond360, 135.f},
      {0.f, 720.f, RotateMode::FastBeyond360, 360.f},    // two whole turns
  };
  for (const Case& c : cases) {
    // Packs both angles into one number to tell the cases apart in a failure: 350010 means from
    // 350 to 10.
    SCOPED_TRACE(c.start * 1000 + c.end);
    box->SetLocalEulerAngles({0.f, 0.f, c.start});
    DOLocalRotate(box, c.end, 1.f, c.mode).SetEase(EaseType::Linear);
    tw.Step(30);
    EXPECT_NEAR(box->localEulerAngles().z, c.midway, 1e-2f);
    tw.Step(30);
    // Wrapped on both sides, because a turn from 350 to 10 may finish at 370, which is the same
    // direction.
    EXPECT_NEAR(Mathf::Repeat360(box->localEulerAngles().z), Mathf::Repeat360(c.end), 1e-2f);
  }
  // World rotation under a turned parent; the vector form takes z.
  parent->SetLocalEulerAngles({0.f, 0.f, 90.f});
  box->SetLocalEulerAngles({0.f, 0.f, 0.f});
  // The target is a world angle. Under a parent turned by 90 the box needs a local angle of 90 to
  // face 180.
  DORotate(box, Vector3{0.f, 0.f, 180.f}, 0.5f);
  tw.Step(30);
  EXPECT_NEAR(box->eulerAngles().z, 180.f, 1e-2f);
  EXPECT_NEAR(Mathf::Repeat360(box->localEulerAngles().z), 90.f, 1e-2f);
  DOLocalRotate(box, 30.f, 0.5f).SetRelative();
  tw.Step(30);
  EXPECT_NEAR(Mathf::Repeat360(box->localEulerAngles().z), 120.f, 1e-2f);
}

TEST_F(TweenTransformTest, PunchesSwingAndSettleWhereTheyBegan) {
  box->SetLocalPosition({1.f, 1.f, 0.f});
  box->SetLocalEulerAngles({0.f, 0.f, 45.f});
  // The last two arguments are the vibrato and the elasticity. The elasticity decides whether the
  // swing may cross the start: 1 here, 0 for the rotation below.
  DOPunchPosition(box, Vector3{0.f, 2.f, 0.f}, 1.f, 5, 1.f).SetEase(EaseType::Linear);
  DOPunchRotation(box, Vector3{0.f, 0.f, 20.f}, 1.f, 5, 0.f).SetEase(EaseType::Linear);
  DOPunchScale(box, Vector3{0.5f, 0.5f, 0.f}, 1.f);
  // The extremes begin at the resting values, so they record how far each swing leaves the start
  // on either side.
  float highest = 1.f, lowest = 1.f, lowestAngle = 45.f, highestAngle = 45.f;
  for (int i = 0; i < 60; ++i) {
    tw.Step();
    highest = std::fmax(highest, box->localPosition().y);
    lowest = std::fmin(lowest, box->localPosition().y);
    highestAngle = std::fmax(highestAngle, box->localEulerAngles().z);
    lowestAngle = std::fmin(lowestAngle, box->localEulerAngles().z);
  }
  EXPECT_GT(highest, 2.5f) << "the first swing goes nearly the whole punch";
  // Below 0 means more than one unit under the start at y = 1.
  EXPECT_LT(lowest, 0.f) << "elasticity 1 swings past the start";
  EXPECT_GT(highestAngle, 60.f);
  EXPECT_GE(lowestAngle, 45.f - 1e-3f) << "elasticity 0 never passes the start";
  ExpectNear(box->localPosition(), {1.f, 1.f, 0.f});
  EXPECT_NEAR(box->localEulerAngles().z, 45.f, 1e-3f);
  ExpectNear(box->localScale(), Vector3::one());
}

TEST_F(TweenTransformTest, ShakesStayWithinTheirStrengthAndEndAtTheStart) {
  box->SetLocalPosition({5.f, 5.f, 0.f});
  DOShakePosition(box, 1.f, 0.5f, 20, 90.f, false, false);
  DOShakeRotation(box, 1.f, 15.f);
  DOShakeScale(box, 1.f, Vector3{0.2f, 0.1f, 0.f});
  bool moved = false;
  for (int i = 0; i < 60; ++i) {
    tw.Step();
    Vector3 p = box->localPosition();
    // The strength bounds each axis by itself, so x and y are checked separately.
    EXPECT_LE(std::fabs(p.x - 5.f), 0.5f + 1e-4f);
    EXPECT_LE(std::fabs(p.y - 5.f), 0.5f + 1e-4f);
    EXPECT_EQ(p.z, 0.f);
    EXPECT_LE(std::fabs(box->localEulerAngles().z), 15.f + 1e-3f);
    EXPECT_LE(std::fabs(box->localScale().y - 1.f), 0.1f + 1e-4f);
    EXPECT_EQ(box->localScale().z, 1.f);
    // A box that never moved would pass all the bounds above; this remembers whether the shake did
    // anything.
    moved = moved || std::fabs(p.x - 5.f) > 0.1f;
  }
  EXPECT_TRUE(moved);
  ExpectNear(box->localPosition(), {5.f, 5.f, 0.f});
  EXPECT_NEAR(box->localEulerAngles().z, 0.f, 1e-3f);
  ExpectNear(box->localScale(), Vector3::one());
}

TEST_F(TweenTransformTest, ShakesAreTheSameForTheSameSeedAndSteps) {
  auto run = [this](int seed) {
    // The random directions come from the shared generator, so seeding it right before the shake
    // makes a run repeatable.
    Random::InitState(seed);
    box->SetLocalPosition({0.f, 0.f, 0.f});
    DOShakePosition(box, 0.5f, 1.f, 10, 90.f, true).SetLoops(2, LoopType::Yoyo);
    std::vector<Vector3> samples;
    // Two loops of 0.5 s fill these 60 frames, so the tween is over before the next run puts the
    // box back.
    for (int i = 0; i < 60; ++i) {
      tw.Step();
      samples.push_back(box->localPosition());
    }
    return samples;
  };
  std::vector<Vector3> first = run(42);
  EXPECT_EQ(run(42), first);
  EXPECT_NE(run(43), first);
  for (Vector3 p : first) EXPECT_EQ(p.x, std::round(p.x)) << "snapping keeps whole units";
}

TEST_F(TweenTransformTest, JumpsArcOverTheWayAndLandOnTheEnd) {
  box->SetLocalPosition({0.f, 0.f, 0.f});  // world (100, 0)
  // Two jumps, 3 high, over one second. Each takes half a second, so frame 15 is the top of the
  // first with a quarter of the 20 units covered: x = 105, y = 3.
  DOJump(box, Vector3{120.f, 0.f, 0.f}, 3.f, 2, 1.f).SetEase(EaseType::Linear);
  tw.Step(15);  // the top of the first jump
  ExpectNear(box->position(), {105.f, 3.f, 0.f});
  tw.Step(15);  // landing between the jumps
  ExpectNear(box->position(), {110.f, 0.f, 0.f});
  tw.Step(30);
  ExpectNear(box->position(), {120.f, 0.f, 0.f});
}

TEST(TweenOscillation, OffsetsAreZeroAtBothEnds) {
  for (int vibrato : {1, 5, 10}) {
    ExpectNear(Oscillation::Punch({1.f, 2.f, 3.f}, 0.f, vibrato, 1.f), {});
    ExpectNear(Oscillation::Punch({1.f, 2.f, 3.f}, 1.f, vibrato, 1.f), {}, 1e-5f);
    EXPECT_EQ(Oscillation::Jump(2.f, vibrato, 0.f), 0.f);
    EXPECT_EQ(Oscillation::Jump(2.f, vibrato, 1.f), 0.f);
  }
  Random::InitState(7);
  ShakePath path = ShakePath::Make({1.f, 1.f, 0.f}, 8, 45.f, true);
  ASSERT_EQ(path.points.size(), 8u);
  ExpectNear(path.Evaluate(0.f), {});
  ExpectNear(path.Evaluate(1.f), {});
  // Eight points between a zero start and a zero end make nine equal stretches of time, so the
  // first point is reached at 1/9.
  ExpectNear(path.Evaluate(1.f / 9.f), path.points[0], 1e-5f);
  EXPECT_NEAR(path.points[0].magnitude(), 1.f, 1e-5f);
  EXPECT_NEAR(path.points[7].magnitude(), 1.f / 8.f, 1e-5f) << "fading out";
}

TEST(TweenOscillation, EachShakeTurnsRoughlyBack) {
  Random::InitState(3);
  ShakePath path = ShakePath::Make({1.f, 1.f, 0.f}, 20, 30.f, false);
  for (size_t i = 1; i < path.points.size(); ++i) {
    Vector3 a = path.points[i - 1], b = path.points[i];
    float cosine = (a.x * b.x + a.y * b.y) / (a.magnitude() * b.magnitude());
    // Straight back is a turn of 180 degrees, with cosine -1. Allowing 30 degrees either way
    // leaves at least 150, so the cosine may be at most about -0.866. Dividing by both lengths
    // takes the strength out of the comparison.
    EXPECT_LE(cosine, std::cos(150.f * Mathf::Deg2Rad) + 1e-4f) << "within 30 degrees of straight back";
  }
}

TEST_F(TweenTransformTest, NullTransformsAreReported) {
  // A null transform still gives back a tween that can be queried, one that is not active, and the
  // mistake shows up as a logged error.
  EXPECT_FALSE(DOMove(nullptr, Vector3{}, 1.f).IsActive());
  EXPECT_FALSE(DOShakeRotation(nullptr, 1.f).IsActive());
  EXPECT_TRUE(tw.Logged(LogType::Error, "null transform"));
}
