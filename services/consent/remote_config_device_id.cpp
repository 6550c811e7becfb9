/*
 * Copies test-device ids from the remote configuration into the saved list that debug builds send
 * with their consent request.
 */
#include "services/consent/remote_config_device_id.h"

#include "engine/core/debug.h"
#include "services/consent/ump_debugger.h"
#include "services/remote_config/firebase_remote_config_helper.h"

std::optional<std::string> RemoteConfigDeviceId::GetRemoteDeviceIds(const std::string& configKey) {
  if (!FirebaseRemoteConfigHelper::HasInitialized(false)) return std::nullopt;
  return FirebaseRemoteConfigHelper::GetString(configKey, "");
}

void RemoteConfigDeviceId::LoadRemoteDeviceIds(const std::string& configKey) {
  const std::optional<std::string> ids = GetRemoteDeviceIds(configKey);
  // A missing configuration and an empty value both leave the saved list alone, so ids typed in by
  // a tester stay.
  if (!ids || ids->empty()) return;
  UMPDebugger::SetSavedDeviceIdDebug(*ids);
  engine::Debug::Log("UMP: test devices from the remote configuration: " + *ids);
}
