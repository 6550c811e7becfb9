#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

// The settings of the local service stand-ins: one JSON object per service in the services
// folder (the world's servicesPath, set by --services, else the package's "Services").
class ServiceConfig {
 public:
  enum class Status {
    Missing,  // no such file: the stand-in uses its built-in defaults
    Bad,      // unreadable, not JSON, or not an object: the service acts as unreachable
    Ok,
  };

  // The longest a stand-in waits before it answers, whatever its settings say: a minute.
  static constexpr double kMaxDelaySeconds = 60.0;
  // The longest interval of something that repeats or runs out (a banner's refresh, an ad's
  // expiry): a day.
  static constexpr double kMaxIntervalSeconds = 86400.0;

  // Main thread (reads the current world's settings).
  static std::filesystem::path Folder();

  // Reads `name` ("analytics.json") from Folder(). A bad file logs one error naming it; so
  // does a folder, a FIFO or anything else that is not a file in its place, which is never
  // opened.
  static ServiceConfig Read(const std::string& name);
  // Reads a file given by path, the same way.
  static ServiceConfig ReadFile(const std::filesystem::path& path);

  Status status() const { return m_status; }
  bool ok() const { return m_status == Status::Ok; }
  bool bad() const { return m_status == Status::Bad; }
  const std::filesystem::path& path() const { return m_path; }
  const nlohmann::ordered_json& json() const { return m_json; }

  // Typed members of the top object (or of `object` when given, for nested settings). A
  // member that is absent answers the fallback quietly; one of the wrong type logs a warning
  // naming the file and the member and answers the fallback.
  bool Bool(const char* member, bool fallback) const;
  double Number(const char* member, double fallback) const;
  int64_t Integer(const char* member, int64_t fallback) const;
  std::string Text(const char* member, const std::string& fallback) const;
  // A time in seconds, from 0 to `ceiling`: one outside logs a warning naming the file and
  // the member and is brought inside (less than 0 to 0, more than the ceiling to it).
  double Seconds(const char* member, double fallback, double ceiling = kMaxDelaySeconds) const;
  // An object or array member; null when absent or of the wrong type (which warns).
  const nlohmann::ordered_json* Object(const char* member) const;
  const nlohmann::ordered_json* Array(const char* member) const;

  bool Bool(const nlohmann::ordered_json& object, const char* member, bool fallback) const;
  double Number(const nlohmann::ordered_json& object, const char* member, double fallback) const;
  int64_t Integer(const nlohmann::ordered_json& object, const char* member, int64_t fallback) const;
  std::string Text(const nlohmann::ordered_json& object, const char* member, const std::string& fallback) const;
  double Seconds(const nlohmann::ordered_json& object, const char* member, double fallback,
                 double ceiling = kMaxDelaySeconds) const;

 private:
  void WarnType(const char* member, const char* expected) const;

  Status m_status = Status::Missing;
  std::filesystem::path m_path;
  nlohmann::ordered_json m_json = nlohmann::ordered_json::object();
};
