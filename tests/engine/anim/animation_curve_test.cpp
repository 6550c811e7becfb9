/*
 * Tests AnimationCurve by itself: the value between, before and after its keys, the order in which
 * keys are kept, and the tangents it works out on request. In each span the left key chooses how
 * to interpolate, and outside the keys the nearest one holds its value.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_curve.h"

using namespace engine;

namespace {

// Smooth spans are cubic Hermite curves. With flat tangents a quarter of the way gives 3/16 - 2/64
// = 0.15625; an out-tangent of 2 adds 2 * 0.140625, which makes 0.4375.
TEST(AnimationCurveTest, InterpolationModesBetweenTwoKeys) {
  struct Case {
    const char* what;
    Keyframe a;
    Keyframe b;
    float time;
    float expected;
  };
  const Case cases[] = {
      {"linear middle", {0, 0}, {2, 10}, 1.f, 5.f},
      {"linear quarter", {0, 0}, {2, 10}, 0.5f, 2.5f},
      {"stepped holds the left key", {0, 3, 0, 0, KeyInterpolation::Stepped}, {1, 7}, 0.999f, 3.f},
      {"stepped takes the right key at its time", {0, 3, 0, 0, KeyInterpolation::Stepped}, {1, 7}, 1.f, 7.f},
      {"smooth flat tangents: symmetric middle", {0, 0, 0, 0, KeyInterpolation::Smooth}, {1, 1}, 0.5f, 0.5f},
      {"smooth flat tangents: eased quarter", {0, 0, 0, 0, KeyInterpolation::Smooth}, {1, 1}, 0.25f, 0.15625f},
      {"smooth steep out-tangent", {0, 0, 0, 2, KeyInterpolation::Smooth}, {1, 1}, 0.25f, 0.4375f},
      // Tangents are per second: over a 2 s span the same slope bends twice as far.
      {"smooth tangent scales with the span", {0, 0, 0, 1, KeyInterpolation::Smooth}, {2, 0}, 1.f, 0.25f},
      {"smooth tangent over one second", {0, 0, 0, 1, KeyInterpolation::Smooth}, {1, 0}, 0.5f, 0.125f},
      {"before the first key", {1, 4}, {2, 8}, 0.f, 4.f},
      {"after the last key", {1, 4}, {2, 8}, 5.f, 8.f},
  };
  for (const Case& c : cases) {
    AnimationCurve curve({c.a, c.b});
    EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
  }
}

TEST(AnimationCurveTest, KeysStaySortedAndSameTimeReplaces) {
  AnimationCurve curve;
  // A curve without keys gives 0 rather than failing.
  EXPECT_EQ(curve.Evaluate(3.f), 0.f);
  curve.AddKey({2, 20});
  curve.AddKey({0, 0});
  curve.AddKey({1, 5});
  // A second key at 1 s takes the place of the first, so the value is 10 and 1.5 s lies midway
  // between 10 and 20.
  curve.AddKey({1, 10});
  ASSERT_EQ(curve.keys().size(), 3u);
  EXPECT_EQ(curve.keys()[0].time, 0.f);
  EXPECT_EQ(curve.keys()[1].value, 10.f);
  EXPECT_EQ(curve.keys()[2].time, 2.f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 15.f);
  EXPECT_EQ(curve.lastTime(), 2.f);
}

TEST(AnimationCurveTest, AutoTangentsFollowNeighboursAndStayFlatAtTheEnds) {
  AnimationCurve curve({{0, 0, 9, 9, KeyInterpolation::Smooth}, {1, 1, 0, 0, KeyInterpolation::Smooth}, {2, 4}});
  // The middle key gets (4 - 0) / (2 - 0) = 2 on both sides. The end keys become flat, which also
  // overwrites the 9 given to the first.
  for (int i = 0; i < 3; ++i) curve.SetAutoTangents(i);
  EXPECT_EQ(curve.keys()[0].outTangent, 0.f);
  EXPECT_EQ(curve.keys()[1].inTangent, 2.f);
  EXPECT_EQ(curve.keys()[1].outTangent, 2.f);
  EXPECT_EQ(curve.keys()[2].inTangent, 0.f);
  // Passes through every key and rises monotonically between them.
  float last = -1.f;
  // A step of 0.125 is exact in binary, so the loop hits the keys at 0, 1 and 2 precisely.
  for (float t = 0.f; t <= 2.f; t += 0.125f) {
    float v = curve.Evaluate(t);
    EXPECT_GE(v, last) << t;
    last = v;
  }
  EXPECT_FLOAT_EQ(curve.Evaluate(1.f), 1.f);
}

}  // namespace
