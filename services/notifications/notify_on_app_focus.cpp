/*
 * Checks at start and on focus changes, gained or lost, whether a notification opened the game.
 * CheckOpen compares the opening number of the last intent with the one stored for this world, and
 * handles the intent when they differ.
 */
#include "services/notifications/notify_on_app_focus.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "services/firebase/firebase_manager.h"

namespace {

struct FocusState {
  std::optional<uint64_t> handledOpening;
};

engine::WorldLocal<FocusState> g_state;

}  // namespace

void NotifyOnAppFocus::OnSingletonAwake() { CheckOpen(); }

void NotifyOnAppFocus::OnApplicationFocus(bool) {
  if (!isDuplicate()) CheckOpen();
}

std::optional<NotificationIntent> NotifyOnAppFocus::CheckOpen() {
  if (engine::World::Current() == nullptr) return std::nullopt;
  std::optional<NotificationIntent> intent = LocalNotifications::Current().GetLastNotificationIntent();
  if (!intent) return std::nullopt;
  FocusState& state = g_state.Get();
  // The stored value is empty at first and so equals no opening number, which lets the first one
  // through. A repeated opening still returns its intent, without a second report.
  if (state.handledOpening == intent->opening) return intent;
  state.handledOpening = intent->opening;
  if (intent->id == kMorningReminderId) {
    const engine::DateTime now = engine::WallClock::Now();
    // The time is taken now, not when analytics becomes ready. The numbers are not padded, so 9:05
    // is reported as "9:5".
    const std::string openTime = std::to_string(now.Hour()) + ":" + std::to_string(now.Minute());
    // The game is often opened before analytics is ready; the event waits for the answer
    // instead of being dropped, as it would not be reported again.
    FirebaseManager::CheckWaitForReady([openTime](engine::Object*, bool ready) {
      if (ready) FirebaseManager::LogEvent("Noti_Open_Morning", "open_time", openTime);
    });
  }
  LocalNotifications::Current().CancelDisplayedNotification(intent->id);
  return intent;
}
