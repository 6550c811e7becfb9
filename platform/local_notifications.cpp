#include "platform/local_notifications.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/time.h"
#include "platform/service_config.h"
#include "platform/service_file.h"
#include "platform/service_record.h"
#include "platform/service_slot.h"

namespace {

ServiceSlot<ILocalNotifications, LocalNotificationsStandIn, FakeLocalNotifications> g_slot;

constexpr const char* kStateFile = "notifications_state.json";

// Serves both the state file and the record lines. EntryFromJson reads the same member names back,
// so a renamed member must change in both places.
nlohmann::ordered_json NotificationJson(const NotificationEntry& entry) {
  nlohmann::ordered_json json{{"id", entry.id},
                              {"channel", entry.channel},
                              {"title", entry.notification.title},
                              {"text", entry.notification.text},
                              {"fireTime", entry.notification.fireTime.ToString()}};
  // A notification without repeat is written with an explicit null, which EntryFromJson reads as
  // no interval because it is not a number.
  if (entry.notification.repeatInterval)
    json["repeatSeconds"] = entry.notification.repeatInterval->TotalSeconds();
  else
    json["repeatSeconds"] = nullptr;
  json["smallIcon"] = entry.notification.smallIcon;
  return json;
}

// Answers nothing when the id is not an integer or the fire time does not parse. Other text
// members that are missing or of the wrong type become empty strings.
std::optional<NotificationEntry> EntryFromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object() || !json.contains("id") || !json["id"].is_number_integer()) return std::nullopt;
  NotificationEntry entry;
  entry.id = json["id"].get<int>();
  auto text = [&](const char* member) {
    return json.contains(member) && json[member].is_string() ? json[member].get<std::string>() : std::string();
  };
  entry.channel = text("channel");
  entry.notification.title = text("title");
  entry.notification.text = text("text");
  entry.notification.smallIcon = text("smallIcon");
  std::optional<engine::DateTime> fireTime = engine::DateTime::Parse(text("fireTime"));
  // Deliver decides by the fire time, so an entry without a readable one is dropped rather than
  // loaded with a default time.
  if (!fireTime) return std::nullopt;
  entry.notification.fireTime = *fireTime;
  // Seconds in the file become whole milliseconds: 1.5 gives 1500. The cast cuts off fractions, so
  // 0.0005 gives 0, which Deliver treats as no repeat.
  if (json.contains("repeatSeconds") && json["repeatSeconds"].is_number() && json["repeatSeconds"].get<double>() > 0)
    entry.notification.repeatInterval =
        engine::TimeSpan{static_cast<int64_t>(json["repeatSeconds"].get<double>() * 1000.0)};
  return entry;
}

// The map key is not written because each entry carries its own id. The list comes out in
// ascending id order.
nlohmann::ordered_json EntriesJson(const std::map<int, NotificationEntry>& entries) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& [id, entry] : entries) list.push_back(NotificationJson(entry));
  return list;
}

std::vector<NotificationEntry> Values(const std::map<int, NotificationEntry>& entries) {
  std::vector<NotificationEntry> list;
  for (const auto& [id, entry] : entries) list.push_back(entry);
  return list;
}

}  // namespace

ILocalNotifications& LocalNotifications::Current() { return g_slot.Current(); }

void LocalNotifications::Install(std::unique_ptr<ILocalNotifications> service) { g_slot.Install(std::move(service)); }

FakeLocalNotifications* LocalNotifications::Fake() { return g_slot.CurrentFake(); }

LocalNotificationsStandIn::LocalNotificationsStandIn()
    : m_statePath(engine::Application::persistentDataPath() / "services" / kStateFile),
      m_record(std::make_unique<ServiceRecord>("notifications.jsonl")) {
  // The saved maps must be in place before the settings are read, since the opening notification
  // is looked up in them below.
  Load();
  const ServiceConfig config = ServiceConfig::Read("notifications.json");
  if (config.bad()) {
    m_available = false;
    return;
  }
  const nlohmann::ordered_json& settings = config.json();
  // A missing member and null mean the same: the game was not opened from a notification, and
  // m_intent stays empty.
  if (!settings.contains("openedFromNotification") || settings["openedFromNotification"].is_null()) return;
  if (!settings["openedFromNotification"].is_number_integer()) {
    engine::Debug::LogWarning(config.path().string() +
                              ": \"openedFromNotification\" should be a notification id or null; ignored");
    return;
  }
  NotificationIntent intent;
  intent.id = settings["openedFromNotification"].get<int>();
  // The intent is set only here, once for each instance, so its number stays 1 for the life of the
  // object.
  intent.opening = 1;
  // The displayed copy wins, because a repeating notification can be in both maps and the
  // scheduled copy already holds its next time. The fallback matters too: Deliver has not run yet,
  // so one that fell due while the game was closed is still in m_scheduled. An id found in neither
  // map still gives an intent, with only the id and opening filled in.
  if (auto shown = m_displayed.find(intent.id); shown != m_displayed.end()) {
    intent.channel = shown->second.channel;
    intent.notification = shown->second.notification;
  } else if (auto pending = m_scheduled.find(intent.id); pending != m_scheduled.end()) {
    intent.channel = pending->second.channel;
    intent.notification = pending->second.notification;
  }
  m_intent = intent;
  m_record->Append({{"openedFrom", intent.id}});
}

