#pragma once

#include <optional>

#include "engine/core/singleton.h"
#include "platform/local_notifications.h"

// Notices that the game was opened from a notification: the morning reminder (id 10000) is
// reported as "Noti_Open_Morning" with the local "hour:minute", and the notification leaves
// the tray. Each opening is handled once, however often the focus changes afterwards. One
// live copy, kept across scene loads; a later copy destroys its own object and does nothing
// else.
class NotifyOnAppFocus : public engine::Singleton<NotifyOnAppFocus> {
 public:
  static constexpr const char* kTemplate = "NotifyOnAppFocus";
  static constexpr int kMorningReminderId = 10000;

  // The live copy; null when there is none.
  static NotifyOnAppFocus* instance() { return InstanceIfExists(); }

  // The notification that last opened the game, or none; handles it when it is a new opening.
  static std::optional<NotificationIntent> CheckOpen();

 protected:
  void OnSingletonAwake() override;
  void OnApplicationFocus(bool focused) override;
};
