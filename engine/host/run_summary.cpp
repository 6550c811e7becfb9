#include "engine/host/run_summary.h"

#include <time.h>

#include <cstdio>

namespace engine {

double ProcessCpuSeconds() {
  timespec now{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) return 0.0;
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string FrameTimeLine(const RunSummary& summary) {
  char drawn[48] = "";
  if (summary.framesDrawn >= 0) std::snprintf(drawn, sizeof drawn, " (%lld drawn)", summary.framesDrawn);
  char ratio[48] = "";
  if (summary.realSeconds > 0.0)
    std::snprintf(ratio, sizeof ratio, " (%.2f x wall)", summary.cpuSeconds / summary.realSeconds);
  char slowest[64] = "";
  if (summary.slowestFrame > 0)
    std::snprintf(slowest, sizeof slowest, ", slowest frame %.1f ms (frame %lld)", summary.slowestFrameSeconds * 1e3,
                  summary.slowestFrame);
  char line[256];
  std::snprintf(line, sizeof line, "frames %lld%s, game time %.2f s, wall time %.2f s, CPU time %.2f s%s%s",
                summary.frames, drawn, summary.gameSeconds, summary.realSeconds, summary.cpuSeconds, ratio, slowest);
  return line;
}

}  // namespace engine
