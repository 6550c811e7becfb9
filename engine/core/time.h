#pragma once

#include <cstdint>

#include "engine/core/date_time.h"

namespace engine {

// Frame clocks of the current world, in seconds.
class Time {
 public:
  // Scaled time of the last frame: min(real frame time, maximumDeltaTime) × timeScale.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();            // scaled seconds since the first frame
  static float unscaledTime();
  static double timeAsDouble();
  static float realtimeSinceStartup();  // read live from the real clock
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  static void SetTimeScale(float scale);  // 0 freezes scaled time
  static float maximumDeltaTime();
  static int64_t frameCount();
};

// The local wall clock of the current world (injectable; tests drive a fake one).
class WallClock {
 public:
  static DateTime Now();       // local time
  static DateTime UtcNow();
  static DateTime Today();     // today at 00:00 local time
  static DateTime Tomorrow();  // tomorrow at 00:00 by the calendar, not now + 24 h
  static int UtcOffsetMinutes();
};

}  // namespace engine
