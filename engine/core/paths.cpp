/*
 * Computes the per-user data and cache folders from environment variables and locates the running
 * binary through Linux's /proc, without creating any folder.
 */
#include "engine/core/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

std::filesystem::path XdgFolder(const char* variable, const char* fallbackBelowHome) {
  // A relative value such as "data" is ignored like an unset one, and the fallback below HOME
  // applies.
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
    return std::filesystem::path(value) / "pellimore";
  const char* home = std::getenv("HOME");
  std::filesystem::path base = (home != nullptr && home[0] != '\0') ? std::filesystem::path(home)
                                                                     : std::filesystem::temp_directory_path();
  return base / fallbackBelowHome / "pellimore";
}

}  // namespace

std::filesystem::path Paths::DefaultDataPath() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path Paths::DefaultCachePath() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path Paths::ExecutableFolder() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, the working directory stands in, which need not hold the
  // executable.
  if (error) return std::filesystem::current_path();
  return exe.parent_path();
}

}  // namespace engine
