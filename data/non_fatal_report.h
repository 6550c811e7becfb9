#pragma once

#include <functional>
#include <string>
#include <string_view>

// Problems the game recovers from but wants to hear about. Each is logged as an exception;
// the crash reporter, once it is running, installs a reporter that forwards them as
// non-fatal reports.
class NonFatalReport {
 public:
  static void Report(std::string_view message);
  static void SetReporter(std::function<void(const std::string& message)> reporter);
};
