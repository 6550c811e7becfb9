#pragma once

// Which builds a diagnostic aid runs in; the bits combine.
enum class DebugModeFlag : int {
  NotSet = 0,
  Release = 1,
  DevBuild = 2,
  Always = 3,
  DebugMode = 4,
  DebugMode_DevBuild = 6,
};

constexpr bool HasFlag(DebugModeFlag value, DebugModeFlag bit) {
  return (static_cast<int>(value) & static_cast<int>(bit)) != 0;
}
