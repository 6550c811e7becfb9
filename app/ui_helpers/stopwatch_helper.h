#pragma once

#include <cstdint>
#include <string>

// Named stopwatches for timing loads; state belongs to the world it was made in.
class StopwatchHelper {
 public:
  // Starts (or resumes) the named stopwatch, creating it on first use.
  static void Start(const std::string& id);
  // Logs "Stopwatch: <id> - <ms>ms" and stops it; an unknown id does nothing.
  static void StopAndLog(const std::string& id);
  // Stops it and sets it back to zero; an unknown id does nothing.
  static void Reset(const std::string& id);
  // Whole milliseconds measured so far; -1 for an unknown id.
  static int64_t ElapsedMilliseconds(const std::string& id);
};
