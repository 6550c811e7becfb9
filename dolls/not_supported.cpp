#include "dolls/not_supported.h"

#include <string>

#include "engine/core/debug.h"

void ReportNotSupported(std::string_view implementation, std::string_view operation) {
  engine::Debug::LogError(std::string(implementation) + "." + std::string(operation) + " is not supported");
}