// Defined here because the header only declares ServiceRecord, and unique_ptr needs the complete
// type to delete it.
LocalNotificationsStandIn::~LocalNotificationsStandIn() = default;

// Registering an id again replaces its earlier channel. The state file takes up the change with
// the next Save.
void LocalNotificationsStandIn::RegisterChannel(const NotificationChannel& channel) {
  m_channels[channel.id] = channel;
  m_record->Append({{"call", "RegisterChannel"},
                    {"channel", channel.id},
                    {"name", channel.name},
                    {"importance", channel.importance},
                    {"description", channel.description}});
}

// Answers -1 when the service is unavailable. Otherwise the id is one that neither map holds.
int LocalNotificationsStandIn::SendNotification(const LocalNotification& notification, const std::string& channel) {
  if (!m_available) {
    m_record->Append({{"call", "SendNotification"}, {"dropped", "unavailable"}});
    return -1;
  }
  Deliver();
  while (m_scheduled.count(m_nextId) != 0 || m_displayed.count(m_nextId) != 0) ++m_nextId;
  // With m_nextId at 1 and ids 1 and 2 taken by explicit sends, the loop stops at 3; that id is
  // used and m_nextId becomes 4. The increment comes before Schedule, whose Save stores the new
  // value, so a restart goes on from 4.
  const int id = m_nextId++;
  Schedule(id, notification, channel, "SendNotification");
  return id;
}

void LocalNotificationsStandIn::SendNotificationWithExplicitID(const LocalNotification& notification,
                                                             const std::string& channel, int id) {
  Schedule(id, notification, channel, "SendNotificationWithExplicitID");
}

void LocalNotificationsStandIn::UpdateScheduledNotification(int id, const LocalNotification& notification,
                                                          const std::string& channel) {
  Schedule(id, notification, channel, "UpdateScheduledNotification");
}

// Displayed is tested first, so a repeating notification that has been shown answers Delivered
// although its next showing is also scheduled. The call is recorded even when unavailable, with
// status -1.
NotificationStatus LocalNotificationsStandIn::CheckScheduledNotificationStatus(int id) {
  NotificationStatus status = NotificationStatus::Unavailable;
  if (m_available) {
    Deliver();
    if (m_displayed.count(id) != 0)
      status = NotificationStatus::Delivered;
    else if (m_scheduled.count(id) != 0)
      status = NotificationStatus::Scheduled;
    else
      status = NotificationStatus::Unknown;
  }
  m_record->Append({{"call", "CheckScheduledNotificationStatus"}, {"id", id}, {"status", static_cast<int>(status)}});
  return status;
}

void LocalNotificationsStandIn::CancelNotification(int id) {
  m_record->Append({{"call", "CancelNotification"}, {"id", id}});
  if (!m_available) return;
  // Anything already due goes to the tray first, so cancelling it afterwards does not take it
  // back. For a repeating notification this removes the coming showings and leaves the displayed
  // one.
  Deliver();
  if (m_scheduled.erase(id) != 0) Save();
}

// Touches only the tray: a repeating notification stays scheduled and will be displayed again.
void LocalNotificationsStandIn::CancelDisplayedNotification(int id) {
  m_record->Append({{"call", "CancelDisplayedNotification"}, {"id", id}});
  if (!m_available) return;
  Deliver();
  if (m_displayed.erase(id) != 0) Save();
}

// Reading the intent does not use it up; later calls answer the same one.
std::optional<NotificationIntent> LocalNotificationsStandIn::GetLastNotificationIntent() {
  std::optional<NotificationIntent> intent = m_available ? m_intent : std::nullopt;
  nlohmann::ordered_json line{{"call", "GetLastNotificationIntent"}};
  // Both branches are wrapped in JSON values because an int and nullptr have no common type for
  // the conditional operator.
  line["id"] = intent ? nlohmann::ordered_json(intent->id) : nlohmann::ordered_json(nullptr);
  m_record->Append(line);
  return intent;
}

