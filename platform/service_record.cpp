#include "platform/service_record.h"

#include <fstream>

#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "engine/core/world.h"
#include "platform/service_file.h"

ServiceRecord::ServiceRecord(const std::string& fileName) {
  engine::World* world = engine::World::Current();
  if (world == nullptr) return;
  m_path = world->config().dataPath / "services" / fileName;
  m_clock = &world->wallClock();
}

void ServiceRecord::ReportOnce(const std::string& problem) {
  if (m_reportedFailure) return;
  m_reportedFailure = true;
  engine::Debug::LogError("Services: could not write " + m_path.string() + ": " + problem);
}

void ServiceRecord::Append(const nlohmann::ordered_json& entry) {
  if (m_path.empty()) return;
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["time"] = m_clock->UtcNow().Format("yyyy-MM-ddTHH:mm:ss.fffZ");
  if (entry.is_object()) {
    for (auto it = entry.begin(); it != entry.end(); ++it) line[it.key()] = it.value();
  } else {
    line["value"] = entry;
  }
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::lock_guard<std::mutex> lock(m_mutex);
  std::error_code error;
  std::filesystem::create_directories(m_path.parent_path(), error);
  // Opening a FIFO to append would wait for a reader for ever.
  if (const std::string inTheWay = ServiceFile::WhatIsInTheWay(m_path); !inTheWay.empty()) {
    ReportOnce(inTheWay);
    return;
  }
  std::ofstream out(m_path, std::ios::binary | std::ios::app);
  out << text;
  if (!out) ReportOnce("the file could not be opened or written");
}
