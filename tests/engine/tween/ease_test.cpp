/*
 * Checks the easing curves through Ease::Evaluate, first against a table of half-time values and
 * then by properties that hold for whole families of curves. The loops run over the enum by
 * number, so they lean on kEaseTypeCount and on the order of the EaseType values. Further tests
 * cover time outside 0 to 1, the symmetry between In and Out curves, and the optional overshoot,
 * amplitude and period.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

using namespace engine;

namespace {

// Holds just the half-time value, because the curves share their ends: 0 at time 0 and 1 at time
// 1.
struct EaseCase {
  EaseType type;
  float atHalf;
};

// Every ease at its two ends and at half time, computed by hand from each curve's formula.
const EaseCase kCases[] = {
    {EaseType::Linear, 0.5f},
    {EaseType::InSine, 0.2928932f},   {EaseType::OutSine, 0.7071068f},   {EaseType::InOutSine, 0.5f},
    {EaseType::InQuad, 0.25f},        {EaseType::OutQuad, 0.75f},        {EaseType::InOutQuad, 0.5f},
    {EaseType::InCubic, 0.125f},      {EaseType::OutCubic, 0.875f},      {EaseType::InOutCubic, 0.5f},
    {EaseType::InQuart, 0.0625f},     {EaseType::OutQuart, 0.9375f},     {EaseType::InOutQuart, 0.5f},
    {EaseType::InQuint, 0.03125f},    {EaseType::OutQuint, 0.96875f},    {EaseType::InOutQuint, 0.5f},
    {EaseType::InExpo, 0.03125f},     {EaseType::OutExpo, 0.96875f},     {EaseType::InOutExpo, 0.5f},
    {EaseType::InCirc, 0.1339746f},   {EaseType::OutCirc, 0.8660254f},   {EaseType::InOutCirc, 0.5f},
    // Back with overshoot s: (s+1)/8 - s/4 and its mirror.
    {EaseType::InBack, -0.0876975f},  {EaseType::OutBack, 1.0876975f},   {EaseType::InOutBack, 0.5f},
    // Elastic with amplitude 1, period 0.3: 2^-5 sin(-5π/6) below 0 and its mirror above 1.
    {EaseType::InElastic, -0.015625f}, {EaseType::OutElastic, 1.015625f}, {EaseType::InOutElastic, 0.5f},
    // Bounce: the second arc at half time, 7.5625 (0.5 - 1.5/2.75)^2 + 0.75.
    {EaseType::InBounce, 0.234375f},  {EaseType::OutBounce, 0.765625f},  {EaseType::InOutBounce, 0.5f},
};

}  // namespace

TEST(TweenEase, EveryEaseAtStartHalfAndEnd) {
  // Asserts rather than expects, so a table of the wrong length stops the test before the loop.
  ASSERT_EQ(std::size(kCases), static_cast<size_t>(kEaseTypeCount)) << "a new ease needs a row";
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(Ease::Name(c.type));
    EXPECT_NEAR(Ease::Evaluate(c.type, 0.f), 0.f, 1e-6f);
    // Looser than the checks at the ends, since the table's values are rounded to about seven
    // decimals.
    EXPECT_NEAR(Ease::Evaluate(c.type, 0.5f), c.atHalf, 1e-5f);
    EXPECT_NEAR(Ease::Evaluate(c.type, 1.f), 1.f, 1e-6f);
  }
}

TEST(TweenEase, TimeOutsideZeroToOneIsClamped) {
  for (int i = 0; i < kEaseTypeCount; ++i) {
    EaseType type = static_cast<EaseType>(i);
    SCOPED_TRACE(Ease::Name(type));
    EXPECT_EQ(Ease::Evaluate(type, -3.f), Ease::Evaluate(type, 0.f));
    EXPECT_EQ(Ease::Evaluate(type, 7.f), Ease::Evaluate(type, 1.f));
    // NaN compares false with everything, so a plain range check could let it through; it has to
    // count as time 0.
    EXPECT_EQ(Ease::Evaluate(type, std::nanf("")), Ease::Evaluate(type, 0.f));
  }
}

TEST(TweenEase, CurvesWithoutOvershootRiseSteadilyInsideZeroToOne) {
  for (int i = 0; i < kEaseTypeCount; ++i) {
    EaseType type = static_cast<EaseType>(i);
    // Skips the Back and Elastic curves, which leave 0 to 1 on purpose. This relies on their enum
    // values standing next to each other, from InBack to InOutElastic.
    if (type >= EaseType::InBack && type <= EaseType::InOutElastic) continue;
    SCOPED_TRACE(Ease::Name(type));
    // Bounce curves stay within 0 to 1 but fall back between arcs, so they keep the range checks
    // and skip the one for steady rise. The test for them assumes that they come last in the enum.
    const bool bounces = type >= EaseType::InBounce;
    float last = 0.f;
    for (int k = 1; k <= 200; ++k) {
      float v = Ease::Evaluate(type, static_cast<float>(k) / 200.f);
      EXPECT_GE(v, -1e-6f);
      EXPECT_LE(v, 1.f + 1e-6f);
      if (!bounces) {
        // The small slack absorbs float rounding where a curve is nearly flat and two neighbouring
        // samples can come out almost equal.
        EXPECT_GE(v, last - 1e-6f) << "at step " << k;
      }
      last = v;
    }
  }
}

// Running an Out curve backwards and upside down must give its In curve. For the quadratic pair at
// 0.3, In gives 0.09 and Out at 0.7 gives 0.91, and 1 - 0.91 is 0.09 again.
TEST(TweenEase, InAndOutMirrorEachOther) {
  const EaseType pairs[][2] = {{EaseType::InSine, EaseType::OutSine},     {EaseType::InQuad, EaseType::OutQuad},
                               {EaseType::InCubic, EaseType::OutCubic},   {EaseType::InQuart, EaseType::OutQuart},
                               {EaseType::InQuint, EaseType::OutQuint},   {EaseType::InExpo, EaseType::OutExpo},
                               {EaseType::InCirc, EaseType::OutCirc},     {EaseType::InBack, EaseType::OutBack},
                               {EaseType::InElastic, EaseType::OutElastic}, {EaseType::InBounce, EaseType::OutBounce}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(Ease::Name(pair[0]));
    for (float t : {0.1f, 0.3f, 0.45f, 0.8f})
      EXPECT_NEAR(Ease::Evaluate(pair[0], t), 1.f - Ease::Evaluate(pair[1], 1.f - t), 1e-5f);
  }
}

TEST(TweenEase, OvershootAmplitudeAndPeriodShapeTheCurves) {
  // No overshoot makes Back a plain cubic; a larger one dips further below 0.
  EXPECT_NEAR(Ease::Evaluate(EaseType::InBack, 0.5f, {0.f, 1.f, 0.f}), 0.125f, 1e-6f);
  // The braces hold overshoot, amplitude and period in that order. With overshoot 3 the curve is
  // at 4 · 0.027 - 3 · 0.09 = -0.162, against about -0.080 by default.
  EXPECT_LT(Ease::Evaluate(EaseType::InBack, 0.3f, {3.f, 1.f, 0.f}), Ease::Evaluate(EaseType::InBack, 0.3f));
  // A larger amplitude swings further past 1; an amplitude below 1 counts as 1.
  float peakDefault = 0.f, peakLarge = 0.f;
  // Samples the inside of the curve and keeps the highest value of each variant, since the peak's
  // place in time need not be known.
  for (int k = 1; k < 100; ++k) {
    float t = static_cast<float>(k) / 100.f;
    peakDefault = std::fmax(peakDefault, Ease::Evaluate(EaseType::OutElastic, t));
    peakLarge = std::fmax(peakLarge, Ease::Evaluate(EaseType::OutElastic, t, {1.70158f, 2.f, 0.f}));
  }
  EXPECT_GT(peakLarge, peakDefault + 0.1f);
  // Exact equality is meant: an amplitude of 0.2 is raised to 1 before the curve is computed, so
  // both calls work with the same numbers.
  EXPECT_EQ(Ease::Evaluate(EaseType::OutElastic, 0.37f, {1.70158f, 0.2f, 0.f}),
            Ease::Evaluate(EaseType::OutElastic, 0.37f));
  // The period changes where the waves fall.
  EXPECT_NEAR(Ease::Evaluate(EaseType::OutElastic, 0.3f), 0.875f, 1e-5f);
  // At time 0.3 the swing's size is 2^-3 = 0.125. Under the default period of 0.3 the sine stands
  // at -1 there, giving 0.875; doubling the period moves it to +1, giving 1.125.
  EXPECT_NEAR(Ease::Evaluate(EaseType::OutElastic, 0.3f, {1.70158f, 1.f, 0.6f}), 1.125f, 1e-5f);
}
