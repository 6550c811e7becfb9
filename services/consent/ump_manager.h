#pragma once

#include <functional>
#include <optional>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "platform/consent_client.h"

namespace Kestrova::Ump {

// The consent-management client as static operations with one completion each, and the
// four events the game listens to. Every completion, with the events and the logging it
// causes, runs on the main thread in a frame after the client answered, whichever thread the
// client answered on. The object is the process-wide copy kept across scene loads; the
// operations do not need it.
class UMPManager : public engine::Singleton<UMPManager> {
 public:
  static constexpr const char* kTemplate = "UMPManager";

  struct CallbackData {
    std::optional<::FormError> FormError;
  };
  using OnConsentFormShown = std::function<void(const CallbackData& data)>;
  using FormLoaded = std::function<void(bool loaded, const std::optional<::FormError>& error)>;

  static engine::Event<>& OnFormShown();
  static engine::Event<const CallbackData&>& OnFormClosed();
  static engine::Event<const ::FormError&>& OnFormError();
  static engine::Event<bool>& OnToggleLoading();

  static bool RequiredToShowForm();
  static void InitConsentRequest(OnConsentFormShown callback);
  static void LoadAndShowConsentFormIfRequired(OnConsentFormShown callback);
  static void ShowConsentForm(OnConsentFormShown callback);
  static void LoadConsentForm(FormLoaded callback);
  static void LogError(const ::FormError& formError);
};

}  // namespace Kestrova::Ump
