/*
 * Schedules local notifications through the platform service and keeps one entry per fixed id. The
 * two schedule methods first make sure the default channel is registered, then build the
 * notification. With a fixed id they go through CheckAndSend, which asks the service for the id's
 * status and sends, updates or gives up accordingly. The initialised mark is kept per world.
 */
#include "services/notifications/notification_helper.h"

#include "engine/core/debug.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace {

engine::WorldLocal<bool> g_isInit;

LocalNotification Build(const std::string& title, const std::string& text, engine::DateTime fireTime) {
  LocalNotification notification;
  notification.title = title;
  notification.text = text;
  notification.fireTime = fireTime;
  notification.smallIcon = NotificationHelper::kSmallIcon;
  return notification;
}

}  // namespace

void NotificationHelper::Initialize() {
  // Without a current world there is nowhere to keep the mark, so the call does nothing and a
  // later one can still register the channel.
  if (engine::World::Current() == nullptr || g_isInit.Get()) return;
  g_isInit.Get() = true;
  RegisterChannel(channelIdDefault, "General", 3, "Generic notification");
}

bool NotificationHelper::isInit() { return engine::World::Current() != nullptr && g_isInit.Get(); }

void NotificationHelper::RegisterChannel(const std::string& id, const std::string& name, int importance,
                                         const std::string& description) {
  LocalNotifications::Current().RegisterChannel(NotificationChannel{id, name, importance, description});
}

void NotificationHelper::ScheduleNotification(const std::string& title, const std::string& text,
                                              engine::DateTime fireTime, int notificationID,
                                              const std::string& channel) {
  // This registers channelIdDefault alone. A caller that passes another channel has to register it
  // through RegisterChannel beforehand.
  Initialize();
  const LocalNotification notification = Build(title, text, fireTime);
  // Zero counts as a fixed id. The default of -1 skips the status check, so two such calls make
  // two separate notifications.
  if (notificationID >= 0)
    CheckAndSend(notification, channel, notificationID);
  else
    LocalNotifications::Current().SendNotification(notification, channel);
}

void NotificationHelper::ScheduleRepeatNotification(const std::string& title, const std::string& text,
                                                    engine::DateTime fireTime, engine::TimeSpan repeatInterval,
                                                    int notificationID, const std::string& channel) {
  // There is no default id here and no branch for a negative one: the id goes straight to
  // CheckAndSend, so the caller has to supply a fixed one.
  Initialize();
  LocalNotification notification = Build(title, text, fireTime);
  notification.repeatInterval = repeatInterval;
  CheckAndSend(notification, channel, notificationID);
}

// Does not call Initialize itself, so a direct caller must have the channel registered already.
void NotificationHelper::CheckAndSend(const LocalNotification& notification, const std::string& channel,
                                      int notificationID) {
  ILocalNotifications& service = LocalNotifications::Current();
  const NotificationStatus status = service.CheckScheduledNotificationStatus(notificationID);
  engine::Debug::Log("Noti Status " + std::to_string(notificationID) + ": " + std::to_string(static_cast<int>(status)));
  switch (status) {
    case NotificationStatus::Unknown:
      // The service knows nothing under this id yet, so the notification is sent as new and keeps
      // the caller's id for later updates.
      service.SendNotificationWithExplicitID(notification, channel, notificationID);
      engine::Debug::Log("Noti Sent " + notification.fireTime.ToString());
      break;
    case NotificationStatus::Delivered:
      // The copy already on display is taken down first. The id then gets its new content and time
      // through the same update as a pending one.
      service.CancelDisplayedNotification(notificationID);
      [[fallthrough]];
    case NotificationStatus::Scheduled:
      service.UpdateScheduledNotification(notificationID, notification, channel);
      engine::Debug::Log("Noti Updated " + notification.fireTime.ToString());
      break;
    // Nothing is sent or changed in this case, and the caller learns of it from the log alone.
    case NotificationStatus::Unavailable:
      engine::Debug::Log("Unavailable");
      break;
  }
}

NotificationStatus NotificationHelper::GetStatus(int id) {
  return LocalNotifications::Current().CheckScheduledNotificationStatus(id);
}

void NotificationHelper::Cancel(int notificationID) { LocalNotifications::Current().CancelNotification(notificationID); }

void NotificationHelper::CancelDisplayed(int notificationID) {
  LocalNotifications::Current().CancelDisplayedNotification(notificationID);
}
