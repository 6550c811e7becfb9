/*
 * Splits the system clock into calendar fields for wall time, and measures elapsed time on the
 * steady clock, which changes to the system time don't move. Wall reads go through NowBrokenDown
 * and, except for the offset, on through ToDateTime. Each wall read samples the clock afresh, so
 * two calls in a row can fall on either side of a second or of midnight. The stopwatch keeps
 * finished stretches in one sum and adds the running stretch only when asked.
 */
#include "engine/core/clock.h"

#include <time.h>

namespace engine {
namespace {

struct BrokenDown {
  tm fields{};
  int millisecond = 0;
};

BrokenDown NowBrokenDown(bool local) {
  auto now = std::chrono::system_clock::now();
  auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  int64_t seconds = sinceEpoch / 1000;
  int64_t millisecond = sinceEpoch % 1000;
  // Integer division truncates toward zero, so a time before 1970 leaves a negative remainder. For
  // -1 ms this turns 0 s and -1 ms into -1 s and 999 ms.
  if (millisecond < 0) {
    millisecond += 1000;
    seconds -= 1;
  }
  BrokenDown result;
  result.millisecond = static_cast<int>(millisecond);
  time_t t = static_cast<time_t>(seconds);
  if (local) {
    // localtime_r may skip re-reading TZ; tzset makes a changed TZ take effect.
    tzset();
    localtime_r(&t, &result.fields);
  } else {
    gmtime_r(&t, &result.fields);
  }
  return result;
}

DateTime ToDateTime(const BrokenDown& b) {
  const tm& f = b.fields;
  int second = f.tm_sec > 59 ? 59 : f.tm_sec;  // a leap second folds into the one before
  return DateTime(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, second, b.millisecond);
}

}  // namespace

DateTime IWallClock::Today() const { return LocalNow().Date(); }

DateTime IWallClock::Tomorrow() const { return Today().AddDays(1); }

SystemRealClock::SystemRealClock() : m_start(std::chrono::steady_clock::now()) {}

double SystemRealClock::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

DateTime SystemWallClock::LocalNow() const { return ToDateTime(NowBrokenDown(true)); }

DateTime SystemWallClock::UtcNow() const { return ToDateTime(NowBrokenDown(false)); }

// tm_gmtoff holds seconds east of UTC, so 19800 gives 330 minutes.
int SystemWallClock::UtcOffsetMinutes() const { return static_cast<int>(NowBrokenDown(true).fields.tm_gmtoff / 60); }

Stopwatch Stopwatch::StartNew() {
  Stopwatch watch;
  watch.Start();
  return watch;
}

void Stopwatch::Start() {
  // Setting m_startedAt again here would drop the stretch now being measured.
  if (m_running) return;
  m_startedAt = std::chrono::steady_clock::now();
  m_running = true;
}

void Stopwatch::Stop() {
  if (!m_running) return;
  m_accumulated += std::chrono::steady_clock::now() - m_startedAt;
  m_running = false;
}

void Stopwatch::Reset() {
  m_accumulated = {};
  m_running = false;
}

void Stopwatch::Restart() {
  m_accumulated = {};
  m_startedAt = std::chrono::steady_clock::now();
  m_running = true;
}

std::chrono::steady_clock::duration Stopwatch::Elapsed() const {
  if (!m_running) return m_accumulated;
  return m_accumulated + (std::chrono::steady_clock::now() - m_startedAt);
}

int64_t Stopwatch::ElapsedMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
}

}  // namespace engine
