/*
 * Steps sequences frame by frame and checks where their parts sit in time, what values they leave
 * and which callbacks fire. The fixture's parts are linear tweens on a small float array, so a
 * value shows directly how far its part has come, and a journal records starts and ends by frame
 * number. Timing is worked out in sixtieths of a second: 30 steps are half a second. Later tests
 * cover loops, easing, nesting, refused parts and control calls such as Kill, Complete and
 * Restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/tween/dotween.h"
#include "engine/tween/sequence.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Sequences over a few float properties, stepped at 1/60 s; `journal` notes what happened
// at which frame.
class TweenSequenceTest : public ::testing::Test {
 protected:
  // Builds a linear tween on values[slot] that notes its start and end in the journal. It captures
  // the fixture, so the values and the journal must outlive it. Until it is appended to a sequence
  // it is an ordinary tween that plays by itself, which RefusedParts makes use of.
  Tween Part(int slot, float end, float duration, const std::string& name) {
    return Tween::To([this, slot] { return values[slot]; }, [this, slot](float v) { values[slot] = v; }, end, duration)
        .SetEase(EaseType::Linear)
        .OnStart([this, name] { Note(name + " start"); })
        .OnComplete([this, name] { Note(name + " end"); });
  }
  void Note(const std::string& what) { journal.push_back(std::to_string(frame) + " " + what); }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Counts up before stepping, so callbacks fired inside the step are noted under the frame
      // they belong to and the first frame is 1.
      ++frame;
      tw.Step();
    }
  }

  TestWorld tw;
  float values[4] = {};
  int frame = 0;
  std::vector<std::string> journal;
};

}  // namespace

TEST_F(TweenSequenceTest, PartsRunInOrderWithTheirIntervals) {
  Sequence s = DOTween::Sequence();
  s.Append(Part(0, 1.f, 0.5f, "a"))
      .AppendInterval(0.25f)
      .AppendCallback([this] { Note("callback"); })
      .Append(Part(1, 2.f, 0.5f, "b"))
      .InsertCallback(0.09f, [this] { Note("early"); })
      .OnComplete([this] { Note("done"); });
  // 0.5 for a, 0.25 for the interval and 0.5 for b. The callbacks take no time, and the inserted
  // one sits at an absolute time inside that span.
  EXPECT_NEAR(s.Duration(), 1.25f, 1e-6f);
  Step(45);  // 0.75 s: a has ended, b not begun
  EXPECT_EQ(values[0], 1.f);
  EXPECT_NEAR(values[1], 0.f, 1e-4f);
  Step(15);
  // At 1.0 s b has run 0.25 s of its 0.5 s, so it is half way to 2.
  EXPECT_NEAR(values[1], 1.f, 1e-4f);
  Step(15);
  EXPECT_EQ(values[1], 2.f);
  EXPECT_FALSE(s.IsActive());
  // a starts on the first step; "early" at 0.09 s is crossed on frame 6 (0.1 s); a ends at
  // frame 30; the callback and b's start both sit at 0.75 s (frame 45); b ends at frame 75.
  const std::vector<std::string> expected = {"1 a start", "6 early", "30 a end", "45 callback",
                                             "45 b start", "75 b end", "75 done"};
  EXPECT_EQ(journal, expected);
}

TEST_F(TweenSequenceTest, JoinInsertAndPrependPlaceParts) {
  Sequence s = Sequence::Create();
  s.Append(Part(0, 1.f, 1.f, "a"))
      .Join(Part(1, 1.f, 0.5f, "b"))          // with a
      .Insert(0.25f, Part(2, 1.f, 0.5f, "c"))  // 0.25 .. 0.75
      .Prepend(Part(3, 1.f, 0.5f, "d"));       // before all: the others move 0.5 s later
  // After the prepend, d takes 0 to 0.5, a 0.5 to 1.5, b 0.5 to 1.0 and c 0.75 to 1.25, so a is
  // the last to finish.
  EXPECT_NEAR(s.Duration(), 1.5f, 1e-6f);
  Step(30);
  EXPECT_EQ(values[3], 1.f);
  EXPECT_NEAR(values[0], 0.f, 1e-4f);
  Step(30);  // 1.0 s: a half way, b done, c half way
  EXPECT_NEAR(values[0], 0.5f, 1e-4f);
  EXPECT_EQ(values[1], 1.f);
  EXPECT_NEAR(values[2], 0.5f, 1e-4f);
  Step(30);
  EXPECT_EQ(values[0], 1.f);
  EXPECT_EQ(values[2], 1.f);
}

TEST_F(TweenSequenceTest, PartsOnTheSameValueHandOnInOrder) {
  Sequence s = Sequence::Create();
  s.Append(Part(0, 10.f, 0.5f, "up")).Append(Part(0, 4.f, 0.5f, "down"));
  Step(45);
  // A part reads its start value when its turn comes, not when it is appended. Half way from 10 to
  // 4 is 7; a start value read at append time would have been 0 and given 2.
  EXPECT_NEAR(values[0], 7.f, 1e-3f) << "down starts from where up ended";
  Step(15);
  EXPECT_EQ(values[0], 4.f);
}

TEST_F(TweenSequenceTest, AYoyoSequenceComesBackToTheStart) {
  Sequence s = Sequence::Create();
  s.Append(Part(0, 1.f, 0.5f, "a")).Append(Part(1, 1.f, 0.5f, "b")).SetLoops(2, LoopType::Yoyo);
  // The first leg lasts one second and leaves both parts at their ends; the sequence is still
  // alive, with the way back ahead.
  Step(60);
  EXPECT_EQ(values[0], 1.f);
  EXPECT_EQ(values[1], 1.f);
  Step(30);  // on the way back b unwinds first
  EXPECT_NEAR(values[1], 0.f, 1e-4f);
  // The position is back at 0.5 s, which is where a ends, so a has yet to move.
  EXPECT_EQ(values[0], 1.f);
  Step(30);
  EXPECT_EQ(values[0], 0.f);
  EXPECT_EQ(values[1], 0.f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, ARestartLoopReplaysItsPartsAndCallbacks) {
  int callbacks = 0;
  int steps = 0;
  Sequence s = Sequence::Create();
  s.Append(Part(0, 1.f, 0.5f, "a")).AppendCallback([&] { ++callbacks; }).SetLoops(3).OnStepComplete([&] { ++steps; });
  Step(45);  // half way through the second loop: a has been put back and runs again
  EXPECT_NEAR(values[0], 0.5f, 1e-3f);
  // The callback sits at the end of a loop, and just the first loop has got that far.
  EXPECT_EQ(callbacks, 1);
  Step(45);
  EXPECT_EQ(values[0], 1.f);
  EXPECT_EQ(callbacks, 3);
  // Counts the final loop too: its end is a step as well as the completion.
  EXPECT_EQ(steps, 3);
  // The part completes once per loop.
  auto partEnds = [](const std::string& e) { return e.ends_with(" a end"); };
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(), partEnds), 3);
}

TEST_F(TweenSequenceTest, TheSequenceEasesAsAWhole) {
  Sequence s = Sequence::Create();
  s.Append(Part(0, 1.f, 0.5f, "a")).Append(Part(1, 1.f, 0.5f, "b")).SetEase(EaseType::InQuad);
  Step(30);  // InQuad(0.5) = 0.25 of the sequence: a half way
  // The parts are linear, so the bend comes from the sequence alone: it maps 0.5 s to position
  // 0.25 s, half of a.
  EXPECT_NEAR(values[0], 0.5f, 1e-3f);
  EXPECT_EQ(values[1], 0.f);
  Step(15);  // InQuad(0.75) = 0.5625: b just begun
  // Position 0.5625 s is 0.0625 s into b, an eighth of its 0.5 s.
  EXPECT_NEAR(values[1], 0.125f, 1e-3f);
}

TEST_F(TweenSequenceTest, DelayLoopsAndEaseOfAPartCountInsideTheSequence) {
  Sequence s = Sequence::Create();
  s.Append(Part(0, 1.f, 0.25f, "a").SetDelay(0.25f).SetLoops(2, LoopType::Yoyo)).Append(Part(1, 1.f, 0.25f, "b"));
  // The first part fills 0.75 s, made up of 0.25 s delay and two loops of 0.25 s, and b adds the
  // last quarter. The four checks below fall on the ends of those quarters: delay over, top
  // reached, back down, b done.
  EXPECT_NEAR(s.Duration(), 1.f, 1e-6f);
  Step(15);
  EXPECT_NEAR(values[0], 0.f, 1e-4f);
  Step(15);
  EXPECT_NEAR(values[0], 1.f, 1e-4f);
  Step(15);
  EXPECT_NEAR(values[0], 0.f, 1e-4f);
  EXPECT_NEAR(values[1], 0.f, 1e-4f);
  Step(15);
  EXPECT_EQ(values[1], 1.f);
}

TEST_F(TweenSequenceTest, NestedSequences) {
  Sequence inner = Sequence::Create();
  inner.Append(Part(0, 1.f, 0.25f, "a")).Append(Part(1, 1.f, 0.25f, "b"));
  Sequence outer = Sequence::Create();
  // Places inner at 0.5 to 1.0 s, so its own a ends at 0.75 s and its b at 1.0 s; c then fills the
  // last half second.
  outer.AppendInterval(0.5f).Append(inner).Append(Part(2, 1.f, 0.5f, "c"));
  EXPECT_TRUE(inner.IsInSequence());
  Step(45);
  EXPECT_EQ(values[0], 1.f);
  EXPECT_NEAR(values[1], 0.f, 1e-4f);
  Step(15);
  EXPECT_EQ(values[1], 1.f);
  Step(30);
  EXPECT_EQ(values[2], 1.f);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(inner.IsActive()) << "parts die with their sequence";
}

TEST_F(TweenSequenceTest, RefusedParts) {
  Tween running = Part(0, 1.f, 1.f, "running");
  // One step is enough for the tween to count as playing, which bars it from joining a sequence.
  Step(1);
  Tween fresh = Part(1, 1.f, 1.f, "fresh");
  Sequence s = Sequence::Create();
  s.Append(running);
  EXPECT_TRUE(tw.Logged(LogType::Warning, "started playing"));
  s.Append(fresh);
  Sequence other = Sequence::Create();
  // `fresh` already belongs to s, and a part can have just one owner.
  other.Append(fresh);
  EXPECT_TRUE(tw.Logged(LogType::Warning, "second sequence"));
  s.Append(s);
  EXPECT_TRUE(tw.Logged(LogType::Warning, "contain itself"));
  // Starts s, so that even an unused part comes too late to be appended.
  Step(1);
  s.Append(Part(2, 1.f, 1.f, "late"));
  EXPECT_TRUE(tw.Logged(LogType::Warning, "once it has started"));
  // The length is that of `fresh` alone, which shows that the refused parts were not added along
  // with their warnings.
  EXPECT_NEAR(s.Duration(), 1.f, 1e-6f);
}

TEST_F(TweenSequenceTest, APartIsDrivenOnlyByItsSequence) {
  Tween a = Part(0, 1.f, 1.f, "a");
  Sequence s = Sequence::Create();
  s.Append(a);
  // Both calls are ignored with a warning. The part stays active and still reaches its half-way
  // value on time below.
  a.Kill();
  a.Pause();
  EXPECT_TRUE(tw.Logged(LogType::Warning, "inside a sequence"));
  EXPECT_TRUE(a.IsActive());
  EXPECT_EQ(DOTween::TotalActiveTweens(), 1) << "only the sequence is top-level";
  Step(30);
  EXPECT_NEAR(values[0], 0.5f, 1e-4f);
  s.Kill();
  // Killing the owner ends the part as well, which the part's own Kill could not do.
  EXPECT_FALSE(a.IsActive());
}

TEST_F(TweenSequenceTest, AnUnscaledSequenceRunsAtTimeScaleZero) {
  Sequence s = Sequence::Create();
  // SetUpdate(true) makes the sequence follow unscaled time, so it keeps moving while scaled time
  // stands still.
  s.Append(Part(0, 1.f, 0.5f, "a")).SetUpdate(true);
  Time::SetTimeScale(0.f);
  Step(30);
  EXPECT_EQ(values[0], 1.f);
}

TEST_F(TweenSequenceTest, CompletingASequenceRunsEveryPartAndCallback) {
  int callbacks = 0;
  Sequence s = Sequence::Create();
  s.Append(Part(0, 1.f, 0.5f, "a")).AppendCallback([&] { ++callbacks; }).Append(Part(1, 3.f, 0.5f, "b"));
  // Called before any step, so parts that have not even started must still be taken to their ends,
  // and the callback between them has to run.
  s.Complete();
  EXPECT_EQ(values[0], 1.f);
  EXPECT_EQ(values[1], 3.f);
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, RestartPlaysTheSequenceAgainFromItsStart) {
  int atStart = 0;
  Sequence s = Sequence::Create();
  // The callback sits at time 0, so it tells whether a restart really replays the beginning.
  // Without SetAutoKill(false) the sequence would be gone once complete, with nothing left to
  // restart.
  s.AppendCallback([&] { ++atStart; }).Append(Part(0, 1.f, 0.5f, "a")).SetAutoKill(false);
  Step(30);
  EXPECT_EQ(values[0], 1.f);
  EXPECT_EQ(atStart, 1);
  EXPECT_TRUE(s.IsComplete());
  s.Restart();
  // The value is back before the next step runs.
  EXPECT_EQ(values[0], 0.f);
  Step(15);
  EXPECT_NEAR(values[0], 0.5f, 1e-3f);
  EXPECT_EQ(atStart, 2);
}
