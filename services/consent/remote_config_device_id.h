#pragma once

#include <optional>
#include <string>

// Consent test devices named on the remote-configuration server.
class RemoteConfigDeviceId {
 public:
  // Nothing unless the remote configuration was fetched successfully; then the key's text
  // (empty when the server has none).
  static std::optional<std::string> GetRemoteDeviceIds(const std::string& configKey);
  // Keeps a non-empty answer as the saved test-device list.
  static void LoadRemoteDeviceIds(const std::string& configKey);
};
