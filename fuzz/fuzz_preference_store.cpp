// The preference store opening a file made of any bytes. It must open (setting a bad file
// aside), read, take changes and save them without crashing, and a saved store must open
// again holding what was saved.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/core/preference_store.h"

namespace {

std::filesystem::path s_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetConsoleEnabled(false);
  // In memory where the system offers it: every input is written, opened and saved, and
  // SQLite's syncs to a disk would make this a few inputs a second.
  std::error_code ec;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                             : std::filesystem::temp_directory_path();
  s_folder = base / ("pellimore-fuzz-prefs-" + std::to_string(getpid()));
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(s_folder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::remove_all(s_folder, ec);
  std::filesystem::create_directories(s_folder, ec);
  const std::filesystem::path file = s_folder / "prefs.db";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    engine::PreferenceStore store(file);
    // Keys the seeds hold, of every type, read as every type.
    for (const char* key : {"BGM_VOLUME", "OPEN_COUNT", "USER_DATA", ""}) {
      (void)store.GetInt(key);
      (void)store.GetFloat(key);
      (void)store.GetString(key);
      (void)store.HasKey(key);
    }
    const int opened = store.GetInt("OPEN_COUNT");
    store.SetInt("OPEN_COUNT", opened < INT_MAX ? opened + 1 : opened);
    store.SetString("fuzz", std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    store.DeleteKey("BGM_VOLUME");
    if (!store.Save()) return 0;  // refused and logged; nothing to check
  }
  engine::PreferenceStore reopened(file);
  if (!reopened.HasKey("fuzz") || reopened.HasKey("BGM_VOLUME")) std::abort();  // a save was lost
  return 0;
}
