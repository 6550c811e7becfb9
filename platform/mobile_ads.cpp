/*
 * Reaches the current world's ad SDK through one slot and turns SDK values into stable text. The
 * static functions of MobileAds only forward to the slot, so all callers in a world share one
 * client. LoadAdError::Make wraps plain values in a client object of its own, and the error then
 * reads everything back through that interface.
 */
#include "platform/mobile_ads.h"

#include "platform/fake_mobile_ads.h"
#include "platform/local_mobile_ads.h"
#include "platform/service_slot.h"

namespace mobile_ads {

namespace {

ServiceSlot<IMobileAds, LocalMobileAds, FakeMobileAds> g_ads;

// Nothing changes after construction and the getters return copies, so copies of one LoadAdError
// can share a single instance.
class SdkLoadAdError : public ILoadAdErrorClient {
 public:
  SdkLoadAdError(int code, std::string domain, std::string message, std::optional<ResponseInfo> response,
                 std::shared_ptr<const AdError> cause)
      : m_code(code),
        m_domain(std::move(domain)),
        m_message(std::move(message)),
        m_response(std::move(response)),
        m_cause(std::move(cause)) {}
  std::optional<ResponseInfo> GetResponseInfo() const override { return m_response; }
  int GetCode() const override { return m_code; }
  std::string GetDomain() const override { return m_domain; }
  std::string GetMessage() const override { return m_message; }
  std::shared_ptr<const AdError> GetCause() const override { return m_cause; }

 private:
  int m_code;
  std::string m_domain;
  std::string m_message;
  std::optional<ResponseInfo> m_response;
  std::shared_ptr<const AdError> m_cause;
};

}  // namespace

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
    case AdFormat::AppOpen: return "app_open";
  }
  // Reached only by a number outside the enumerators, such as one cast from an integer.
  return "unknown";
}

const char* PrecisionTypeName(PrecisionType precision) {
  switch (precision) {
    case PrecisionType::Estimated: return "Estimated";
    case PrecisionType::PublisherProvided: return "PublisherProvided";
    case PrecisionType::Precise: return "Precise";
    case PrecisionType::Unknown: break;
  }
  return "Unknown";
}

LoadAdError LoadAdError::Make(int code, std::string domain, std::string message,
                              std::optional<ResponseInfo> responseInfo, std::shared_ptr<const AdError> cause) {
  return LoadAdError(std::make_shared<SdkLoadAdError>(code, std::move(domain), std::move(message),
                                                      std::move(responseInfo), std::move(cause)));
}

// Causes are listed flat, outermost first. Code 3 caused by code 2 gives "Code: 3, Domain: a,
// Message: b, Cause: {Code: 2, Domain: c, Message: d}". At most eight causes are written.
std::string LoadAdError::ToString() const {
  std::string text = "Code: " + std::to_string(GetCode()) + ", Domain: " + GetDomain() + ", Message: " + GetMessage();
  // A chain of causes is short in practice; the bound only guards against a cycle.
  std::shared_ptr<const AdError> cause = GetCause();
  for (int depth = 0; cause && depth < 8; ++depth, cause = cause->Cause)
    text += ", Cause: {Code: " + std::to_string(cause->Code) + ", Domain: " + cause->Domain +
            ", Message: " + cause->Message + "}";
  return text;
}

// The map orders adapters by name, so equal statuses give equal text. No adapters give an empty
// string.
std::string InitializationStatus::ToString() const {
  std::string text;
  for (const auto& [name, status] : adapters) {
    // Each entry adds at least its braces, so the text is empty only before the first one.
    if (!text.empty()) text += ", ";
    text += "{" + name + ": " + (status.InitializationState == AdapterStatus::State::Ready ? "Ready" : "NotReady") +
            " (" + status.Description + ")}";
  }
  return text;
}

IMobileAds& MobileAds::Current() { return g_ads.Current(); }
void MobileAds::Install(std::unique_ptr<IMobileAds> ads) { g_ads.Install(std::move(ads)); }
FakeMobileAds* MobileAds::Fake() { return g_ads.CurrentFake(); }

}  // namespace mobile_ads
