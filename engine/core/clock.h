#pragma once

#include <chrono>
#include <cstdint>

#include "engine/core/date_time.h"

namespace engine {

// Monotonic seconds; never goes backwards, unaffected by wall-clock changes.
class IRealClock {
 public:
  virtual ~IRealClock() = default;
  virtual double Now() const = 0;
};

// Seconds since construction, on the steady clock.
class SystemRealClock : public IRealClock {
 public:
  SystemRealClock();
  double Now() const override;

 private:
  std::chrono::steady_clock::time_point m_start;
};

// Stands still until a test moves it.
class FakeRealClock : public IRealClock {
 public:
  explicit FakeRealClock(double now = 0.0) : m_now(now) {}
  double Now() const override { return m_now; }
  void Advance(double seconds) { m_now += seconds; }
  void Set(double now) { m_now = now; }

 private:
  double m_now;
};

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

// Measures elapsed real time in whole milliseconds on the steady clock. Starts stopped.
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
  std::chrono::steady_clock::duration Elapsed() const;

  std::chrono::steady_clock::duration m_accumulated{};
  std::chrono::steady_clock::time_point m_startedAt{};
  bool m_running = false;
};

}  // namespace engine
