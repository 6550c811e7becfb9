#include "data/non_fatal_report.h"

#include "engine/core/debug.h"
#include "engine/core/world_local.h"

namespace {

std::function<void(const std::string&)>& Reporter() {
  static engine::WorldLocal<std::function<void(const std::string&)>> reporter;
  return reporter.Get();
}

}  // namespace

void NonFatalReport::Report(std::string_view message) {
  engine::Debug::LogException(message);
  if (Reporter()) Reporter()(std::string(message));
}

void NonFatalReport::SetReporter(std::function<void(const std::string&)> reporter) { Reporter() = std::move(reporter); }

