#pragma once

#include <filesystem>

namespace engine {

// Default folders on this desktop, following the XDG base directories.
class Paths {
 public:
  // $XDG_DATA_HOME/pellimore, else ~/.local/share/pellimore.
  static std::filesystem::path DefaultDataPath();
  // $XDG_CACHE_HOME/pellimore, else ~/.cache/pellimore.
  static std::filesystem::path DefaultCachePath();
  // The folder of the running executable.
  static std::filesystem::path ExecutableFolder();
};

}  // namespace engine
