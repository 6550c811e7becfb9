#include "services/consent/consent_checker.h"

#include <exception>
#include <string>

#include "engine/core/debug.h"
#include "platform/consent_client.h"

namespace Kestrova::Ump {

namespace {

template <class Call>
std::optional<bool> Ask(const char* what, Call call) {
  // The plug-in lies outside the game: whatever it throws is reported and read as "cannot tell".
  try {
    return call(ConsentPlugin::Current());
  } catch (const std::exception& e) {
    engine::Debug::LogException(std::string("ConsentChecker.") + what + ": " + e.what());
  } catch (...) {
    engine::Debug::LogException(std::string("ConsentChecker.") + what + ": unknown error");
  }
  return std::nullopt;
}

}  // namespace

std::optional<bool> ConsentChecker::GetCanShowAds() {
  return Ask("GetCanShowAds", [](IConsentPlugin& plugin) { return plugin.CanShowAds(); });
}

std::optional<bool> ConsentChecker::IsGdpr() {
  return Ask("IsGdpr", [](IConsentPlugin& plugin) { return plugin.IsGdpr(); });
}

}  // namespace Kestrova::Ump
