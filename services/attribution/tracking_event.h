#pragma once

#include <cstdint>
#include <string>

#include "engine/core/clock.h"

namespace Kestrova::FirebaseManagerNS {

// A stopwatch in milliseconds on the monotonic clock, for timing ad loads.
class EventTimeData {
 public:
  // Not read anywhere; kept as the shortest load time worth reporting.
  static constexpr int64_t MINIMUM_TRACKED_TIME_MS = 1000;

  engine::Stopwatch& Stopwatch() { return m_stopwatch; }
  void Start() { m_stopwatch.Start(); }
  void Stop() { m_stopwatch.Stop(); }
  int64_t GetTime() const { return m_stopwatch.ElapsedMilliseconds(); }
  // Zero and running.
  void Restart() { m_stopwatch.Restart(); }
  // Zero and stopped.
  void Reset() { m_stopwatch.Reset(); }

 private:
  engine::Stopwatch m_stopwatch;
};

class TrackingEventBase {
 public:
  TrackingEventBase() = default;
  explicit TrackingEventBase(std::string eventName) : EventName(std::move(eventName)) {}
  virtual ~TrackingEventBase() = default;

  std::string EventName;
};

// An analytics event name with the stopwatch that times its ad load.
class AdTrackingEvent : public TrackingEventBase {
 public:
  AdTrackingEvent() = default;
  explicit AdTrackingEvent(std::string eventName) : TrackingEventBase(std::move(eventName)) {}

  EventTimeData TimeData;
};

}  // namespace Kestrova::FirebaseManagerNS
