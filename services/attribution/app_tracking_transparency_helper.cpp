/*
 * Answers tracking-authorization requests at once with status 0, and passes a status reported
 * through AuthorizationTrackingReceived to the listener stored for the current world.
 */
#include "services/attribution/app_tracking_transparency_helper.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/world_local.h"

namespace Kestrova::iOSUtils {

namespace {

engine::WorldLocal<AppTrackingTransparencyHelper::StatusCallback> g_onTrackingStatusReceived;

}  // namespace

AppTrackingTransparencyHelper::StatusCallback& AppTrackingTransparencyHelper::onTrackingStatusReceived() {
  return g_onTrackingStatusReceived.Get();
}

void AppTrackingTransparencyHelper::Init(const StatusCallback& callback) {
  if (callback) callback(0);
}

void AppTrackingTransparencyHelper::AuthorizationTrackingReceived(int status) {
  engine::Debug::Log("Tracking status received: " + std::to_string(status));
  // The slot holds one std::function, so assigning it replaces the earlier listener; while it is
  // empty, a status is just logged.
  if (const StatusCallback& listener = onTrackingStatusReceived()) listener(status);
}

}  // namespace Kestrova::iOSUtils