std::vector<NotificationEntry> LocalNotificationsStandIn::Scheduled() {
  Deliver();
  return Values(m_scheduled);
}

std::vector<NotificationEntry> LocalNotificationsStandIn::Displayed() {
  Deliver();
  return Values(m_displayed);
}

const std::filesystem::path& LocalNotificationsStandIn::recordPath() const { return m_record->path(); }

// Displays every scheduled entry whose fire time is now or earlier. An entry displayed before
// under the same id is overwritten, so the tray holds at most one for each id.
void LocalNotificationsStandIn::Deliver() {
  const engine::DateTime now = engine::WallClock::Now();
  bool changed = false;
  // The loop header does not advance the iterator, because erase hands back the next one and the
  // other branches step on by themselves.
  for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
    NotificationEntry& entry = it->second;
    if (entry.notification.fireTime > now) {
      ++it;
      continue;
    }
    changed = true;
    // The copy is taken before the fire time moves on, so the tray entry keeps the time that fell
    // due.
    m_displayed[entry.id] = entry;
    m_record->Append({{"displayed", entry.id}, {"fireTime", entry.notification.fireTime.ToString()}});
    const std::optional<engine::TimeSpan>& repeat = entry.notification.repeatInterval;
    if (repeat && repeat->milliseconds > 0) {
      // Skip the times missed while the game was not running: one notification shows for them.
      const int64_t late = (now - entry.notification.fireTime).milliseconds;
      // Division rounds down and the added step always lands after now. With a 60000 ms interval
      // and 150000 ms late, 150000 / 60000 is 2, plus 1 makes 3 steps: the new time is 180000 ms
      // after the old one and 30000 ms ahead of now. Exactly on time, late is 0 and it moves one
      // interval.
      const int64_t steps = late / repeat->milliseconds + 1;
      entry.notification.fireTime = entry.notification.fireTime.AddMilliseconds(
          static_cast<double>(steps) * static_cast<double>(repeat->milliseconds));
      ++it;
    } else {
      it = m_scheduled.erase(it);
    }
  }
  // One write covers all the entries moved in this pass.
  if (changed) Save();
}

// The common path of both sends and the update; call is the public method's name for the record.
// An id that is already scheduled is replaced.
void LocalNotificationsStandIn::Schedule(int id, const LocalNotification& notification, const std::string& channel,
                                       const char* call) {
  if (!m_available) {
    m_record->Append({{"call", call}, {"id", id}, {"dropped", "unavailable"}});
    return;
  }
  // An unregistered channel only brings a warning and the notification is still scheduled. An
  // empty channel name is accepted silently.
  if (!channel.empty() && m_channels.count(channel) == 0)
    engine::Debug::LogWarning("Notifications: channel \"" + channel + "\" is not registered");
  NotificationEntry entry{id, channel, notification};
  nlohmann::ordered_json line{{"call", call}};
  // The JSON has to be built before entry is moved into the map below.
  line["notification"] = NotificationJson(entry);
  m_record->Append(line);
  // A reused id leaves the tray, so its status reads Scheduled again until the new fire time
  // comes.
  m_displayed.erase(id);
  m_scheduled[id] = std::move(entry);
  Save();
  // A fire time that has already passed is displayed before the call returns, and Deliver then
  // saves a second time.
  Deliver();
}

