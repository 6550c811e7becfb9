/*
 * Checks the engine's random generator against a small reference written in this file. A test
 * usually seeds both with the same number, calls the function under test, steps the reference by
 * as many outputs as the call should use, and compares. A final NextUInt compared with the
 * reference shows that the two are still in step, so a call that used too many or too few outputs
 * is caught. Random's state is static and shared by all tests, so each one seeds it before
 * drawing.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Random;

// Written straight from the seeding and stepping rule, independently of the engine's code.
struct ReferenceXorshift {
  // The words form a sliding window from x, the oldest, to w, the newest, which is also the last
  // output.
  uint32_t x, y, z, w;
  explicit ReferenceXorshift(int seed) {
    // A negative seed wraps modulo 2^32: -7 becomes 4294967289. The products below wrap in the
    // same way. If x is 0 then y is 1, so the state can't be all zero, from which only zeros would
    // follow.
    x = static_cast<uint32_t>(seed);
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
  }
  uint32_t Next() {
    // The oldest word is mixed into t before the window moves on; shifting first would lose it.
    uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  }
};

TEST(RandomTest, FirstOutputsMatchTheReferenceForEverySeed) {
  for (int seed : {0, 1, 42, -7, 123456789, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(seed);
    ReferenceXorshift reference(seed);
    Random::InitState(seed);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(Random::NextUInt(), reference.Next()) << "output " << i;
  }
}

TEST(RandomTest, RawOutputsArePinned) {
  struct Case {
    int seed;
    uint32_t first[4];
  };
  // Fixed numbers guard against an error made alike in the engine and in the reference, which
  // comparing the two would not reveal.
  const Case cases[] = {
      {42, {4076870683u, 2922739962u, 1700172395u, 2620808347u}},
      {1, {3690984874u, 2346916618u, 2899782266u, 2285563962u}},
      {0, {1900725526u, 1900725046u, 559298752u, 107093222u}},
      {-7, {2253860592u, 3560950474u, 372115262u, 671659174u}},
      {123456789, {2365297906u, 2858699345u, 3940856323u, 829372343u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    Random::InitState(c.seed);
    for (uint32_t expected : c.first) EXPECT_EQ(Random::NextUInt(), expected);
  }
}

TEST(RandomTest, InitStateFollowsTheSeedingRule) {
  Random::InitState(42);
  Random::State s = Random::state();
  EXPECT_EQ(s.x, 42u);
  EXPECT_EQ(s.y, 42u * 1812433253u + 1u);
  EXPECT_EQ(s.z, s.y * 1812433253u + 1u);
  EXPECT_EQ(s.w, s.z * 1812433253u + 1u);

  Random::InitState(-1);
  EXPECT_EQ(Random::state().x, 0xFFFFFFFFu);
}

TEST(RandomTest, IntegerRangeMapsOneOutputPerCall) {
  struct Case {
    int a, b;
  };
  const Case cases[] = {
      {0, 10},           {5, 6},         {-10, -3},  {-5, 5},        {10, 0},  {-3, -10}, {7, 7},
      {-4, -4},          {0, 1},         {1, 0},     {INT_MIN / 2, INT_MAX / 2},  {INT_MAX / 2, INT_MIN / 2},
      {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MIN, 0}, {0, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Range(" << c.a << ", " << c.b << ")");
    Random::InitState(99);
    ReferenceXorshift reference(99);
    for (int i = 0; i < 200; ++i) {
      // 64-bit arithmetic, because b - a reaches 4294967295 for the full int range and would
      // overflow an int.
      int64_t next = reference.Next();
      int64_t a = c.a, b = c.b;
      // The first bound is included and the second is not, in either direction. With an output of
      // 23, Range(0, 10) gives 0 + 3 = 3 and Range(10, 0) gives 10 - 3 = 7. Equal bounds give the
      // bound itself.
      int64_t expected = a < b ? a + next % (b - a) : a > b ? a - next % (a - b) : a;
      int got = Random::Range(c.a, c.b);
      ASSERT_EQ(got, expected);
      if (a < b) {
        ASSERT_GE(got, a);
        ASSERT_LT(got, b);
      } else if (a > b) {
        ASSERT_GT(got, b);
        ASSERT_LE(got, a);
      }
    }
    // Exactly one output per call, the degenerate range included.
    ASSERT_EQ(Random::NextUInt(), reference.Next());
  }
}

TEST(RandomTest, SmallIntegerRangesCoverEveryValueAndNeverTheTop) {
  Random::InitState(7);
  std::set<int> up, down;
  for (int i = 0; i < 2000; ++i) {
    up.insert(Random::Range(-3, 3));
    down.insert(Random::Range(3, -3));
  }
  // Six values are possible each way, and 2000 draws from a fixed seed hit them all. The excluded
  // end changes sides with the order of the bounds: 3 is missing here, -3 below.
  EXPECT_EQ(up, (std::set<int>{-3, -2, -1, 0, 1, 2}));
  EXPECT_EQ(down, (std::set<int>{-2, -1, 0, 1, 2, 3}));
}

TEST(RandomTest, ValueStaysInTheUnitIntervalAndUsesTheLow23Bits) {
  Random::InitState(2024);
  ReferenceXorshift reference(2024);
  for (int i = 0; i < 100000; ++i) {
    float v = Random::value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    // The mask keeps 23 bits, at most 8388607, which a float holds exactly. Dividing by that same
    // number makes 1 a possible result, unlike a division by 2^23.
    ASSERT_EQ(v, static_cast<float>(reference.Next() & 0x7FFFFFu) / 8388607.0f);
  }
  // The ends are reachable: the mask's extremes map onto them exactly.
  EXPECT_EQ(static_cast<float>(0x7FFFFFu) / 8388607.0f, 1.f);
}

TEST(RandomTest, FloatRangeIsInclusiveAndConsumesOneOutput) {
  Random::InitState(5);
  ReferenceXorshift reference(5);
  for (int i = 0; i < 1000; ++i) {
    float v = Random::Range(-2.5f, 4.f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 4.f);
    // Bounds in falling order are allowed and span the same interval. Each pass therefore uses two
    // outputs, matched by the two reference steps.
    float reversed = Random::Range(4.f, -2.5f);
    ASSERT_GE(reversed, -2.5f);
    ASSERT_LE(reversed, 4.f);
    reference.Next();
    reference.Next();
  }
  // Equal bounds still use up one output, so the position in the sequence doesn't depend on the
  // arguments.
  EXPECT_EQ(Random::Range(3.f, 3.f), 3.f);
  reference.Next();
  EXPECT_EQ(Random::NextUInt(), reference.Next());
}

TEST(RandomTest, InsideUnitCircleStaysInsideAndConsumesTwoOutputs) {
  Random::InitState(11);
  ReferenceXorshift reference(11);
  float farthest = 0.f;
  for (int i = 0; i < 10000; ++i) {
    engine::Vector2 p = Random::insideUnitCircle();
    float length = std::sqrt(p.x * p.x + p.y * p.y);
    // The small margin allows for rounding in the sine, cosine and square root.
    ASSERT_LE(length, 1.f + 1e-6f);
    farthest = std::max(farthest, length);
    reference.Next();
    reference.Next();
  }
  // Shows that the points reach the rim and don't merely stay inside some smaller circle.
  EXPECT_GT(farthest, 0.99f);
  EXPECT_EQ(Random::NextUInt(), reference.Next());
}

TEST(RandomTest, InsideUnitCircleTakesTheAngleThenTheRadiusAndIsUniformByArea) {
  Random::InitState(12);
  ReferenceXorshift reference(12);
  auto referenceValue = [&] { return static_cast<float>(reference.Next() & 0x7FFFFFu) / 8388607.0f; };
  int insideHalfRadius = 0;
  constexpr int kPoints = 20000;
  for (int i = 0; i < kPoints; ++i) {
    engine::Vector2 p = Random::insideUnitCircle();
    // The first output sets the angle and the second the radius; drawn the other way round, the
    // same seed would give other points.
    float angle = referenceValue() * 2.f * engine::Mathf::PI;
    // The square root spreads the points evenly by area: the radius is below 0.5 when the drawn
    // value is below 0.25, a quarter of the time. Without it, half the points would crowd into
    // that inner disc.
    float radius = std::sqrt(referenceValue());
    ASSERT_FLOAT_EQ(p.x, radius * std::cos(angle));
    ASSERT_FLOAT_EQ(p.y, radius * std::sin(angle));
    if (p.x * p.x + p.y * p.y < 0.25f) ++insideHalfRadius;
  }
  // The inner disc of half the radius holds a quarter of the area.
  EXPECT_NEAR(static_cast<double>(insideHalfRadius) / kPoints, 0.25, 0.02);
}

TEST(RandomTest, ShuffleIsTheReferenceFisherYates) {
  std::vector<int> items(50);
  std::iota(items.begin(), items.end(), 0);
  std::vector<int> expected = items;
  ReferenceXorshift reference(3);
  // Walks from the last index down to 1 and swaps with a place from 0 to i, itself included. For
  // 50 items that takes 49 outputs, a number the NextUInt comparison below confirms.
  for (size_t i = expected.size() - 1; i > 0; --i) std::swap(expected[i], expected[reference.Next() % (i + 1)]);

  Random::InitState(3);
  Random::Shuffle(items);
  EXPECT_EQ(items, expected);
  EXPECT_EQ(Random::NextUInt(), reference.Next());

  // Sorting must give back 0 to 49, so no item was lost or doubled.
  std::vector<int> sorted = items;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> identity(50);
  std::iota(identity.begin(), identity.end(), 0);
  EXPECT_EQ(sorted, identity);
}

TEST(RandomTest, ShuffleOfEmptyOrSingleListConsumesNothing) {
  Random::InitState(8);
  ReferenceXorshift reference(8);
  std::vector<std::string> empty;
  std::vector<std::string> one{"only"};
  Random::Shuffle(empty);
  Random::Shuffle(one);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<std::string>{"only"});
  // With no pair to swap nothing may be drawn, so this is still the first output after seeding.
  EXPECT_EQ(Random::NextUInt(), reference.Next());
}

TEST(RandomTest, SavedStateReplaysTheSameSequence) {
  Random::InitState(123);
  // Moves away from the seeded start, so that the saved state is one InitState alone wouldn't
  // produce.
  for (int i = 0; i < 17; ++i) Random::NextUInt();
  Random::State saved = Random::state();
  std::vector<uint32_t> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::NextUInt());

  // Seeds and steps to a different state, so the replay can match only if SetState replaces it in
  // full.
  Random::InitState(456);
  Random::NextUInt();
  Random::SetState(saved);
  EXPECT_EQ(Random::state(), saved);
  std::vector<uint32_t> replay;
  for (int i = 0; i < 100; ++i) replay.push_back(Random::NextUInt());
  EXPECT_EQ(replay, first);
}

// Everything built on the generator, run twice from one seed, must agree to the bit.
TEST(RandomTest, MixedCallsAreDeterministicForASeed) {
  auto run = [](int seed) {
    Random::InitState(seed);
    std::vector<float> trace;
    std::vector<int> deck(20);
    std::iota(deck.begin(), deck.end(), 0);
    for (int i = 0; i < 500; ++i) {
      trace.push_back(static_cast<float>(Random::Range(-100, 100)));
      trace.push_back(Random::Range(0.f, 10.f));
      trace.push_back(Random::value());
      engine::Vector2 p = Random::insideUnitCircle();
      trace.push_back(p.x);
      trace.push_back(p.y);
    }
    // Shuffling after the loop makes the order of the deck depend on the outputs drawn before it,
    // so a call that used a varying number of them would show here as well.
    Random::Shuffle(deck);
    for (int card : deck) trace.push_back(static_cast<float>(card));
    return trace;
  };
  std::vector<float> first = run(77);
  EXPECT_EQ(run(77), first);
  // A different seed must change the trace; otherwise the equality above would also hold for a
  // generator that ignores its seed.
  EXPECT_NE(run(78), first);
}

}  // namespace
