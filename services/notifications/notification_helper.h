#pragma once

#include <string>

#include "engine/core/date_time.h"
#include "platform/local_notifications.h"

// The game's local notifications on one channel. A notification with a fixed id exists at
// most once: scheduling it again replaces its content and time. Main thread only.
class NotificationHelper {
 public:
  static constexpr const char* channelIdDefault = "general_channel";
  static constexpr const char* kSmallIcon = "small_icon";

  // Once per world: registers the default channel.
  static void Initialize();
  static bool isInit();
  static void RegisterChannel(const std::string& id, const std::string& name, int importance,
                              const std::string& description);
  // An id of 0 or more replaces the notification with that id; a negative one lets the
  // service choose.
  static void ScheduleNotification(const std::string& title, const std::string& text, engine::DateTime fireTime,
                                   int notificationID = -1, const std::string& channel = channelIdDefault);
  static void ScheduleRepeatNotification(const std::string& title, const std::string& text,
                                         engine::DateTime fireTime, engine::TimeSpan repeatInterval,
                                         int notificationID, const std::string& channel = channelIdDefault);
  // Sends, updates or (for a displayed one) replaces by the service's status of the id.
  static void CheckAndSend(const LocalNotification& notification, const std::string& channel, int notificationID);
  static NotificationStatus GetStatus(int id);
  static void Cancel(int notificationID);
  static void CancelDisplayed(int notificationID);
};
