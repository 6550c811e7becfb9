/*
 * Appends time-stamped JSON lines to a file, opening and closing it for each entry. The path is
 * fixed in the constructor; without a world it stays empty and Append does nothing. The line is
 * built before the lock is taken, and the lock then covers the file and the failure flag.
 */
#include "platform/service_record.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/core/debug.h"
#include "engine/core/world.h"

namespace {

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Keeps the part below one second: 1700000000123 ms gives 123.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // gmtime_r fills the caller's own struct, which matters because several threads may be here at
  // once, outside the lock.
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

ServiceRecord::ServiceRecord(const std::string& fileName) {
  engine::World* world = engine::World::Current();
  if (world != nullptr) m_path = world->config().dataPath / "services" / fileName;
}

void ServiceRecord::Append(const nlohmann::ordered_json& entry) {
  if (m_path.empty()) return;
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  // ordered_json keeps insertion order, so adding the time first puts it at the start of the line.
  line["time"] = UtcNow();
  if (entry.is_object()) {
    for (auto it = entry.begin(); it != entry.end(); ++it) line[it.key()] = it.value();
  } else {
    line["value"] = entry;
  }
  // Indent -1 keeps the entry on one line, and `replace` substitutes invalid UTF-8 where the
  // default handler would throw.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::lock_guard<std::mutex> lock(m_mutex);
  std::error_code error;
  std::filesystem::create_directories(m_path.parent_path(), error);
  std::ofstream out(m_path, std::ios::binary | std::ios::app);
  out << text;
  if (!out && !m_reportedFailure) {
    m_reportedFailure = true;
    engine::Debug::LogError("Services: could not write " + m_path.string());
  }
}
