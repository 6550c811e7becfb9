/*
 * Connects a button to the privacy-options form. Start sets the object's visibility and hooks the
 * tap; LoadAndShow loads the form and shows it unless loading reported an error.
 */
#include "services/consent/button_show_consent_form.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "platform/consent_client.h"
#include "services/consent/ump_manager.h"

using Kestrova::Ump::UMPManager;

void ButtonShowConsentForm::Start() {
  if (disableIfNotRequired)
    gameObject()->SetActive(ConsentClient::Current().GetPrivacyOptionsRequirementStatus() !=
                            PrivacyOptionsRequirementStatus::NotRequired);
  if (autoAddListener) {
    if (auto* button = gameObject()->GetComponent<engine::Button>()) {
      // The listener keeps a Ref and checks it at tap time, so a tap after this component is gone
      // does nothing.
      engine::Ref<ButtonShowConsentForm> self(this);
      button->onClick.AddListener([self] {
        if (ButtonShowConsentForm* own = self.Get()) own->LoadAndShow();
      });
    }
  }
}

void ButtonShowConsentForm::Show() {
  UMPManager::ShowConsentForm([](const UMPManager::CallbackData&) {});
}

void ButtonShowConsentForm::LoadAndShow() {
  UMPManager::OnToggleLoading().Invoke(true);
  UMPManager::LoadConsentForm([](bool, const std::optional<FormError>& error) {
    if (!error) UMPManager::ShowConsentForm([](const UMPManager::CallbackData&) {});
    // Sent after success and failure alike; otherwise a failed load would leave the overlay up.
    UMPManager::OnToggleLoading().Invoke(false);
  });
}
