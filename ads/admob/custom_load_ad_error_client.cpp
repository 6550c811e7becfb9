/*
 * Lets the helper report its own failures through the SDK's load-error type: Make wraps a client
 * whose accessors give fixed values and the caller's message, with empty answers for response
 * information and cause.
 */
#include "ads/admob/custom_load_ad_error_client.h"

namespace Kestrova::AdMob {

std::optional<mobile_ads::ResponseInfo> CustomLoadAdErrorClient::GetResponseInfo() const { return std::nullopt; }
int CustomLoadAdErrorClient::GetCode() const { return code; }
std::string CustomLoadAdErrorClient::GetDomain() const { return kDomain; }
std::string CustomLoadAdErrorClient::GetMessage() const { return message; }
std::shared_ptr<const mobile_ads::AdError> CustomLoadAdErrorClient::GetCause() const { return nullptr; }

mobile_ads::LoadAdError CustomLoadAdErrorClient::Make(std::string message) {
  return mobile_ads::LoadAdError(std::make_shared<const CustomLoadAdErrorClient>(std::move(message)));
}

}  // namespace Kestrova::AdMob
