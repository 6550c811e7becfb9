#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class IWallClock;
}

// What a local stand-in was asked to do, kept for a person to read: one JSON object per line
// in <data folder>/services/<file name>, each starting with the UTC "time" of the world's
// clock when it was written.
class ServiceRecord {
 public:
  // Main thread: takes the current world's data folder and clock (which outlives the record).
  explicit ServiceRecord(const std::string& fileName);

  // Any thread. A failed write logs one error per record and is otherwise ignored; so does a
  // folder, a FIFO or anything else that is not a file in the record's place, which is never
  // opened.
  void Append(const nlohmann::ordered_json& entry);

  const std::filesystem::path& path() const { return m_path; }

 private:
  void ReportOnce(const std::string& problem);  // under m_mutex

  std::filesystem::path m_path;
  const engine::IWallClock* m_clock = nullptr;  // not owned; null without a world
  std::mutex m_mutex;
  bool m_reportedFailure = false;
};
