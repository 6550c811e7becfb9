#pragma once

#include <filesystem>

namespace engine {

class DateTime;
class RenderSystem;

// A fresh file for a screenshot taken at `now`: <data>/Screenshots/screenshot-YYYYMMDD-HHMMSS.png,
// with -2, -3... when that name is taken.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& dataFolder, const DateTime& now);
// Writes the screen as drawn by the last frame to `file` (folders made as needed) and logs
// where it went; false, with the failure logged, when it could not.
bool WriteScreenshot(RenderSystem& system, const std::filesystem::path& file);

}  // namespace engine
