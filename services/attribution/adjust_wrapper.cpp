/*
 * Passes the game's events, ad revenue and tracking consent requests on to the current attribution
 * client. Init must run once before the client counts as started: Start does it automatically when
 * allowed, otherwise the caller does. It picks the environment and log level by build type, finds
 * the app token and hands both over in one configuration. The tracking methods keep no state of
 * their own; they reshape their arguments and forward them at once.
 */
#include "services/attribution/adjust_wrapper.h"

#include <cstdio>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "platform/service_config.h"

namespace {

constexpr const char* kRevenueSourceAdmob = "admob_sdk";
constexpr const char* kRevenueSourceMax = "applovin_max_sdk";

// Release builds never echo. In a debug build the live wrapper's switch decides, and without a
// live wrapper the echo stays on.
bool ShouldEcho() {
  if (!engine::Debug::isDebugBuild()) return false;
  AdjustWrapper* live = AdjustWrapper::instance();
  return live == nullptr || live->logConsoleDebugBuild;
}

std::string Amount(double amount) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", amount);
  return text;
}

}  // namespace

void AdjustWrapper::Start() {
  // m_started is tested here as well, so an Init called by hand before Start does not lead to the
  // warning in Init.
  if (isDuplicate() || !initializeAutomatically || m_started) return;
  Init();
}

void AdjustWrapper::Init() {
  if (m_started) {
    engine::Debug::LogWarning("AdjustWrapper: the attribution client is already started");
    return;
  }
  AttributionConfig config;
  if (engine::Debug::isDebugBuild()) {
    config.environment = AttributionEnvironment::Sandbox;
    config.logLevel = debugLogLevel;
  } else {
    config.environment = AttributionEnvironment::Production;
    config.logLevel = AttributionLogLevel::Error;
    // The field itself is overwritten, so outside debug builds it shows the level in use, not the
    // one that was set.
    debugLogLevel = AttributionLogLevel::Error;
  }
  // A token already set on the component wins, and the settings file is read only when it is
  // empty. If both are empty an error is logged and the client is still started, with an empty
  // token.
  if (appToken.empty()) {
    const ServiceConfig settings = ServiceConfig::Read(kSettingsFile);
    appToken = settings.Text("appToken", "");
    if (appToken.empty())
      engine::Debug::LogError(std::string("AdjustWrapper: no app token; set \"appToken\" in ") + kSettingsFile);
  }
  config.appToken = appToken;
  config.urlStrategy = kUrlStrategy;
  m_config = config;
  // Set before the client is called, so an Init reached again from within that call would stop at
  // the guard above.
  m_started = true;
  AttributionClient::Current().Start(config);
  if (askTrackingConsentOnInit) RequestAttConsent();
}

void AdjustWrapper::RequestAttConsent() {
  // The answer comes on the client's thread and is not used, so nothing is captured.
  AttributionClient::Current().RequestTrackingAuthorization([](int) {});
}

void AdjustWrapper::CheckForNewAttStatus(bool statusIsNotDetermined) {
  if (statusIsNotDetermined)
    RequestAttConsent();
  else
    AttributionClient::Current().CheckForNewAttStatus();
}

void AdjustWrapper::LogEvent(const std::string& eventToken) { AttributionClient::Current().TrackEvent(eventToken, {}); }

void AdjustWrapper::LogEventWithCallbackParam(const std::string& eventToken, const std::string& paramName,
                                              const std::string& paramValue) {
  AttributionClient::Current().TrackEvent(eventToken, {{paramName, paramValue}});
}

void AdjustWrapper::LogEventWithCallbackParams(const std::string& eventToken,
                                               const std::vector<std::vector<std::string>>& parameters) {
  IAttributionClient::CallbackParameters callbackParameters;
  for (const std::vector<std::string>& parameter : parameters) {
    // Only exact name and value pairs go through: {{"level", "3"}, {"mode"}} sends level=3 and
    // warns about the second. The event is sent even if every pair was skipped.
    if (parameter.size() != 2) {
      engine::Debug::LogWarning("AdjustWrapper: a callback parameter of event " + eventToken +
                                " is not a name and a value; skipped");
      continue;
    }
    callbackParameters.emplace_back(parameter[0], parameter[1]);
  }
  AttributionClient::Current().TrackEvent(eventToken, callbackParameters);
}

void AdjustWrapper::TrackRevenueAdmob(double amount, const std::string& currencyCode) {
  AttributionAdRevenue revenue;
  revenue.source = kRevenueSourceAdmob;
  // The amount arrives in millionths of the currency unit: 12000 becomes 0.012, echoed as
  // "0.012000".
  revenue.amount = amount / 1000000.0;
  revenue.currency = currencyCode;
  AttributionClient::Current().TrackAdRevenue(revenue);
  if (ShouldEcho()) engine::Debug::Log("Adjust ad revenue (AdMob): " + Amount(revenue.amount) + " " + currencyCode);
}

void AdjustWrapper::TrackRevenueMAX(double amount, const std::string& currencyCode, const std::string& adRevenueNetwork,
                                    const std::string& adRevenueUnit, const std::string& adRevenuePlacement) {
  AttributionAdRevenue revenue;
  revenue.source = kRevenueSourceMax;
  // Taken as it is, unlike in TrackRevenueAdmob: this amount is already in whole currency units,
  // and dividing it would report a millionth of the revenue.
  revenue.amount = amount;
  revenue.currency = currencyCode;
  revenue.network = adRevenueNetwork;
  revenue.unit = adRevenueUnit;
  revenue.placement = adRevenuePlacement;
  AttributionClient::Current().TrackAdRevenue(revenue);
  if (ShouldEcho())
    engine::Debug::Log("Adjust ad revenue (MAX): " + Amount(amount) + " " + currencyCode + " " + adRevenueNetwork);
}
