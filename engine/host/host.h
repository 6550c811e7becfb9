#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/host/command_line.h"
#include "engine/host/run_summary.h"

union SDL_Event;

namespace engine {

class World;
class FakeRealClock;
class SdlRenderBackend;

// Runs frames without a window: fixed steps on a stepped clock (the default) or real time.
// Ends after options.frames, options.seconds (10 s when neither is given), or a quit.
// Draws with the headless backend (CreateHeadlessRenderBackend) at the logical screen's
// size, unless a render system is already installed (a test's); options.screenshot gets the
// screen after the last frame.
class HeadlessHost {
 public:
  // `clock` is the world's real clock when stepping; null for real-time runs. Not owned.
  HeadlessHost(const HostOptions& options, FakeRealClock* clock) : m_options(options), m_clock(clock) {}
  RunSummary Run(World& world);

 private:
  HostOptions m_options;
  FakeRealClock* m_clock;
};

// Runs frames in an SDL window until it is closed or the game quits. The logical screen is
// drawn by a render system over SdlRenderBackend and shown letterboxed in the window
// (540x960 unless options.window asks otherwise; resizable). F12 saves a screenshot into the
// data folder's "Screenshots" folder.
class WindowHost {
 public:
  explicit WindowHost(const HostOptions& options) : m_options(options) {}
  // True when a display can be opened.
  static bool DisplayAvailable();
  // Answers false (with the reason logged) when the window could not be opened.
  bool Run(World& world, RunSummary& summary);

  // Every SDL event, before the frame that follows it; the input layer's feed. Pointer
  // positions are window coordinates: map them with WindowToScreen.
  std::function<void(const SDL_Event&)> onEvent;
  // A window position to a screen point (origin bottom-left); nullopt on the letterbox bars
  // or when no window is open.
  std::optional<Vector2> WindowToScreen(float windowX, float windowY) const;

 private:
  HostOptions m_options;
  SdlRenderBackend* m_backend = nullptr;  // while running; owned by the render system
};

}  // namespace engine
