#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace Kestrova::FirebaseManagerNS {

// One remote value as the server gave it. The typed readers never throw: a text that is not
// exactly the asked type logs an error and answers nothing.
struct CacheConfigValue {
  std::string Key;
  std::string Data;

  const std::string& StringValue() const { return Data; }
  // The whole text as a decimal 64-bit integer.
  std::optional<int64_t> LongValue() const;
  // The whole text as a number in the invariant form ("0.5", "1e3").
  std::optional<double> DoubleValue() const;
  // Exactly "true" or "false".
  std::optional<bool> BooleanValue() const;
};

// The cached values, in the order they were added.
struct CacheRemoteConfigData {
  std::vector<CacheConfigValue> configData;

  const CacheConfigValue* Find(const std::string& key) const;
  // False, changing nothing, when the key is there already.
  bool Add(CacheConfigValue value);
};

// The seeds of an empty cache: the application resource "DefaultConfigValue".
struct DefaultConfigValue {
  std::vector<CacheConfigValue> configValues;

  static constexpr const char* RESOURCE = "DefaultConfigValue";
  // Null when the resource is missing or unreadable (which logs an error).
  static std::optional<DefaultConfigValue> Load();
  static std::optional<DefaultConfigValue> Parse(const std::string& text, const std::string& origin);
};

// The values of the last successful fetch, kept in the preferences so that a start without
// network still gets them. Loaded on first use in each run. Main thread.
class CacheRemoteConfig {
 public:
  static constexpr const char* PREF_KEY = "REMOTE_CONFIG_CACHE";

  static CacheRemoteConfigData& data();
  static const CacheConfigValue* GetConfig(const std::string& key);
  // Reads the saved record; bad saved text is kept aside under a backup key and the cache
  // starts empty. An empty cache is seeded from DefaultConfigValue.
  static void Load();
  static void Save();
  // A successful fetch replaces the cache with the client's values and saves it; a failed
  // one changes nothing.
  static void OnFetchRemoteConfig(engine::Object* sender, bool success);

  // The saved text: {"configData":{"<key>":{"Key":"<key>","Data":"<text>"},...}}.
  static std::string ToJson(const CacheRemoteConfigData& record);
  static std::optional<CacheRemoteConfigData> FromJson(const std::string& text);
};

}  // namespace Kestrova::FirebaseManagerNS
