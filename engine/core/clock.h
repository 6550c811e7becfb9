#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/date_time.h"

namespace engine {

class ClockFollower;

// Monotonic seconds; never goes backwards, unaffected by wall-clock changes. Now() may be
// read from any thread.
class IRealClock {
 public:
  virtual ~IRealClock() = default;
  virtual double Now() const = 0;

  // A clock that moves only when its owner moves it answers true and, from then on, lets
  // `follower` catch up with every move before the move returns (see ClockFollower). A clock
  // that runs by itself answers false: its followers wait with time-outs instead. Any thread.
  virtual bool Follow(ClockFollower& follower);
  // After this returns, `follower` is not called again. Not from inside its own CatchUp.
  virtual void Unfollow(ClockFollower& follower);
};

// A thread that does timed work on a real clock (a service stand-in's worker, the simulated
// ad network). On a stepped clock it runs its work only inside CatchUp, so whatever it does
// lands between two frames, in the same order on every run.
class ClockFollower {
 public:
  virtual ~ClockFollower() = default;
  // Called on the thread that moves the clock. Runs (on the follower's own thread) every task
  // due by `now` and returns once they have run; answers whether any ran.
  virtual bool CatchUp(double now) = 0;
};

// Seconds since construction, on the steady clock.
class SystemRealClock : public IRealClock {
 public:
  SystemRealClock();
  double Now() const override;

 private:
  std::chrono::steady_clock::time_point m_start;
};

// Stands still until its owner moves it: a test, or the headless host's fixed steps. Every
// move lets the followers catch up, in the order they began to follow, until none has work
// left that is due; so a follower's task that hands work to another follower is done too.
// Move it from one thread at a time.
class FakeRealClock : public IRealClock {
 public:
  explicit FakeRealClock(double now = 0.0) : m_now(now) {}
  double Now() const override { return m_now.load(std::memory_order_acquire); }
  // A negative or non-finite amount does not move the clock.
  void Advance(double seconds);
  // Never moves the clock back.
  void Set(double now);

  bool Follow(ClockFollower& follower) override;
  void Unfollow(ClockFollower& follower) override;

 private:
  void CatchUpFollowers(double now);

  std::atomic<double> m_now;
  std::mutex m_mutex;
  std::condition_variable m_caughtUp;
  std::vector<ClockFollower*> m_followers;  // not owned; each unfollows before it goes
  ClockFollower* m_catchingUp = nullptr;
};

// Waits on `wake` until `until` on a clock that runs by itself (a follower of a stepped clock
// waits for its CatchUp instead). The wait times out in slices short enough that the
// standard library's arithmetic never overflows, however far away the time is; a time that
// is not finite waits until woken. Call with `lock` held; may return early: check again.
void WaitForClock(const IRealClock& clock, std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                  double until);

// The calendar clock: local civil time, UTC and the offset between them.
class IWallClock {
 public:
  virtual ~IWallClock() = default;
  virtual DateTime LocalNow() const = 0;
  virtual DateTime UtcNow() const = 0;
  // Local minus UTC, in minutes (east of Greenwich is positive).
  virtual int UtcOffsetMinutes() const = 0;

  // Local midnight that began today.
  DateTime Today() const;
  // Local midnight that begins tomorrow, by the calendar rather than now + 24 h.
  DateTime Tomorrow() const;
};

// The system's clock, read through localtime_r/gmtime_r; the TZ variable is honoured on every read.
class SystemWallClock : public IWallClock {
 public:
  DateTime LocalNow() const override;
  DateTime UtcNow() const override;
  int UtcOffsetMinutes() const override;
};

// Local time and offset set by the test; UtcNow = local - offset.
class FakeWallClock : public IWallClock {
 public:
  explicit FakeWallClock(DateTime localNow = DateTime(2024, 1, 1, 12, 0, 0), int utcOffsetMinutes = 0)
      : m_localNow(localNow), m_offsetMinutes(utcOffsetMinutes) {}

  DateTime LocalNow() const override { return m_localNow; }
  DateTime UtcNow() const override { return m_localNow.AddMinutes(-m_offsetMinutes); }
  int UtcOffsetMinutes() const override { return m_offsetMinutes; }

  void SetLocalNow(DateTime localNow) { m_localNow = localNow; }
  void SetUtcOffsetMinutes(int minutes) { m_offsetMinutes = minutes; }
  void Advance(double seconds) { m_localNow = m_localNow.AddSeconds(seconds); }

 private:
  DateTime m_localNow;
  int m_offsetMinutes;
};

// Local time that moves with a real clock: `start` plus the seconds the clock has moved
// since this was made. A stepped headless run's calendar, so that dates follow game time.
// Safe to read from any thread.
class FollowingWallClock : public IWallClock {
 public:
  FollowingWallClock(const IRealClock& clock, DateTime localStart, int utcOffsetMinutes);
  DateTime LocalNow() const override;
  DateTime UtcNow() const override { return LocalNow().AddMinutes(-m_offsetMinutes); }
  int UtcOffsetMinutes() const override { return m_offsetMinutes; }

 private:
  const IRealClock& m_clock;  // not owned; outlives this
  double m_clockStart;
  DateTime m_localStart;
  int m_offsetMinutes;
};

// Measures elapsed real time in whole milliseconds on the current world's real clock (so a
// stepped run measures its steps), or the steady clock without a world. Starts stopped.
class Stopwatch {
 public:
  static Stopwatch StartNew();

  void Start();    // resumes; time already measured is kept
  void Stop();     // pauses; ElapsedMilliseconds holds still
  void Reset();    // stops and clears
  void Restart();  // clears and starts
  bool IsRunning() const { return m_running; }
  int64_t ElapsedMilliseconds() const;

 private:
  static double Now();
  double Elapsed() const;

  double m_accumulated = 0.0;  // seconds
  double m_startedAt = 0.0;
  bool m_running = false;
};

}  // namespace engine
