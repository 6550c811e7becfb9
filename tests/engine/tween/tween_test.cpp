/*
 * Covers the life of a single tween: start, delay, easing, loops, callbacks, time scales, pausing,
 * completing and killing, as well as reuse of its slot and the manager behind it. Most tests start
 * a linear tween on the fixture's float, step a number of 1/60 s frames and compare the float with
 * a value worked out by hand. A tween reads its start value when it begins, not when it is
 * created, so the order of assigning, creating and stepping matters. The last test runs without a
 * world to see creation fail cleanly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/dotween.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// A float property with a tween on it; the test world steps 1/60 s per frame.
class TweenTest : public ::testing::Test {
 protected:
  // Linear easing keeps expected values proportional to time: after n frames the value is start +
  // (end - start) * n / (60 * duration).
  Tween Linear(float end, float duration) {
    return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration).SetEase(EaseType::Linear);
  }

  TestWorld tw;
  float value = 0.f;
};

}  // namespace

TEST_F(TweenTest, RunsFromTheCurrentValueToTheEndOverItsDuration) {
  value = 2.f;
  Tween t = Linear(12.f, 1.f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(value, 2.f) << "nothing moves before the first step";
  tw.Step(30);
  // Half of the way from 2 to 12 is 2 + 10 * 0.5 = 7.
  EXPECT_NEAR(value, 7.f, 1e-4f);
  EXPECT_NEAR(t.ElapsedPercentage(), 0.5f, 1e-4f);
  tw.Step(30);
  EXPECT_EQ(value, 12.f);
  EXPECT_FALSE(t.IsActive()) << "auto-kill ends a completed tween";
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
  Tween::To([this] { return value; }, [this](float v) { value = v; }, 1.f, 1.f);
  tw.Step(30);
  // OutQuad at half time gives 1 - (1 - 0.5)^2 = 0.75, where a linear tween would give 0.5.
  EXPECT_NEAR(value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheTweenStartsAfterItsDelay) {
  Linear(10.f, 1.f).SetDelay(0.5f);
  tw.Step(15);
  value = 4.f;  // changed during the delay: the tween must start from here
  tw.Step(15);
  EXPECT_NEAR(value, 4.f, 1e-4f);
  // The delay has used up 30 frames, so these 30 are the first half of the tween itself: 4 + (10 -
  // 4) * 0.5 = 7.
  tw.Step(30);
  EXPECT_NEAR(value, 7.f, 1e-4f);
  tw.Step(30);
  EXPECT_EQ(value, 10.f);
}

TEST_F(TweenTest, LoopTypes) {
  // Restart and Yoyo both pass 5 in the middle of the second loop, so the end value tells them
  // apart. An even number of yoyo loops ends back at 0 and an odd number at 10. Incremental adds
  // 10 per loop: the second runs from 10 to 20, with 15 in the middle, and the third ends at 30.
  struct Case {
    LoopType type;
    int loops;
    float midwayThroughSecondLoop;
    float end;
  };
  // 0 -> 10 over 1 s per loop.
  const Case cases[] = {
      {LoopType::Restart, 2, 5.f, 10.f},
      {LoopType::Yoyo, 2, 5.f, 0.f},
      {LoopType::Yoyo, 3, 5.f, 10.f},
      {LoopType::Incremental, 3, 15.f, 30.f},
  };
  for (const Case& c : cases) {
    // The type and the loop count are packed into one number, so a failure names its case.
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
    value = 0.f;
    int steps = 0;
    Tween t = Linear(10.f, 1.f).SetLoops(c.loops, c.type).OnStepComplete([&steps] { ++steps; });
    tw.Step(60);
    EXPECT_EQ(steps, 1);
    tw.Step(30);
    EXPECT_NEAR(value, c.midwayThroughSecondLoop, 1e-3f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    // Half of the second loop is left, plus 60 frames for each further loop: 30 frames for two
    // loops, 90 for three.
    tw.Step(30 + 60 * (c.loops - 2));
    EXPECT_NEAR(value, c.end, 1e-4f);
    EXPECT_EQ(steps, c.loops);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, AYoyoLoopPlaysTheEaseBackwards) {
  Tween::To([this] { return value; }, [this](float v) { value = v; }, 1.f, 1.f)
      .SetEase(EaseType::InQuad)
      .SetLoops(2, LoopType::Yoyo);
  tw.Step(75);  // a quarter into the way back: InQuad of 0.75
  // The way back mirrors the way there, so a quarter into it the ease is taken at 0.75, and 0.75 *
  // 0.75 = 0.5625. An ease started afresh for the return would give 1 - 0.25 * 0.25 = 0.9375.
  EXPECT_NEAR(value, 0.5625f, 1e-3f);
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
  bool completed = false;
  Tween t = Linear(1.f, 0.25f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
  tw.Step(600);
  EXPECT_TRUE(t.IsPlaying());
  // 600 frames are 10 s, and 10 / 0.25 = 40 loops.
  EXPECT_EQ(t.CompletedLoops(), 40);
  EXPECT_EQ(t.Duration(), -1.f);
  t.Complete();  // has no end: nothing happens
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, RelativeAndSpeedBasedTweensEndWhereExpected) {
  value = 3.f;
  // The end is an offset from the start value here: 3 + 4 = 7.
  Tween relative = Linear(4.f, 1.f).SetRelative();
  tw.Step(60);
  EXPECT_EQ(value, 7.f);
  EXPECT_FALSE(relative.IsActive());

  // 3 units at 2 units per second: 1.5 s.
  value = 7.f;
  // With SetSpeedBased the second argument is read as units per second, and the duration follows
  // from the distance once the start value is known.
  Tween speed = Linear(10.f, 2.f).SetSpeedBased();
  tw.Step(45);
  EXPECT_NEAR(value, 8.5f, 1e-3f);
  EXPECT_NEAR(speed.Duration(), 1.5f, 1e-5f);
  tw.Step(45);
  EXPECT_EQ(value, 10.f);
  EXPECT_FALSE(speed.IsActive());

  // Both: 6 units from wherever it is, at 12 units per second.
  value = -1.f;
  // The distance is the 6 itself, not 6 - (-1) = 7, so the tween takes 6 / 12 = 0.5 s, which is
  // the 30 frames below, and ends at -1 + 6 = 5.
  Linear(6.f, 12.f).SetRelative().SetSpeedBased();
  tw.Step(30);
  EXPECT_EQ(value, 5.f);
}

TEST_F(TweenTest, CallbacksFireInOrder) {
  std::vector<std::string> calls;
  Linear(1.f, 0.05f)
      .SetLoops(2)
      .OnStart([&] { calls.push_back("start"); })
      .OnUpdate([&] { calls.push_back("update"); })
      .OnStepComplete([&] { calls.push_back("step"); })
      .OnComplete([&] { calls.push_back("complete"); })
      .OnKill([&] { calls.push_back("kill"); });
  tw.Step(10);
  // 0.05 s at 1/60 s a frame: the first loop ends on the third frame, the second on the sixth.
  const std::vector<std::string> want = {"start",  "update", "update", "update", "step",     "update",
                                         "update", "update", "step",   "complete", "kill"};
  EXPECT_EQ(calls, want);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroAndScaledOnesDoNot) {
  float scaled = 0.f;
  float unscaled = 0.f;
  Tween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 1.f).SetEase(EaseType::Linear);
  Tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.f, 1.f)
      .SetEase(EaseType::Linear)
      .SetUpdate(true);
  Time::SetTimeScale(0.f);
  tw.Step(30);
  EXPECT_EQ(scaled, 0.f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
  Time::SetTimeScale(2.f);
  // 15 frames are 0.25 s of real time. At scale 2 the scaled tween gains 0.5 from 0, while the
  // unscaled one gains 0.25 on top of its 0.5.
  tw.Step(15);
  EXPECT_NEAR(scaled, 0.5f, 1e-4f);
  EXPECT_NEAR(unscaled, 0.75f, 1e-4f);
}

TEST_F(TweenTest, OwnTimeScaleSlowsOneTween) {
  Tween t = Linear(1.f, 1.f).SetTimeScale(0.5f);
  tw.Step(60);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  t.SetTimeScale(0.f);
  tw.Step(60);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  EXPECT_EQ(t.timeScale(), 0.f);
}

TEST_F(TweenTest, PausePlayRestartAndComplete) {
  // Auto-kill is off so that the handle outlives completion; otherwise the second Restart below
  // would find a dead tween.
  Tween t = Linear(10.f, 1.f).SetAutoKill(false);
  tw.Step(30);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  tw.Step(30);
  EXPECT_NEAR(value, 5.f, 1e-4f);
  t.Play();
  tw.Step(15);
  EXPECT_NEAR(value, 7.5f, 1e-4f);

  t.Restart();
  EXPECT_EQ(value, 0.f) << "restart puts the start value back at once";
  tw.Step(6);
  EXPECT_NEAR(value, 1.f, 1e-4f);

  t.Complete();
  EXPECT_EQ(value, 10.f);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(t.IsActive()) << "auto-kill is off";
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(t.ElapsedPercentage(), 1.f);
  t.Restart();
  tw.Step(60);
  EXPECT_EQ(value, 10.f);
  EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, KillLeavesTheValueAndKillWithCompleteJumpsToTheEnd) {
  std::vector<std::string> calls;
  Tween a = Linear(10.f, 1.f)
                .OnComplete([&] { calls.push_back("a complete"); })
                .OnKill([&] { calls.push_back("a kill"); });
  tw.Step(30);
  a.Kill();
  EXPECT_FALSE(a.IsActive());
  EXPECT_NEAR(value, 5.f, 1e-4f);
  tw.Step(30);
  EXPECT_NEAR(value, 5.f, 1e-4f);

  // Not started yet: completing reads the start value first.
  Tween b = Linear(20.f, 1.f).SetDelay(5.f).OnComplete([&] { calls.push_back("b complete"); }).OnKill([&] {
    calls.push_back("b kill");
  });
  // The delay has not passed, so the tween is completed without a single step. OnComplete still
  // runs, and it runs before OnKill.
  b.Kill(true);
  EXPECT_EQ(value, 20.f);
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(calls, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
}

TEST_F(TweenTest, ValueTypes) {
  int coins = 10;
  Vector2 anchor{0.f, 0.f};
  Vector3 point{1.f, 1.f, 1.f};
  Color tint = Color::black();
  Tween::To([&] { return coins; }, [&](int v) { coins = v; }, 20, 1.f).SetEase(EaseType::Linear);
  Tween::To([&] { return anchor; }, [&](Vector2 v) { anchor = v; }, Vector2{100.f, -50.f}, 1.f)
      .SetEase(EaseType::Linear);
  Tween::To([&] { return point; }, [&](Vector3 v) { point = v; }, Vector3{3.f, 5.f, -1.f}, 1.f)
      .SetEase(EaseType::Linear);
  Tween::To([&] { return tint; }, [&](Color v) { tint = v; }, Color::white(), 1.f).SetEase(EaseType::Linear);
  tw.Step(27);  // 0.45 s: ints round to the nearest step
  // 10 + 10 * 0.45 = 14.5, which rounds up to 15.
  EXPECT_EQ(coins, 15);
  EXPECT_NEAR(anchor.x, 45.f, 1e-3f);
  EXPECT_NEAR(anchor.y, -22.5f, 1e-3f);
  EXPECT_NEAR(point.y, 2.8f, 1e-4f);
  EXPECT_NEAR(tint.g, 0.45f, 1e-4f);
  // Black and white both have alpha 1, so alpha stays put while the other channels move.
  EXPECT_EQ(tint.a, 1.f);
  tw.Step(33);
  EXPECT_EQ(coins, 20);
  EXPECT_EQ(anchor, (Vector2{100.f, -50.f}));
  EXPECT_EQ(point, (Vector3{3.f, 5.f, -1.f}));
  EXPECT_EQ(tint, Color::white());
}

TEST_F(TweenTest, AGivenStartValueIsAppliedWhenTheTweenStarts) {
  value = 9.f;
  Linear(1.f, 1.f).SetStartValue(0.f).SetDelay(0.5f);
  tw.Step(15);
  EXPECT_EQ(value, 9.f) << "not before the delay";
  tw.Step(15);
  EXPECT_NEAR(value, 0.f, 1e-4f);
  tw.Step(30);
  EXPECT_NEAR(value, 0.5f, 1e-4f);

  // A Vector2 cannot start a float tween; the mismatch is reported as a warning.
  Linear(1.f, 1.f).SetStartValue(Vector2{1.f, 2.f});
  EXPECT_TRUE(tw.Logged(LogType::Warning, "another value type"));
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstStep) {
  bool completed = false;
  Linear(5.f, 0.f).OnComplete([&] { completed = true; });
  tw.Step();
  EXPECT_EQ(value, 5.f);
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, HandlesReadDeadOnceKilledEvenWhenTheSlotIsReused) {
  Tween old = Linear(1.f, 1.f);
  // Kept so that the slot index can be compared after the handle has died.
  TweenKey oldKey = old.key();
  old.Kill();
  tw.Step();  // frees the slot
  float other = 0.f;
  Tween fresh = Tween::To([&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f);
  EXPECT_EQ(fresh.key().index, oldKey.index) << "the slot is reused";
  EXPECT_FALSE(old.IsActive());
  old.Pause();
  // If the stale handle matched on the slot index alone, this call would complete the new tween
  // and set other to 1.
  old.Kill(true);
  EXPECT_TRUE(fresh.IsPlaying()) << "the stale handle does not reach the new tween";
  EXPECT_EQ(other, 0.f);
  EXPECT_FALSE(old == fresh);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
  float second = 0.f;
  // Declared before it is assigned, because the callback refers to t in order to kill the tween it
  // runs in.
  Tween t;
  t = Linear(1.f, 0.5f).OnUpdate([&] {
    // The value grows by 1/30 per frame, so frame 8 (0.267) is the first above 0.25. The new tween
    // needs 6 frames, which fit into the 12 that are left.
    if (value > 0.25f) {
      t.Kill();
      Tween::To([&] { return second; }, [&](float v) { second = v; }, 1.f, 0.1f);
    }
  });
  tw.Step(20);
  EXPECT_FALSE(t.IsActive());
  EXPECT_LT(value, 0.3f);
  EXPECT_EQ(second, 1.f);
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheTweenGoesOn) {
  bool completed = false;
  Linear(1.f, 0.1f).OnStart([] { throw std::runtime_error("boom"); }).OnComplete([&] { completed = true; });
  tw.Step(10);
  EXPECT_TRUE(tw.Logged(LogType::Exception, "boom"));
  EXPECT_TRUE(completed);
  EXPECT_EQ(value, 1.f);
}

TEST_F(TweenTest, TheManagerIsInstalledOnFirstUseAndDiesWithItsWorld) {
  // A world alone has no manager; creating the first tween installs it.
  EXPECT_EQ(TweenManager::Current(), nullptr);
  Tween t = Linear(1.f, 1.f);
  TweenManager* manager = TweenManager::Current();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(&TweenManager::Install(tw.world()), manager) << "one manager per world";
  EXPECT_EQ(manager->ActiveCount(), 1u);
  tw.Restart();
  EXPECT_EQ(TweenManager::Current(), nullptr);
  EXPECT_FALSE(t.IsActive()) << "a handle from the old world is dead";
}

TEST_F(TweenTest, TweensStepInTheFramesTweenPhaseAfterLateUpdate) {
  class Probe : public Behaviour {
   public:
    float* watched = nullptr;
    float seenInLateUpdate = -1.f;
    void LateUpdate() override { seenInLateUpdate = *watched; }
  };
  Probe* probe = GameObject::Create("Probe")->AddComponent<Probe>();
  probe->watched = &value;
  Linear(1.f, 1.f);
  tw.Step();
  // The tween steps after LateUpdate, so the probe still sees 0 in the first frame, and in the
  // second frame it sees what the first one wrote.
  EXPECT_EQ(probe->seenInLateUpdate, 0.f);
  EXPECT_NEAR(value, 1.f / 60.f, 1e-6f);
  tw.Step();
  EXPECT_NEAR(probe->seenInLateUpdate, 1.f / 60.f, 1e-6f);
}

TEST(TweenWithoutWorld, CreatingATweenLogsAndAnswersADeadHandle) {
  Debug::SetConsoleEnabled(false);
  bool logged = false;
  // There is no TestWorld here to ask for logged messages, so the test listens for the error
  // itself.
  LogSubscription subscription = Debug::Subscribe([&](const std::string& message, const std::string&, LogType type) {
    if (type == LogType::Error && message.find("engine world") != std::string::npos) logged = true;
  });
  float value = 0.f;
  // SetDelay is chained on purpose: setters must also work on the dead handle that To returns.
  Tween t = Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 1.f).SetDelay(1.f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(logged);
  Debug::SetConsoleEnabled(true);
}
