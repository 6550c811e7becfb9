/*
 * Starts coroutines on a behaviour in a simulated world, steps it frame by frame, and checks in
 * which frame a wait ends and what stops a routine. The fixture loads an empty scene and puts one
 * host object in it. Tests start routines there, on a second host or as a free task, and read
 * plain locals that the routines write through reference parameters. Those locals must outlive
 * every resume of their routine. A frame lasts 1/60 s, and the exact counts rest on that.
 */
#include <gtest/gtest.h>

#include "engine/core/async_operation.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class Host : public Behaviour {};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.world().RegisterScene("S", [](Scene) {});
    tw.world().RegisterScene("Other", [](Scene) {});
    // The load is only queued here and runs in the next Step, so the host is created after that
    // Step to land in S.
    SceneManager::LoadScene("S");
    tw.Step();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
  TestWorld tw;
  // Owned by the world, so the pointer must not be used once the destruction of its object has
  // gone through.
  Host* host = nullptr;
};

Routine Countdown(float start, int& waits, bool& done) {
  WaitForSeconds delay(0.01f);  // one wait object, awaited again and again
  float countdown = start;
  while (countdown > 0.f) {
    co_await delay;
    ++waits;
    // Repeated float subtraction drifts: 300 rounds from 3.0 leave a tiny positive remainder, so
    // the loop waits a 301st time. The expected counts depend on countdown staying a float.
    countdown -= 0.01f;
  }
  done = true;
}

