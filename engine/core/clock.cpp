#include "engine/core/clock.h"

#include "engine/core/world.h"

#include <time.h>

#include <algorithm>
#include <cmath>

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

bool IRealClock::Follow(ClockFollower&) { return false; }

void IRealClock::Unfollow(ClockFollower&) {}

void FakeRealClock::Advance(double seconds) {
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
  const double now = m_now.load(std::memory_order_relaxed) + seconds;
  m_now.store(now, std::memory_order_release);
  CatchUpFollowers(now);
}

void FakeRealClock::Set(double now) {
  if (!std::isfinite(now) || now <= m_now.load(std::memory_order_relaxed)) return;
  m_now.store(now, std::memory_order_release);
  CatchUpFollowers(now);
}

bool FakeRealClock::Follow(ClockFollower& follower) {
  std::lock_guard lock(m_mutex);
  if (std::find(m_followers.begin(), m_followers.end(), &follower) == m_followers.end())
    m_followers.push_back(&follower);
  return true;
}

void FakeRealClock::Unfollow(ClockFollower& follower) {
  std::unique_lock lock(m_mutex);
  m_caughtUp.wait(lock, [&] { return m_catchingUp != &follower; });
  std::erase(m_followers, &follower);
}

void FakeRealClock::CatchUpFollowers(double now) {
  // Work one follower hands another during a pass runs in the next; a pair that keeps
  // feeding each other would never settle, so the passes are bounded.
  constexpr int kMaxPasses = 8;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool ran = false;
    for (size_t i = 0;; ++i) {
      ClockFollower* follower = nullptr;
      {
        // By index under the lock: followers may come and go while others catch up.
        std::lock_guard lock(m_mutex);
        if (i >= m_followers.size()) break;
        follower = m_followers[i];
        m_catchingUp = follower;
      }
      const bool any = follower->CatchUp(now);
      {
        std::lock_guard lock(m_mutex);
        m_catchingUp = nullptr;
      }
      m_caughtUp.notify_all();
      ran = ran || any;
    }
    if (!ran) return;
  }
}

void WaitForClock(const IRealClock& clock, std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                  double until) {
  // Slices of at most a minute: a far deadline (or a clock that jumps) never overflows the
  // nanosecond arithmetic inside wait_for, and costs one wake-up a minute.
  constexpr double kSliceSeconds = 60.0;
  if (!std::isfinite(until)) {
    wake.wait(lock);
    return;
  }
  const double left = until - clock.Now();
  if (!(left > 0.0)) return;
  wake.wait_for(lock, std::chrono::duration<double>(std::min(left, kSliceSeconds)));
}

FollowingWallClock::FollowingWallClock(const IRealClock& clock, DateTime localStart, int utcOffsetMinutes)
    : m_clock(clock), m_clockStart(clock.Now()), m_localStart(localStart), m_offsetMinutes(utcOffsetMinutes) {}

DateTime FollowingWallClock::LocalNow() const { return m_localStart.AddSeconds(m_clock.Now() - m_clockStart); }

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

double Stopwatch::Now() {
  static const SystemRealClock withoutWorld;
  const World* world = World::Current();
  return world != nullptr ? world->realClock().Now() : withoutWorld.Now();
}

void Stopwatch::Start() {
  if (m_running) return;
  m_startedAt = Now();
  m_running = true;
}

void Stopwatch::Stop() {
  if (!m_running) return;
  m_accumulated += std::max(0.0, Now() - m_startedAt);
  m_running = false;
}

void Stopwatch::Reset() {
  m_accumulated = 0.0;
  m_running = false;
}

void Stopwatch::Restart() {
  m_accumulated = 0.0;
  m_startedAt = Now();
  m_running = true;
}

double Stopwatch::Elapsed() const {
  if (!m_running) return m_accumulated;
  return m_accumulated + std::max(0.0, Now() - m_startedAt);
}

int64_t Stopwatch::ElapsedMilliseconds() const {
  // Whole milliseconds, rounded down, saturating far beyond any run.
  return static_cast<int64_t>(std::min(std::floor(Elapsed() * 1000.0), 9.0e15));
}

}  // namespace engine
