/*
 * Turns the remote ads text into a table of placement settings and lets the ads core query it.
 * Start waits for the remote config fetch, then Setup parses the text, swaps in the new table,
 * installs two lookup functions on the core, records the fetch result and calls the waiting
 * callbacks, in that order, so that a callback already sees the new settings. Text that cannot be
 * used leaves the earlier table in place. The fetch result and the waiting list are per-world
 * state shared by the static methods, while the table belongs to the component.
 */
#include "ads/remote_config_ads_placement.h"

#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/world_local.h"
#include "services/firebase/event_name_check.h"
#include "services/remote_config/firebase_remote_config_helper.h"

namespace Kestrova::AdsMediation {

namespace {

using Json = nlohmann::ordered_json;

struct PlacementState {
  // Empty until the first Setup, afterwards the last fetch result; this tells "not yet" from
  // "failed".
  std::optional<bool> initSuccess;
  std::vector<std::function<void(bool)>> onRemoteConfigFetchCompleted;
};

engine::WorldLocal<PlacementState> g_state;

// Converts a JSON number to int only when nothing is lost: 3 and 3.0 give 3, while 3.5, 2147483648
// and "3" give none.
std::optional<int> AsInt(const Json& value) {
  if (value.is_number_integer()) {
    // The parser stores non-negative integers as unsigned; read as int64_t, 18446744073709551615
    // would turn into -1 and pass the range check.
    if (value.is_number_unsigned()) {
      const uint64_t number = value.get<uint64_t>();
      if (number > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(number);
    }
    const int64_t number = value.get<int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(number);
  }
  // A whole number written with a fraction ("3.0") is still that number.
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // The range is checked before the cast, because casting an out-of-range double to int is
    // undefined.
    if (!std::isfinite(number) || std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(number);
  }
  return std::nullopt;
}

// Reads one entry; the text of what is wrong when it cannot be used. Absent (or null)
// members keep the entry's defaults.
std::optional<RemoteConfigAdsPlacementData> ReadEntry(const Json& entry, std::string& problem) {
  if (!entry.is_object()) {
    problem = "is not an object";
    return std::nullopt;
  }
  // An empty object is accepted and gives placement 0, hidden, with no priority and an interval of
  // 0.
  RemoteConfigAdsPlacementData data;
  const auto present = [&](const char* member) -> const Json* {
    const auto it = entry.find(member);
    return it == entry.end() || it->is_null() ? nullptr : &*it;
  };
  if (const Json* id = present("placementID")) {
    const std::optional<int> number = AsInt(*id);
    if (!number) {
      problem = "has a placementID that is not a 32-bit integer";
      return std::nullopt;
    }
    data.placementID = *number;
  }
  if (const Json* show = present("show")) {
    if (!show->is_boolean()) {
      problem = "has a show that is not true or false";
      return std::nullopt;
    }
    data.show = show->get<bool>();
  }
  if (const Json* priority = present("priority")) {
    if (!priority->is_array()) {
      problem = "has a priority that is not a list";
      return std::nullopt;
    }
    // One bad item rejects the whole entry rather than shortening the list. An empty list is kept
    // and stays distinct from a missing one.
    std::vector<int> numbers;
    numbers.reserve(priority->size());
    for (const Json& item : *priority) {
      const std::optional<int> number = AsInt(item);
      if (!number) {
        problem = "has a priority with an item that is not a 32-bit integer";
        return std::nullopt;
      }
      numbers.push_back(*number);
    }
    data.priority = std::move(numbers);
  }
  if (const Json* interval = present("timeBetweenShow")) {
    // A value of another type becomes NaN, so the finite check rejects it together with a number
    // too large for float.
    const float seconds = interval->is_number() ? static_cast<float>(interval->get<double>())
                                              : std::numeric_limits<float>::quiet_NaN();
    if (!std::isfinite(seconds)) {
      problem = "has a timeBetweenShow that is not a number of seconds";
      return std::nullopt;
    }
    data.timeBetweenShow = seconds;
  }
  return data;
}

constexpr size_t kMaxExcerpt = 120;

// Remote text in a log line, cut between characters when it is long.
std::string Excerpt(const std::string& text) {
  std::string excerpt = Utf16Prefix(text, kMaxExcerpt);
  if (excerpt.size() < text.size()) excerpt += "...";
  return excerpt;
}

// Replacing broken UTF-8 keeps dump from throwing while a log line is being written.
std::string Excerpt(const Json& value) { return Excerpt(value.dump(-1, ' ', false, Json::error_handler_t::replace)); }

// The entries of the text's last member in a new table; none, after one error naming the
// key, when the text is not of that shape.
std::optional<std::map<std::string, RemoteConfigAdsPlacementData>> ParseTable(const std::string& key,
                                                                             const std::string& text) {
  const std::string prefix = "RemoteConfigAdsPlacement: " + key + " ";
  // Tracked during the parse because the object keeps a repeated name at its first position: in
  // {"a":[1],"b":[2],"a":[3]} the stored order ends with b, but the last name read is a, whose
  // value is [3].
  std::string lastMember;
  const Json json = Json::parse(
      text,
      [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth == 1 && event == Json::parse_event_t::key && parsed.is_string()) {
          lastMember = parsed.get<std::string>();
        }
        return true;
      },
      false);
  // Exceptions are turned off in the parse call, so broken text arrives here as a discarded value.
  if (json.is_discarded()) {
    engine::Debug::LogError(prefix + "is not valid JSON; the placement settings are not used");
    return std::nullopt;
  }
  if (!json.is_object()) {
    engine::Debug::LogError(prefix + "is not a JSON object; the placement settings are not used");
    return std::nullopt;
  }
  // Must come before at(), which would throw for a name that is not in the object.
  if (json.empty()) {
    engine::Debug::LogError(prefix + "has no member; the placement settings are not used");
    return std::nullopt;
  }
  // A name given twice keeps its last value, so the last name of the text finds the last list.
  const Json& list = json.at(lastMember);
  if (!list.is_array()) {
    engine::Debug::LogError(prefix + "has a last member \"" + Excerpt(lastMember) +
                            "\" that is not a list of entries; the placement settings are not used");
    return std::nullopt;
  }
  std::map<std::string, RemoteConfigAdsPlacementData> table;
  // A bad entry costs only itself: with entries 0 to 2 and a problem in 1, the table still gets 0
  // and 2.
  for (size_t index = 0; index < list.size(); ++index) {
    std::string problem;
    std::optional<RemoteConfigAdsPlacementData> data = ReadEntry(list[index], problem);
    if (!data) {
      engine::Debug::LogWarning(prefix + "entry " + std::to_string(index) + " " + problem + "; it is skipped: " +
                                Excerpt(list[index]));
      continue;
    }
    const std::string id = std::to_string(data->placementID);
    if (table.contains(id))
      engine::Debug::LogWarning(prefix + "has placement " + id + " more than once; entry " + std::to_string(index) +
                                " replaces the earlier one");
    table[id] = std::move(*data);
  }
  return table;
}

}  // namespace

std::optional<std::vector<AD_NETWORK>> RemoteConfigAdsPlacementData::GetAdNetworkPriority() const {
  if (!priority) return std::nullopt;
  std::vector<AD_NETWORK> networks;
  networks.reserve(priority->size());
  for (int number : *priority) networks.push_back(static_cast<AD_NETWORK>(number));
  return networks;
}

std::string RemoteConfigAdsPlacementData::ToString() const {
  std::string list = "none";
  if (priority) {
    list = "[";
    for (size_t i = 0; i < priority->size(); ++i) list += (i > 0 ? ", " : "") + std::to_string((*priority)[i]);
    list += "]";
  }
  return std::to_string(placementID) + ": show:" + (show ? "True" : "False") + ", priority:" + list;
}

RemoteConfigAdsPlacement* RemoteConfigAdsPlacement::instance() { return InstanceIfExists(); }

void RemoteConfigAdsPlacement::CheckAndHandleFetchConfig(std::function<void(bool success)> callback) {
  if (!callback) return;
  PlacementState& state = g_state.Get();
  // Once Setup has run, the answer comes at once and the callback is not stored, so a later Setup
  // does not reach it.
  if (state.initSuccess.has_value()) {
    callback(HasInitialized(true));
    return;
  }
  state.onRemoteConfigFetchCompleted.push_back(std::move(callback));
}

// False both before the first Setup and after a failed fetch.
bool RemoteConfigAdsPlacement::HasInitialized(bool logError) {
  const bool success = g_state.Get().initSuccess.value_or(false);
  if (!success && logError) engine::Debug::LogError("Remote config for ads manager has not initialized successfully.");
  return success;
}

const RemoteConfigAdsPlacementData* RemoteConfigAdsPlacement::GetPlacementConfigData(AdPlacement::Type placement) {
  // The keys are decimal placement ids, so the lookup depends on ToString giving that same text.
  const auto it = m_configData.find(placement.ToString());
  if (it == m_configData.end()) {
    engine::Debug::LogError("Config for placement " + placement.ToString() + " not found");
    return nullptr;
  }
  return &it->second;
}

// A placement without an entry is not hidden; an entry that lacks show is, through the default of
// false.
bool RemoteConfigAdsPlacement::CheckHideAds(AdPlacement::Type placement) {
  const RemoteConfigAdsPlacementData* data = GetPlacementConfigData(placement);
  return data != nullptr && !data->show;
}

std::optional<std::vector<AD_NETWORK>> RemoteConfigAdsPlacement::GetAdsNetworkPriority(AdPlacement::Type placement) {
  const RemoteConfigAdsPlacementData* data = GetPlacementConfigData(placement);
  // None has two causes: no entry, which logs this error after the lookup's own, or an entry
  // without a priority, which is silent.
  if (data == nullptr) {
    engine::Debug::LogError("Config for placement " + placement.ToString() + " not found. Check Firebase remote config.");
    return std::nullopt;
  }
  return data->GetAdNetworkPriority();
}

void RemoteConfigAdsPlacement::Start() {
  if (isDuplicate()) return;
  // The fetch may answer after this component is destroyed; the ref then turns the callback into a
  // no-op.
  engine::Ref<RemoteConfigAdsPlacement> self = this;
  FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([self](engine::Object*, bool success) {
    if (RemoteConfigAdsPlacement* live = self.Get()) live->Setup(success);
  });
}

void RemoteConfigAdsPlacement::Setup(bool success) {
  const std::string text = FirebaseRemoteConfigHelper::GetString(adsPlacementConfigKey, std::string());
  if (text.empty()) {
    engine::Debug::LogError("RemoteConfigAdsPlacement: ads_placement_config is null");
  } else if (std::optional<std::map<std::string, RemoteConfigAdsPlacementData>> table =
                 ParseTable(adsPlacementConfigKey, text)) {
    m_configData = std::move(*table);
    if (AdsManager* core = AdsManager::Instance()) {
      engine::Ref<RemoteConfigAdsPlacement> self = this;
      // The functions stay with the core; once this component is gone, this one answers "not
      // hidden" and the network lookup below answers none.
      core->configPlacementHideAds = [self](AdPlacement::Type placement) {
        RemoteConfigAdsPlacement* live = self.Get();
        return live != nullptr && live->CheckHideAds(placement);
      };
      core->configPlacementAdsNetworkPriority =
          [self](AdPlacement::Type placement) -> std::optional<std::vector<AD_NETWORK>> {
        RemoteConfigAdsPlacement* live = self.Get();
        return live != nullptr ? live->GetAdsNetworkPriority(placement) : std::nullopt;
      };
    } else {
      engine::Debug::LogError("RemoteConfigAdsPlacement: no AdsManager to take the placement settings");
    }
  }

  PlacementState& state = g_state.Get();
  // Set before the callbacks run, so one that calls CheckAndHandleFetchConfig is answered directly
  // instead of joining the list.
  state.initSuccess = success;
  // Copied: a callback may end the world's state or reach back into this list.
  const std::vector<std::function<void(bool)>> waiting = state.onRemoteConfigFetchCompleted;
  for (const std::function<void(bool)>& callback : waiting) callback(success);
}

}  // namespace Kestrova::AdsMediation
