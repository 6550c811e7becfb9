#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

// What a local stand-in was asked to do, kept for a person to read: one JSON object per line
// in <data folder>/services/<file name>, each starting with the UTC "time" it was written.
class ServiceRecord {
 public:
  // Main thread: takes the current world's data folder. `fileName` is like "analytics.jsonl".
  explicit ServiceRecord(const std::string& fileName);

  // Any thread. A failed write logs one error per record and is otherwise ignored.
  void Append(const nlohmann::ordered_json& entry);

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
  std::mutex m_mutex;
  bool m_reportedFailure = false;
};
