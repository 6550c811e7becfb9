/*
 * Picks an unused file name for a screenshot and writes the captured screen there as a PNG,
 * logging the outcome.
 */
#include "engine/host/screenshot.h"

#include <system_error>

#include "engine/core/date_time.h"
#include "engine/core/debug.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {

std::filesystem::path NextScreenshotPath(const std::filesystem::path& dataFolder, const DateTime& now) {
  const std::filesystem::path folder = dataFolder / "Screenshots";
  const std::string stem = "screenshot-" + now.Format("yyyyMMdd-HHmmss");
  std::filesystem::path file = folder / (stem + ".png");
  std::error_code error;
  // The plain name is tried first, then -2 and up. If the check itself fails, exists answers false
  // without throwing, which ends the search with that name.
  for (int n = 2; std::filesystem::exists(file, error); ++n) file = folder / (stem + "-" + std::to_string(n) + ".png");
  return file;
}

bool WriteScreenshot(RenderSystem& system, const std::filesystem::path& file) {
  auto screen = system.CaptureScreen();
  if (!screen || !WritePNG(file.string(), *screen)) {
    Debug::LogError("The screenshot could not be written to " + file.string());
    return false;
  }
  Debug::Log("Screenshot saved to " + file.string());
  return true;
}

}  // namespace engine
