#pragma once

#include <optional>

#include "engine/core/routine.h"
#include "services/consent/ump_manager.h"

// The game's side of the consent flow: runs it at start-up, logs its outcome to analytics
// and shows the loading overlay while the privacy-options form loads.
class UmpHandler {
 public:
  // The start-up flow; the routine ends when the flow is done, however long the player takes.
  static engine::Routine CoInitUmp();

  static void OnUmpShown();
  static void OnUmpFormClosed(const Kestrova::Ump::UMPManager::CallbackData& data);
  // "yes", "no", or "null" when the plug-in could not tell.
  static void LogConsentChoice(std::optional<bool> showPersonalizedAd);
  static void OnUmpError(const FormError& formError);
  static void OnUmpToggleLoading(bool loading);

  // The start-up's debug-build wait for the remote configuration: this many waits of 0.01 s.
  static constexpr int kRemoteConfigWaits = 1000;
  static constexpr const char* kDeviceIdConfigKey = "device_id_debug";
};
