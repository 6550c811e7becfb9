#pragma once

#include <string>

namespace engine {

// What a run did, for the closing lines of a headless run.
struct RunSummary {
  long long frames = 0;
  double gameSeconds = 0.0;
  double realSeconds = 0.0;
  bool quitByGame = false;
  // Measurements over the same span as realSeconds, for seeing a regression from the
  // command line; nothing in the game depends on them. framesDrawn is -1 without a render
  // system; the others stay 0 where they were not measured.
  long long framesDrawn = -1;
  double cpuSeconds = 0.0;           // the process's CPU time, every thread
  double slowestFrameSeconds = 0.0;  // the longest frame, in wall time
  long long slowestFrame = 0;        // its number, 1 for the first
};

// CPU time the process has used so far, all threads together, in seconds.
double ProcessCpuSeconds();

// One line of frame and CPU times, as "frames 600 (3 drawn), game time 10.00 s, wall time
// 0.41 s, CPU time 0.45 s (1.10 x wall), slowest frame 21.4 ms (frame 1)".
std::string FrameTimeLine(const RunSummary& summary);

}  // namespace engine
