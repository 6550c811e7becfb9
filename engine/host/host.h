#pragma once

#include <functional>
#include <string>

#include "engine/host/command_line.h"

union SDL_Event;

namespace engine {

class World;
class FakeRealClock;

// What a run did, for the closing line of a headless run.
struct RunSummary {
  long long frames = 0;
  double gameSeconds = 0.0;
  double realSeconds = 0.0;
  bool quitByGame = false;
};

// Runs frames without a window: fixed steps on a stepped clock (the default) or real time.
// Ends after options.frames, options.seconds (10 s when neither is given), or a quit.
class HeadlessHost {
 public:
  // `clock` is the world's real clock when stepping; null for real-time runs. Not owned.
  HeadlessHost(const HostOptions& options, FakeRealClock* clock) : m_options(options), m_clock(clock) {}
  RunSummary Run(World& world);

 private:
  HostOptions m_options;
  FakeRealClock* m_clock;
};

// Runs frames in an SDL window until it is closed or the game quits. Later layers draw
// through the frame hooks and read events through `onEvent`.
class WindowHost {
 public:
  explicit WindowHost(const HostOptions& options) : m_options(options) {}
  // True when a display can be opened.
  static bool DisplayAvailable();
  // Answers false (with the reason logged) when the window could not be opened.
  bool Run(World& world, RunSummary& summary);

  std::function<void(const SDL_Event&)> onEvent;

 private:
  HostOptions m_options;
};

}  // namespace engine
