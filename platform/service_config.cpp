#include "platform/service_config.h"

#include <cstdio>

#include "engine/core/debug.h"
#include "engine/core/world.h"
#include "platform/service_file.h"

// Without a world the answer is an empty path, which Read takes as "no file" instead of looking in
// the working directory.
std::filesystem::path ServiceConfig::Folder() {
  engine::World* world = engine::World::Current();
  if (world == nullptr) return {};
  if (!world->config().servicesPath.empty()) return world->config().servicesPath;
  return world->config().packagePath / "Services";
}

ServiceConfig ServiceConfig::Read(const std::string& name) {
  const std::filesystem::path folder = Folder();
  if (folder.empty()) return ServiceConfig{};
  return ReadFile(folder / name);
}

ServiceConfig ServiceConfig::ReadFile(const std::filesystem::path& path) {
  ServiceConfig config;
  config.m_path = path;
  const ServiceFile file = ServiceFile::Read(path);
  if (file.status == ServiceFile::Status::Missing) return config;
  if (file.unusable()) {
    engine::Debug::LogError("Services: " + path.string() + " " + file.problem + "; the service acts as unreachable");
    config.m_status = Status::Bad;
    return config;
  }
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(file.text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::Debug::LogError("Services: " + path.string() + " is not a JSON object; the service acts as unreachable");
    config.m_status = Status::Bad;
    return config;
  }
  config.m_json = std::move(json);
  config.m_status = Status::Ok;
  return config;
}

void ServiceConfig::WarnType(const char* member, const char* expected) const {
  engine::Debug::LogWarning("Services: " + m_path.string() + ": \"" + member + "\" is not " + expected +
                            "; its default is used");
}

bool ServiceConfig::Bool(const char* member, bool fallback) const { return Bool(m_json, member, fallback); }
double ServiceConfig::Number(const char* member, double fallback) const { return Number(m_json, member, fallback); }
int64_t ServiceConfig::Integer(const char* member, int64_t fallback) const { return Integer(m_json, member, fallback); }
std::string ServiceConfig::Text(const char* member, const std::string& fallback) const {
  return Text(m_json, member, fallback);
}

bool ServiceConfig::Bool(const nlohmann::ordered_json& object, const char* member, bool fallback) const {
  // The const operator[] requires the key to exist, so contains must be asked first. A member set
  // to null counts as present and gets the type warning.
  if (!object.is_object() || !object.contains(member)) return fallback;
  const auto& value = object[member];
  if (value.is_boolean()) return value.get<bool>();
  WarnType(member, "true or false");
  return fallback;
}

double ServiceConfig::Number(const nlohmann::ordered_json& object, const char* member, double fallback) const {
  if (!object.is_object() || !object.contains(member)) return fallback;
  const auto& value = object[member];
  // Whole numbers pass too: 2 is read as 2.0.
  if (value.is_number()) return value.get<double>();
  WarnType(member, "a number");
  return fallback;
}

int64_t ServiceConfig::Integer(const nlohmann::ordered_json& object, const char* member, int64_t fallback) const {
  if (!object.is_object() || !object.contains(member)) return fallback;
  const auto& value = object[member];
  // Only numbers written without a fraction or exponent pass: 3 is accepted, while 3.0 is stored
  // as floating point and gives the warning and the fallback.
  if (value.is_number_integer()) return value.get<int64_t>();
  WarnType(member, "a whole number");
  return fallback;
}

std::string ServiceConfig::Text(const nlohmann::ordered_json& object, const char* member,
                                const std::string& fallback) const {
  if (!object.is_object() || !object.contains(member)) return fallback;
  const auto& value = object[member];
  if (value.is_string()) return value.get<std::string>();
  WarnType(member, "a text");
  return fallback;
}

double ServiceConfig::Seconds(const char* member, double fallback, double ceiling) const {
  return Seconds(m_json, member, fallback, ceiling);
}

double ServiceConfig::Seconds(const nlohmann::ordered_json& object, const char* member, double fallback,
                              double ceiling) const {
  const double seconds = Number(object, member, fallback);
  if (seconds >= 0.0 && seconds <= ceiling) return seconds;
  const double bounded = seconds > ceiling ? ceiling : 0.0;  // also a number too large for JSON's double
  char text[64];
  std::snprintf(text, sizeof text, "%g", bounded);
  engine::Debug::LogWarning("Services: " + m_path.string() + ": \"" + member + "\" should be seconds from 0 to " +
                            std::to_string(static_cast<int64_t>(ceiling)) + "; " + text + " is used");
  return bounded;
}

// The pointer leads into m_json, so it is good only while this config lives and is not assigned
// to.
const nlohmann::ordered_json* ServiceConfig::Object(const char* member) const {
  if (!m_json.contains(member)) return nullptr;
  const auto& value = m_json[member];
  if (value.is_object()) return &value;
  WarnType(member, "an object");
  return nullptr;
}

const nlohmann::ordered_json* ServiceConfig::Array(const char* member) const {
  if (!m_json.contains(member)) return nullptr;
  const auto& value = m_json[member];
  if (value.is_array()) return &value;
  WarnType(member, "a list");
  return nullptr;
}
