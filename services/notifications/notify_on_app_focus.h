#pragma once

#include <optional>

#include "engine/core/component.h"
#include "platform/local_notifications.h"

// Notices that the game was opened from a notification: the morning reminder (id 10000) is
// reported as "Noti_Open_Morning" with the local "hour:minute", and the notification leaves
// the tray. Each opening is handled once, however often the focus changes afterwards. One
// live copy, kept across scene loads; a later copy destroys its own object and does nothing
// else.
class NotifyOnAppFocus : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "NotifyOnAppFocus";
  static constexpr int kMorningReminderId = 10000;

  static NotifyOnAppFocus* instance();

  // The notification that last opened the game, or none; handles it when it is a new opening.
  static std::optional<NotificationIntent> CheckOpen();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

 private:
  bool m_duplicate = false;
};