void LocalNotificationsStandIn::Load() {
  const ServiceFile file = ServiceFile::Read(m_statePath);
  if (file.status == ServiceFile::Status::Missing) return;
  if (file.unusable()) {
    engine::Debug::LogError("Notifications: " + m_statePath.string() + " " + file.problem +
                            "; the tray starts empty and is kept in memory for this run");
    m_stateWritable = false;
    return;
  }
  nlohmann::ordered_json state = nlohmann::ordered_json::parse(file.text, nullptr, false);
  if (!state.is_object()) {
    engine::Debug::LogError("Notifications: " + m_statePath.string() + " is not a JSON object; starting empty");
    return;
  }
  if (state.contains("channels") && state["channels"].is_array()) {
    for (const nlohmann::ordered_json& channel : state["channels"]) {
      if (!channel.is_object() || !channel.contains("id") || !channel["id"].is_string()) continue;
      NotificationChannel loaded;
      loaded.id = channel["id"].get<std::string>();
      if (channel.contains("name") && channel["name"].is_string()) loaded.name = channel["name"].get<std::string>();
      if (channel.contains("importance") && channel["importance"].is_number_integer())
        loaded.importance = channel["importance"].get<int>();
      if (channel.contains("description") && channel["description"].is_string())
        loaded.description = channel["description"].get<std::string>();
      m_channels[loaded.id] = loaded;
    }
  }
  auto loadEntries = [&](const char* member, std::map<int, NotificationEntry>& into) {
    if (!state.contains(member) || !state[member].is_array()) return;
    for (const nlohmann::ordered_json& json : state[member])
      if (std::optional<NotificationEntry> entry = EntryFromJson(json)) into[entry->id] = *entry;
  };
  loadEntries("scheduled", m_scheduled);
  loadEntries("displayed", m_displayed);
  if (state.contains("nextId") && state["nextId"].is_number_integer()) m_nextId = state["nextId"].get<int>();
}

void LocalNotificationsStandIn::Save() const {
  if (!m_stateWritable) return;
  nlohmann::ordered_json channels = nlohmann::ordered_json::array();
  for (const auto& [id, channel] : m_channels)
    channels.push_back({{"id", channel.id},
                        {"name", channel.name},
                        {"importance", channel.importance},
                        {"description", channel.description}});
  nlohmann::ordered_json state{{"channels", channels},
                               {"scheduled", EntriesJson(m_scheduled)},
                               {"displayed", EntriesJson(m_displayed)},
                               {"nextId", m_nextId}};
  if (!engine::File::WriteAllText(m_statePath, state.dump(2) + "\n"))
    engine::Debug::LogError("Notifications: could not write " + m_statePath.string());
}

int FakeLocalNotifications::SendNotification(const LocalNotification& notification, const std::string& channel) {
  while (scheduled.count(m_nextId) != 0 || displayed.count(m_nextId) != 0) ++m_nextId;
  const int id = m_nextId++;
  calls.push_back("send " + std::to_string(id));
  scheduled[id] = NotificationEntry{id, channel, notification};
  return id;
}

// Logs the same "send" text as SendNotification, so calls does not tell the two apart.
void FakeLocalNotifications::SendNotificationWithExplicitID(const LocalNotification& notification,
                                                            const std::string& channel, int id) {
  calls.push_back("send " + std::to_string(id));
  displayed.erase(id);
  scheduled[id] = NotificationEntry{id, channel, notification};
}

void FakeLocalNotifications::UpdateScheduledNotification(int id, const LocalNotification& notification,
                                                         const std::string& channel) {
  calls.push_back("update " + std::to_string(id));
  displayed.erase(id);
  scheduled[id] = NotificationEntry{id, channel, notification};
}

// The unavailable flag changes only this answer; sends and cancels still alter the maps. Status
// checks are not added to calls.
NotificationStatus FakeLocalNotifications::CheckScheduledNotificationStatus(int id) {
  if (unavailable) return NotificationStatus::Unavailable;
  if (displayed.count(id) != 0) return NotificationStatus::Delivered;
  if (scheduled.count(id) != 0) return NotificationStatus::Scheduled;
  return NotificationStatus::Unknown;
}

void FakeLocalNotifications::CancelNotification(int id) {
  calls.push_back("cancel " + std::to_string(id));
  scheduled.erase(id);
}

void FakeLocalNotifications::CancelDisplayedNotification(int id) {
  calls.push_back("cancelDisplayed " + std::to_string(id));
  displayed.erase(id);
}

// An id that is not scheduled is ignored. A repeat interval has no effect here: the entry moves
// once and is not scheduled again.
void FakeLocalNotifications::Deliver(int id) {
  auto it = scheduled.find(id);
  if (it == scheduled.end()) return;
  displayed[id] = it->second;
  scheduled.erase(it);
}

void FakeLocalNotifications::OpenFrom(int id) {
  NotificationIntent opened;
  opened.id = id;
  // Each opening gets a higher number, 1 and then 2, even for the same id, so callers can tell a
  // new opening from a repeated read.
  opened.opening = ++m_openings;
  if (auto shown = displayed.find(id); shown != displayed.end()) {
    opened.channel = shown->second.channel;
    opened.notification = shown->second.notification;
  } else if (auto pending = scheduled.find(id); pending != scheduled.end()) {
    opened.channel = pending->second.channel;
    opened.notification = pending->second.notification;
  }
  intent = opened;
}
