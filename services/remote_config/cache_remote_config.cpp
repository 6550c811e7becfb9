/*
 * Holds one record of remote values per world and moves it between the preferences, the seeds and
 * the remote client. The first call to data() loads it, GetConfig searches it, and a successful
 * fetch swaps in a new record and saves it as JSON. Both JSON readers parse without exceptions, so
 * bad text comes back as an empty optional; Parse logs the reason itself, while FromJson leaves
 * that to Load.
 */
#include "services/remote_config/cache_remote_config.h"

#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/saved_record.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "engine/core/world_local.h"
#include "platform/remote_config_client.h"

namespace Kestrova::FirebaseManagerNS {

namespace {

// Unset means not loaded yet, which is what data() tests. A loaded record without values still
// counts as loaded, so lookups do not read the preferences again.
engine::WorldLocal<std::optional<CacheRemoteConfigData>> g_data;

// The number must fill the text from first to last character: "12" gives 12, while "", " 12",
// "+12" and "12px" give nothing. A number too large for T fails too. The result does not depend on
// the device's locale.
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void AddSeed(CacheRemoteConfigData& record, const CacheConfigValue& value, const std::string& origin) {
  if (!record.Add(value))
    engine::Debug::LogError("Remote config: " + origin + " lists the key '" + value.Key + "' more than once; the first entry is kept");
}

}  // namespace

std::optional<int64_t> CacheConfigValue::LongValue() const {
  std::optional<int64_t> value = ParseWhole<int64_t>(Data);
  if (!value) engine::Debug::LogError("ConfigValue '" + Data + "' is not an integer value (key " + Key + ")");
  return value;
}

std::optional<double> CacheConfigValue::DoubleValue() const {
  std::optional<double> value = ParseWhole<double>(Data);
  if (!value) engine::Debug::LogError("ConfigValue '" + Data + "' is not a number value (key " + Key + ")");
  return value;
}

std::optional<bool> CacheConfigValue::BooleanValue() const {
  if (Data == "true") return true;
  if (Data == "false") return false;
  engine::Debug::LogError("ConfigValue '" + Data + "' is not a boolean value (key " + Key + ")");
  return std::nullopt;
}

// The pointer leads into the vector, so it is good only until the record is next added to or
// replaced.
const CacheConfigValue* CacheRemoteConfigData::Find(const std::string& key) const {
  for (const CacheConfigValue& value : configData)
    if (value.Key == key) return &value;
  return nullptr;
}

bool CacheRemoteConfigData::Add(CacheConfigValue value) {
  if (Find(value.Key) != nullptr) return false;
  configData.push_back(std::move(value));
  return true;
}

std::optional<DefaultConfigValue> DefaultConfigValue::Load() {
  std::shared_ptr<engine::TextAsset> asset = engine::Resources::Load<engine::TextAsset>(RESOURCE);
  if (!asset) return std::nullopt;
  return Parse(asset->text(), RESOURCE);
}

// A wrong outer shape rejects the whole text, but a bad entry is only skipped. {"Key":"a"} yields
// "a" with empty text; {"Key":"a","Data":5} is logged and left out. Repeated keys pass through
// here and are dropped when Load adds them.
std::optional<DefaultConfigValue> DefaultConfigValue::Parse(const std::string& text, const std::string& origin) {
  // With exceptions off, a syntax error gives a discarded value, which is not an object and so
  // fails the shape check below.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
  const auto values = json.is_object() ? json.find("configValues") : json.end();
  if (!json.is_object() || values == json.end() || !values->is_array()) {
    engine::Debug::LogError("Remote config: " + origin + " is not an object with a configValues list; it is ignored");
    return std::nullopt;
  }
  DefaultConfigValue result;
  for (const auto& entry : *values) {
    const auto key = entry.is_object() ? entry.find("Key") : entry.end();
    const auto data = entry.is_object() ? entry.find("Data") : entry.end();
    if (!entry.is_object() || key == entry.end() || !key->is_string() || (data != entry.end() && !data->is_string())) {
      engine::Debug::LogError("Remote config: " + origin + " has an entry that is not {\"Key\": text, \"Data\": text}: " +
                              entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
      continue;
    }
    result.configValues.push_back({key->get<std::string>(), data != entry.end() ? data->get<std::string>() : std::string()});
  }
  return result;
}

CacheRemoteConfigData& CacheRemoteConfig::data() {
  if (!g_data.Get()) Load();
  return *g_data.Get();
}

const CacheConfigValue* CacheRemoteConfig::GetConfig(const std::string& key) { return data().Find(key); }

void CacheRemoteConfig::Load() {
  CacheRemoteConfigData record;
  if (engine::PlayerPrefs::HasKey(PREF_KEY)) {
    const std::string text = engine::PlayerPrefs::GetString(PREF_KEY, "");
    if (std::optional<CacheRemoteConfigData> saved = FromJson(text)) {
      record = std::move(*saved);
    } else {
      // Set aside now because the next Save writes over PREF_KEY and the unreadable text would be
      // lost.
      const std::string backup = KeepCorruptSavedText(PREF_KEY, text);
      engine::Debug::LogError(std::string("Remote config: the saved cache could not be read; kept under ") + backup);
    }
  }
  // True for a first start, for unreadable text and for a saved record without values. The seeds
  // go into memory only; Load does not write them back.
  if (record.configData.empty()) {
    if (std::optional<DefaultConfigValue> seeds = DefaultConfigValue::Load())
      for (const CacheConfigValue& value : seeds->configValues) AddSeed(record, value, DefaultConfigValue::RESOURCE);
  }
  g_data.Get() = std::move(record);
}

void CacheRemoteConfig::Save() {
  engine::PlayerPrefs::SetString(PREF_KEY, ToJson(data()));
  engine::PlayerPrefs::Save();
}

// The new record is built from nothing and replaces the old one whole, so keys the client no
// longer lists disappear. If a successful fetch lists none, the empty record is saved and the next
// start takes the seeds again.
void CacheRemoteConfig::OnFetchRemoteConfig(engine::Object*, bool success) {
  if (!success) return;
  CacheRemoteConfigData record;
  for (const auto& [key, value] : RemoteConfigClient::Current().AllValues()) record.Add({key, value.text});
  g_data.Get() = std::move(record);
  Save();
}

std::string CacheRemoteConfig::ToJson(const CacheRemoteConfigData& record) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const CacheConfigValue& value : record.configData) values[value.Key] = {{"Key", value.Key}, {"Data", value.Data}};
  nlohmann::ordered_json json = {{"configData", std::move(values)}};
  // Text that is not valid UTF-8 would make dump throw; its bad bytes are replaced instead.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Stricter than Parse: one malformed entry rejects the whole text, and Load then treats it as
// corrupt. A missing or null configData is a valid empty record, and a missing or null Data is
// empty text.
std::optional<CacheRemoteConfigData> CacheRemoteConfig::FromJson(const std::string& text) {
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  CacheRemoteConfigData record;
  const auto values = json.find("configData");
  if (values == json.end() || values->is_null()) return record;
  if (!values->is_object()) return std::nullopt;
  for (const auto& [key, entry] : values->items()) {
    if (!entry.is_object()) return std::nullopt;
    const auto data = entry.find("Data");
    if (data != entry.end() && !data->is_string() && !data->is_null()) return std::nullopt;
    // The member name is the key; the "Key" member only repeats it.
    record.Add({key, data != entry.end() && data->is_string() ? data->get<std::string>() : std::string()});
  }
  return record;
}

}  // namespace Kestrova::FirebaseManagerNS
