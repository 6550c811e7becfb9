#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/mobile_ads.h"

namespace Kestrova::AdMob {

// A load error of the helper's own making, in the SDK's error form: no response
// information, code -1, the domain "Kestrova Admob Manager", the given message, no cause.
class CustomLoadAdErrorClient : public mobile_ads::ILoadAdErrorClient {
 public:
  static constexpr const char* kDomain = "Kestrova Admob Manager";

  explicit CustomLoadAdErrorClient(std::string message) : message(std::move(message)) {}

  std::optional<mobile_ads::ResponseInfo> GetResponseInfo() const override;
  int GetCode() const override;
  std::string GetDomain() const override;
  std::string GetMessage() const override;
  std::shared_ptr<const mobile_ads::AdError> GetCause() const override;

  // The error wrapped for the SDK's load-error reader.
  static mobile_ads::LoadAdError Make(std::string message);

  int code = -1;
  std::string message;
};

}  // namespace Kestrova::AdMob
