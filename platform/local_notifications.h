#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/date_time.h"

class ServiceRecord;

struct NotificationChannel {
  std::string id;
  std::string name;
  int importance = 3;  // the service's default importance
  std::string description;
};

struct LocalNotification {
  std::string title;
  std::string text;
  engine::DateTime fireTime;  // local time
  std::optional<engine::TimeSpan> repeatInterval;
  std::string smallIcon;
};

// The service's status of a notification id.
enum class NotificationStatus { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

// The notification that opened the game. `opening` tells one opening from the next: the
// service hands out the same intent, with the same number, until the player opens the
// game from a notification again.
struct NotificationIntent {
  int id = 0;
  std::string channel;
  LocalNotification notification;
  uint64_t opening = 0;
};

// The device's local notifications. Main thread only; the service answers at once.
class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Sends under an id the service chooses, and answers it.
  virtual int SendNotification(const LocalNotification& notification, const std::string& channel) = 0;
  virtual void SendNotificationWithExplicitID(const LocalNotification& notification, const std::string& channel,
                                              int id) = 0;
  // Replaces the notification with that id (scheduling it when there is none).
  virtual void UpdateScheduledNotification(int id, const LocalNotification& notification,
                                           const std::string& channel) = 0;
  virtual NotificationStatus CheckScheduledNotificationStatus(int id) = 0;
  virtual void CancelNotification(int id) = 0;
  // Removes a displayed notification from the tray.
  virtual void CancelDisplayedNotification(int id) = 0;
  // The notification that last opened the game; none when it was opened otherwise.
  virtual std::optional<NotificationIntent> GetLastNotificationIntent() = 0;
};

class FakeLocalNotifications;

// The local notifications of the current world. Main thread only.
class LocalNotifications {
 public:
  static ILocalNotifications& Current();
  // Replaces the current world's service; null goes back to the default.
  static void Install(std::unique_ptr<ILocalNotifications> service);
  // The current service when it is the test fake; null otherwise.
  static FakeLocalNotifications* Fake();
};

// What a notification service holds: channels, scheduled and displayed notifications.
struct NotificationEntry {
  int id = 0;
  std::string channel;
  LocalNotification notification;
};

// The desktop stand-in. It keeps the channels and the scheduled and displayed notifications
// in memory and in <data folder>/services/notifications_state.json, so that they survive a
// restart; a scheduled notification whose fire time has passed (by the game's local clock)
// is displayed, and a repeating one is scheduled again at its next time. Every call goes to
// "notifications.jsonl". A folder, a FIFO or an unreadable file where the state file goes
// logs one error; the tray then lives in memory for the run and nothing is written over
// what is there. Settings "notifications.json": "openedFromNotification", the id of
// the notification the game was started from, or null. With a bad settings file the service
// is unavailable: statuses answer Unavailable, sends are dropped and there is no intent.
class LocalNotificationsStandIn : public ILocalNotifications {
 public:
  LocalNotificationsStandIn();
  ~LocalNotificationsStandIn() override;

  void RegisterChannel(const NotificationChannel& channel) override;
  int SendNotification(const LocalNotification& notification, const std::string& channel) override;
  void SendNotificationWithExplicitID(const LocalNotification& notification, const std::string& channel,
                                      int id) override;
  void UpdateScheduledNotification(int id, const LocalNotification& notification,
                                   const std::string& channel) override;
  NotificationStatus CheckScheduledNotificationStatus(int id) override;
  void CancelNotification(int id) override;
  void CancelDisplayedNotification(int id) override;
  std::optional<NotificationIntent> GetLastNotificationIntent() override;

  // Each after moving notifications that fell due to the tray.
  std::vector<NotificationEntry> Scheduled();
  std::vector<NotificationEntry> Displayed();
  const std::filesystem::path& statePath() const { return m_statePath; }
  const std::filesystem::path& recordPath() const;

 private:
  void Deliver();
  void Schedule(int id, const LocalNotification& notification, const std::string& channel, const char* call);
  void Load();
  void Save() const;

  bool m_available = true;
  std::map<std::string, NotificationChannel> m_channels;
  std::map<int, NotificationEntry> m_scheduled;
  std::map<int, NotificationEntry> m_displayed;
  int m_nextId = 1;
  std::optional<NotificationIntent> m_intent;
  std::filesystem::path m_statePath;
  bool m_stateWritable = true;  // false: the state file could not be read and is left alone
  std::unique_ptr<ServiceRecord> m_record;
};

// Holds everything in memory for tests; the test opens the game "from" a notification.
class FakeLocalNotifications : public ILocalNotifications {
 public:
  void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
  int SendNotification(const LocalNotification& notification, const std::string& channel) override;
  void SendNotificationWithExplicitID(const LocalNotification& notification, const std::string& channel,
                                      int id) override;
  void UpdateScheduledNotification(int id, const LocalNotification& notification,
                                   const std::string& channel) override;
  NotificationStatus CheckScheduledNotificationStatus(int id) override;
  void CancelNotification(int id) override;
  void CancelDisplayedNotification(int id) override;
  std::optional<NotificationIntent> GetLastNotificationIntent() override { return intent; }

  // Moves a scheduled notification to the tray, as when its time comes.
  void Deliver(int id);
  // A new opening of the game from the notification with that id (displayed, scheduled or
  // neither).
  void OpenFrom(int id);

  bool unavailable = false;  // every status answers Unavailable
  std::vector<NotificationChannel> channels;
  std::map<int, NotificationEntry> scheduled;
  std::map<int, NotificationEntry> displayed;
  std::optional<NotificationIntent> intent;
  // "send 5", "update 5", "cancel 5", "cancelDisplayed 5", in call order.
  std::vector<std::string> calls;

 private:
  int m_nextId = 1;
  uint64_t m_openings = 0;
};
