/*
 * Tests AnimationClip without a player or a world: its length, its wrapped time, its property
 * names and above all which events a stretch of play time fires. The event tests share one clip
 * with events at both ends and in the middle, and move a playhead over it by calling CollectEvents
 * for one stretch after another. Each stretch begins where the last one ended, so an event on the
 * border must fire in one of the two and not in both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"

using namespace engine;

namespace {

// A one-second clip with events at its start, middle and end.
AnimationClip MarkedClip(WrapMode mode) {
  // The events are added out of time order, so the clip has to sort them. Those at 0 and 1 s sit
  // on the edges of the cycle, where a wrap could most easily fire them twice or not at all.
  AnimationClip clip("Marked");
  clip.SetWrapMode(mode);
  clip.SetCurve("", AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 1));
  clip.AddEvent({0.5f, "mid"});
  clip.AddEvent({1.0f, "end"});
  clip.AddEvent({0.0f, "start"});
  return clip;
}

// Plays from 0 in equal steps, as a player does, and lists the events in firing order.
std::vector<std::string> PlayThrough(const AnimationClip& clip, double step, int steps, double speed = 1.0) {
  std::vector<std::string> fired;
  std::vector<const AnimationEvent*> out;
  double time = 0.0;
  // True for the first stretch only: it lets an event exactly at the start time fire. Later
  // stretches leave their start out, because the one before has already covered it.
  bool first = true;
  for (int i = 0; i < steps; ++i) {
    double next = time + step * speed;
    // CollectEvents appends, so events of the last step would otherwise be listed again.
    out.clear();
    clip.CollectEvents(time, next, first, WrapMode::Default, out);
    for (const auto* e : out) fired.push_back(e->functionName);
    // The time keeps growing past the clip's length; wrapping it is left to CollectEvents.
    time = next;
    first = false;
  }
  return fired;
}

std::map<std::string, int> Count(const std::vector<std::string>& fired) {
  std::map<std::string, int> counts;
  for (const auto& name : fired) ++counts[name];
  return counts;
}

TEST(AnimationClipTest, LengthComesFromKeysAndEventsUnlessSet) {
  AnimationClip clip;
  EXPECT_EQ(clip.length(), 0.f);
  clip.SetCurve("A", AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 1, 0.75f, 2));
  EXPECT_EQ(clip.length(), 0.75f);
  clip.AddEvent({1.25f, "late"});
  EXPECT_EQ(clip.length(), 1.25f);
  clip.SetLength(2.f);
  EXPECT_EQ(clip.length(), 2.f);
  // A length of zero takes the set length away, and the latest key or event counts again.
  clip.SetLength(0.f);
  EXPECT_EQ(clip.length(), 1.25f);
  // The same path and property replace the curve rather than adding one.
  clip.SetCurve("A", AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 1, 0.5f, 2));
  EXPECT_EQ(clip.curves().size(), 1u);
}

TEST(AnimationClipTest, LoopingEventsFireOncePerCycleWhateverTheStep) {
  // Steps that land exactly on event times, steps that straddle them, a step of exactly
  // one cycle and one longer than a cycle.
  struct Case {
    double step;
    int steps;
  };
  const Case cases[] = {{0.5, 7}, {0.25, 13}, {1.0 / 60.0, 195}, {0.1, 33}, {0.7, 4}, {1.0, 3}, {2.5, 1}, {0.3, 11}};
  AnimationClip clip = MarkedClip(WrapMode::Loop);
  for (const Case& c : cases) {
    const double total = c.step * c.steps;
    auto counts = Count(PlayThrough(clip, c.step, c.steps));
    // The margin keeps a total that rounding left just under a whole number from losing a cycle.
    const double eps = 1e-9;
    // For 4 steps of 0.7 s the total is 2.8 s: start fires at 0, 1 and 2, mid at 0.5, 1.5 and 2.5,
    // and end at 1 and 2. A run that stops exactly on a wrap, such as 3 steps of 1 s, fires both
    // the end and the next start there.
    EXPECT_EQ(counts["start"], static_cast<int>(std::floor(total + eps)) + 1) << "step " << c.step;
    EXPECT_EQ(counts["mid"], static_cast<int>(std::floor(total - 0.5 + eps)) + 1) << "step " << c.step;
    EXPECT_EQ(counts["end"], static_cast<int>(std::floor(total + eps))) << "step " << c.step;
  }
}

TEST(AnimationClipTest, PingPongFiresEachTurnOnceAndReversesTheOrder) {
  AnimationClip clip = MarkedClip(WrapMode::PingPong);
  for (double step : {0.5, 0.25, 0.1, 1.0 / 60.0, 1.0, 0.3}) {
    // Steps of 0.5, 0.25, 0.1 and 1/60 s round to 4, 9, 22 and 132 steps, that is 2.0 to 2.25 s.
    // The way there and back ends at 2 s, and the next mid would come at 2.5 s.
    int steps = static_cast<int>(std::lround(2.2 / step));
    if (step == 1.0 || step == 0.3) steps = step == 1.0 ? 2 : 7;  // 2.0 and 2.1 s
    EXPECT_EQ(PlayThrough(clip, step, steps), (std::vector<std::string>{"start", "mid", "end", "mid", "start"}))
        << "step " << step;
  }
}

// Both runs last at least 3 s, so the playhead spends 2 s beyond the end without firing "end"
// again.
TEST(AnimationClipTest, OnceAndClampForeverFireEachEventOnce) {
  for (WrapMode mode : {WrapMode::Once, WrapMode::ClampForever}) {
    AnimationClip clip = MarkedClip(mode);
    EXPECT_EQ(PlayThrough(clip, 0.5, 6), (std::vector<std::string>{"start", "mid", "end"}));
    EXPECT_EQ(PlayThrough(clip, 1.0 / 60.0, 200), (std::vector<std::string>{"start", "mid", "end"}));
  }
}

// The list is not cleared between the calls and shows the whole order. The last stretch leaves 0
// downwards into the cycle before, whose end lies at that same point; "start" has already fired on
// arrival and does not repeat.
TEST(AnimationClipTest, BackwardsPlayFiresInReverseAcrossTheWrap) {
  AnimationClip clip = MarkedClip(WrapMode::Loop);
  std::vector<const AnimationEvent*> out;
  clip.CollectEvents(1.0, 0.4, true, WrapMode::Default, out);
  clip.CollectEvents(0.4, 0.0, false, WrapMode::Default, out);
  clip.CollectEvents(0.0, -0.25, false, WrapMode::Default, out);
  std::vector<std::string> names;
  for (const auto* e : out) names.push_back(e->functionName);
  EXPECT_EQ(names, (std::vector<std::string>{"end", "mid", "start", "end"}));
}

// A stretch of no length fires the event under it only when play begins there; otherwise a paused
// clip would fire it every frame.
TEST(AnimationClipTest, AStandingPlayheadFiresOnlyWhenItStarts) {
  AnimationClip clip = MarkedClip(WrapMode::Once);
  std::vector<const AnimationEvent*> out;
  clip.CollectEvents(0.5, 0.5, true, WrapMode::Default, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->functionName, "mid");
  out.clear();
  clip.CollectEvents(0.5, 0.5, false, WrapMode::Default, out);
  EXPECT_TRUE(out.empty());
}

TEST(AnimationClipTest, WrapTimeFollowsTheMode) {
  AnimationClip clip = MarkedClip(WrapMode::Once);
  struct Case {
    WrapMode mode;
    double time;
    double expected;
  };
  const Case cases[] = {
      {WrapMode::Once, 1.5, 1.0},        {WrapMode::ClampForever, -0.5, 0.0}, {WrapMode::Loop, 2.25, 0.25},
      {WrapMode::Loop, -0.25, 0.75},     {WrapMode::PingPong, 1.25, 0.75},    {WrapMode::PingPong, 2.25, 0.25},
      {WrapMode::Default, 1.25, 1.0},  // the clip's own mode: once
  };
  // The clip is 1 s long. Looping adds or takes whole seconds, so -0.25 becomes 0.75; ping-pong
  // turns round, so 1.25 becomes 2 - 1.25 = 0.75 and 2.25 is 0.25 into the next way up.
  for (const Case& c : cases) EXPECT_NEAR(clip.WrapTime(c.time, c.mode), c.expected, 1e-9) << c.time;
}

TEST(AnimationClipTest, PropertyNamesRoundTrip) {
  // Walks the enum by number, so it relies on Alpha being the last value; a property added after
  // it would not be visited.
  for (int i = 0; i <= static_cast<int>(AnimatedProperty::Alpha); ++i) {
    auto property = static_cast<AnimatedProperty>(i);
    EXPECT_EQ(ParseAnimatedProperty(AnimatedPropertyName(property)), property);
  }
  EXPECT_FALSE(ParseAnimatedProperty("localPosition").has_value());
  EXPECT_EQ(ParseAnimatedProperty("localEulerAngles.z"), AnimatedProperty::LocalEulerAnglesZ);
}

}  // namespace