TEST_F(RoutineTest, PollCountdownsEndAfterTheirExactWaitCounts) {
  struct Case {
    float start;
    int waits;
  };
  for (Case c : {Case{3.0f, 301}, Case{2.0f, 201}}) {
    int waits = 0;
    bool done = false;
    host->StartCoroutine(Countdown(c.start, waits, done));
    int frames = 0;
    // The cap makes a routine that never finishes fail the test instead of hanging it.
    while (!done && frames < 2000) {
      tw.Step();
      ++frames;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(waits, c.waits) << "countdown " << c.start;
    EXPECT_EQ(frames, c.waits) << "at 60 fps each 0.01 s wait lasts one frame";
  }
}

TEST_F(RoutineTest, StartRunsEagerlyUpToTheFirstWait) {
  int stage = 0;
  // State is passed as parameters, not captures: parameters live in the coroutine frame, while
  // captures would live in the temporary lambda, which is gone when the routine resumes.
  host->StartCoroutine([](int& s) -> Routine {
    s = 1;
    co_await NextFrame();
    s = 2;
  }(stage));
  EXPECT_EQ(stage, 1);
  tw.Step();
  EXPECT_EQ(stage, 2);
}

TEST_F(RoutineTest, WaitsNeverResumeInTheFrameTheyBegan) {
  int resumedFrame = -1;
  host->StartCoroutine([](int& f) -> Routine {
    // Even a wait of zero seconds suspends, so the next line runs one frame later and not inside
    // StartCoroutine.
    co_await WaitForSeconds(0.f);
    f = static_cast<int>(Time::frameCount());
  }(resumedFrame));
  int startFrame = static_cast<int>(Time::frameCount());
  tw.Step();
  EXPECT_EQ(resumedFrame, startFrame + 1);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealTimeWaits) {
  bool scaledDone = false;
  bool realDone = false;
  host->StartCoroutine([](bool& d) -> Routine {
    co_await WaitForSeconds(0.5f);
    d = true;
  }(scaledDone));
  host->StartCoroutine([](bool& d) -> Routine {
    co_await WaitForSecondsRealtime(0.5f);
    d = true;
  }(realDone));
  Time::SetTimeScale(0.f);
  // One real second passes with no scaled time, enough for the 0.5 s real-time wait alone. The
  // later 0.6 s at scale 1 then covers the whole scaled wait.
  tw.StepSeconds(1.0);
  EXPECT_FALSE(scaledDone);
  EXPECT_TRUE(realDone);
  EXPECT_EQ(Time::deltaTime(), 0.f);
  Time::SetTimeScale(1.f);
  tw.StepSeconds(0.6);
  EXPECT_TRUE(scaledDone);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerEndsItsRoutines) {
  int ticks = 0;
  auto forever = [](int& t) -> Routine {
    for (;;) {
      co_await NextFrame();
      ++t;
    }
  };
  host->StartCoroutine(forever(ticks));
  tw.Step(2);
  EXPECT_EQ(ticks, 2);
  // Deactivation ends the routine rather than pausing it: three inactive frames and two
  // reactivated ones all leave ticks at 2.
  host->gameObject()->SetActive(false);
  tw.Step(3);
  EXPECT_EQ(ticks, 2);
  host->gameObject()->SetActive(true);
  tw.Step(2);
  EXPECT_EQ(ticks, 2) << "a stopped routine does not come back";

  // Disabling only the behaviour keeps its routines running.
  host->StartCoroutine(forever(ticks));
  host->SetEnabled(false);
  tw.Step(2);
  EXPECT_EQ(ticks, 4);

  Destroy(host->gameObject());
  tw.Step(3);
  EXPECT_EQ(ticks, 5) << "it ran once more in the frame of the destroy";
  EXPECT_EQ(tw.world().routines().OwnedCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
  host->gameObject()->SetActive(false);
  bool ran = false;
  // Calling the lambda only creates the routine. Its body would begin in StartCoroutine, so a
  // refused start leaves ran false.
  Coroutine handle = host->StartCoroutine([](bool& r) -> Routine {
    r = true;
    co_return;
  }(ran));
  EXPECT_FALSE(handle);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(tw.Logged(LogType::Warning, "inactive"));
}

TEST_F(RoutineTest, ChildRoutineResumesItsParentInTheFrameItEnds) {
  int64_t childEnd = -1;
  int64_t parentResume = -1;
  auto child = [](int64_t& end) -> Routine {
    co_await NextFrame();
    co_await NextFrame();
    end = Time::frameCount();
  };
  host->StartCoroutine([](auto child, int64_t& end, int64_t& resume) -> Routine {
    co_await child(end);
    resume = Time::frameCount();
  }(child, childEnd, parentResume));
  // The child ends in the second frame. The third is spare, so a parent that resumed late would
  // record a different frame number.
  tw.Step(3);
  ASSERT_GT(childEnd, 0);
  EXPECT_EQ(parentResume, childEnd);

  // A child that never waits does not suspend its parent.
  int stage = 0;
  host->StartCoroutine([](int& s) -> Routine {
    co_await [](int& s2) -> Routine {
      s2 = 1;
      co_return;
    }(s);
    s = 2;
  }(stage));
  EXPECT_EQ(stage, 2);
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  int a = 0;
  int b = 0;
  auto forever = [](int& t) -> Routine {
    for (;;) {
      co_await NextFrame();
      ++t;
    }
  };
  // Both routines tick in the first frame; after a is stopped only b ticks again, giving 1 and 2.
  Coroutine ca = host->StartCoroutine(forever(a));
  host->StartCoroutine(forever(b));
  tw.Step();
  host->StopCoroutine(ca);
  tw.Step();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  host->StopAllCoroutines();
  tw.Step();
  EXPECT_EQ(b, 2);
}

TEST_F(RoutineTest, EndOfFrameAndPredicateAndOperationWaits) {
  bool flag = false;
  int phase = 0;
  auto op = std::make_shared<AsyncOperation>();
  // The operation is passed by value, so the coroutine frame shares ownership of it while it
  // waits.
  host->StartCoroutine([](bool& f, int& p, std::shared_ptr<AsyncOperation> o) -> Routine {
    co_await WaitUntil([&f] { return f; });
    p = 1;
    co_await o;
    p = 2;
    co_await WaitForEndOfFrame();
    p = 3;
  }(flag, phase, op));
  tw.Step(2);
  EXPECT_EQ(phase, 0);
  flag = true;
  tw.Step();
  EXPECT_EQ(phase, 1);
  // A single frame now carries the routine through two waits: the finished operation sets phase 2,
  // and the end of that frame sets 3.
  op->Complete();
  tw.Step();
  EXPECT_EQ(phase, 3) << "the end-of-frame wait ends in the same frame";
}

TEST_F(RoutineTest, FreeTasksSurviveSceneChanges) {
  int ticks = 0;
  StartTask([](int& t) -> Routine {
    for (int i = 0; i < 5; ++i) {
      // A 20 ms delay is longer than one 1/60 s frame, so five of them need about ten of the 30
      // frames stepped below.
      co_await Delay(20);
      ++t;
    }
  }(ticks));
  SceneManager::LoadScene("Other");
  tw.StepSeconds(0.5);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(tw.world().routines().TaskCount(), 0u);
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEnds) {
  bool after = false;
  host->StartCoroutine([](bool& a) -> Routine {
    co_await NextFrame();
    // The exception leaves the inner routine in the second frame and ends the waiting outer one
    // too, so the assignment after this await is skipped.
    co_await []() -> Routine {
      co_await NextFrame();
      throw std::runtime_error("routine failed");
    }();
    a = true;
  }(after));
  tw.Step(4);
  EXPECT_TRUE(tw.Logged(LogType::Exception, "routine failed"));
  EXPECT_FALSE(after);
  EXPECT_EQ(tw.world().routines().OwnedCount(), 0u);
}

}  // namespace

TEST_F(RoutineTest, NamedWaitsReleaseWhatTheyHoldOnceWhenTheOwnerIsDestroyedWhileWaiting) {
  auto held = std::make_shared<int>(7);
  auto op = std::make_shared<AsyncOperation>();
  Host* second = GameObject::Create("second")->AddComponent<Host>();
  host->StartCoroutine([](std::shared_ptr<int> h) -> Routine {
    // The wait is a named local, so both the parameter and the predicate's capture hold a
    // reference inside the frame. A final use count of 1 shows that destroying the frame gave back
    // each of them.
    WaitUntil never([h] { return false; });
    co_await never;
  }(held));
  second->StartCoroutine([](std::shared_ptr<int> h, std::shared_ptr<AsyncOperation> o) -> Routine {
    WaitWhile always([h] { return true; });
    co_await always;
    co_await o;
  }(held, op));
  tw.Step();
  Destroy(host->gameObject());
  Destroy(second->gameObject());
  tw.Step(2);
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_EQ(*held, 7);
  EXPECT_EQ(op.use_count(), 1);
}
