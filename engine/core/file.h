#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whole-file helpers. Failures log an error naming the path and answer false or nullopt.
// Safe to call from any thread.
class File {
 public:
  // True when anything (file or folder) is at the path.
  static bool Exists(const std::filesystem::path& path);
  // Only a plain file is read: a folder, FIFO, socket or device in its place is refused (and
  // never waited on).
  static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::filesystem::path& path);
  static std::optional<std::string> ReadAllText(const std::filesystem::path& path);

  // Create missing parent folders and replace the file atomically (temporary file in the same
  // folder, fsync, rename), so that a crash leaves either the old or the new content.
  static bool WriteAllBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
  static bool WriteAllText(const std::filesystem::path& path, std::string_view text);
  // Creates missing parent folders and the file; not atomic, not synced. Only to a plain file.
  static bool AppendAllText(const std::filesystem::path& path, std::string_view text);

  // True also when the folder already exists.
  static bool CreateDirectories(const std::filesystem::path& path);
  // Removes a file or an empty folder; true also when nothing was there.
  static bool Delete(const std::filesystem::path& path);

  // Queues a WriteAllBytes on the shared writer thread; writes run one at a time in queue
  // order. `onDone` (may be empty) is handed to `postToMain`, which the engine wires to its
  // main-thread queue; with no `postToMain`, `onDone` runs on the writer thread.
  static void WriteAllBytesAsync(std::filesystem::path path, std::vector<uint8_t> bytes,
                                 std::function<void(bool ok)> onDone,
                                 std::function<void(std::function<void()>)> postToMain);
  // Blocks until every queued write has finished and posted its `onDone`. Must not be called
  // from the writer thread (from an `onDone` that runs there, for one).
  static void FlushAsyncWrites();
};

}  // namespace engine
