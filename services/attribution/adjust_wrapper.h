#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/singleton.h"
#include "platform/attribution_client.h"

// Starts the install-attribution client once per process and forwards attribution events
// and ad revenue to it. One live copy, kept across scene loads; a later copy destroys its
// own object and does nothing else. The live copy starts the client at its first frame
// (Start), so that the design-time values set after the component was added count.
class AdjustWrapper : public engine::Singleton<AdjustWrapper> {
 public:
  static constexpr const char* kTemplate = "AdjustWrapper";
  static constexpr const char* kSettingsFile = "attribution.json";
  static constexpr const char* kUrlStrategy = "india";

  bool initializeAutomatically = true;
  // Empty: the token of the attribution settings ("appToken" in attribution.json).
  std::string appToken;
  AttributionLogLevel debugLogLevel = AttributionLogLevel::Verbose;
  bool askTrackingConsentOnInit = false;
  bool logConsoleDebugBuild = true;

  // The live copy; null when there is none.
  static AdjustWrapper* instance() { return InstanceIfExists(); }

  // Configures and starts the client: sandbox with debugLogLevel in development builds,
  // production with log level Error in release builds (debugLogLevel is overwritten).
  void Init();
  bool started() const { return m_started; }
  // What Init gave the client.
  const AttributionConfig& config() const { return m_config; }

  static void RequestAttConsent();
  static void CheckForNewAttStatus(bool statusIsNotDetermined);

  static void LogEvent(const std::string& eventToken);
  static void LogEventWithCallbackParam(const std::string& eventToken, const std::string& paramName,
                                        const std::string& paramValue);
  // Each entry is {name, value}; entries of another length are skipped with a warning.
  static void LogEventWithCallbackParams(const std::string& eventToken,
                                         const std::vector<std::vector<std::string>>& parameters);
  // `amount` in micro-units of `currencyCode`.
  static void TrackRevenueAdmob(double amount, const std::string& currencyCode);
  static void TrackRevenueMAX(double amount, const std::string& currencyCode, const std::string& adRevenueNetwork,
                              const std::string& adRevenueUnit, const std::string& adRevenuePlacement);

 protected:
  void Start() override;

 private:
  bool m_started = false;
  AttributionConfig m_config;
};
