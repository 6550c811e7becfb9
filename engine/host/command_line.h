#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/date_time.h"

namespace engine {

// What the game was started with.
struct HostOptions {
  bool headless = false;
  bool help = false;
  int frames = -1;          // headless: stop after this many frames
  double seconds = -1.0;    // headless: stop after this much game time
  bool realTime = false;    // headless: follow the wall clock instead of fixed steps
  double step = 1.0 / 60.0; // fixed step in seconds
  std::optional<DateTime> localTime;  // stepped headless: the local time the run starts at
  std::string dataDir;
  std::string packageDir;
  std::string servicesDir;
  std::string url;
  int windowWidth = 0;      // 0: 540x960, shrunk to fit the display
  int windowHeight = 0;
  std::string screenshot;   // headless: write the screen as a PNG here after the last frame
  std::vector<std::string> errors;
};

// Numbers are plain decimals ("0.02", "1e-3"); "nan", "inf", hexadecimal and trailing
// characters are refused, as is an empty folder, each with one line in `errors`.
HostOptions ParseCommandLine(int argc, const char* const* argv);
// Adds to `errors` what the file system says against the folders: --package and --services
// must be folders, --data-dir a folder or nothing yet (it is made), --screenshot not a folder.
void CheckPaths(HostOptions& options);
std::string HelpText(const std::string& program);

}  // namespace engine
