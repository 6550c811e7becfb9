/*
 * Logs each reported message through the engine, then hands a copy to the single installed
 * reporter, if there is one.
 */
#include "data/non_fatal_report.h"

#include "engine/core/debug.h"

namespace {

// Built on first use, so it does not depend on static initialization order.
std::function<void(const std::string&)>& Reporter() {
  static std::function<void(const std::string&)> reporter;
  return reporter;
}

}  // namespace

void NonFatalReport::Report(std::string_view message) {
  engine::Debug::LogException(message);
  if (Reporter()) Reporter()(std::string(message));
}

void NonFatalReport::SetReporter(std::function<void(const std::string&)> reporter) { Reporter() = std::move(reporter); }

void NonFatalReport::ResetForTests() { Reporter() = nullptr; }
