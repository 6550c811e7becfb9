/*
 * Runs the consent flow at start-up and reports how it went. CoInitUmp adds the event handlers,
 * loads remote test-device ids in debug builds, asks for the consent information and, if a form is
 * due, has it shown; the completions set a flag that the routine polls. Meanwhile the handlers
 * turn the manager's events into analytics events and switch the loading overlay.
 */
#include "services/consent/ump_handler.h"

#include <memory>
#include <string>

#include "app/loading/loading_anywhere.h"
#include "engine/core/debug.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "services/consent/consent_checker.h"
#include "services/consent/remote_config_device_id.h"
#include "services/firebase/firebase_manager.h"
#include "services/remote_config/firebase_remote_config_helper.h"

using Kestrova::Ump::ConsentChecker;
using Kestrova::Ump::UMPManager;

namespace {

constexpr float kPollSeconds = 0.01f;

// The handlers stay for the process; a second run of the flow (the title scene loaded
// again) must not add them twice, or every outcome would be logged twice.
engine::WorldLocal<bool> g_handlersAdded;

void AddHandlers() {
  bool& added = g_handlersAdded.Get();
  if (added) return;
  added = true;
  UMPManager::OnToggleLoading().AddListener(&UmpHandler::OnUmpToggleLoading);
  UMPManager::OnFormShown().AddListener(&UmpHandler::OnUmpShown);
  UMPManager::OnFormClosed().AddListener(&UmpHandler::OnUmpFormClosed);
  UMPManager::OnFormError().AddListener(&UmpHandler::OnUmpError);
}

const char* Flag(std::optional<bool> value) {
  if (!value) return "null";
  return *value ? "true" : "false";
}

// The two statuses appear as the integer values of their enums. The last two answers come from the
// device plug-in instead of the client, and read "null" when it could not tell.
void LogFinalState() {
  IConsentClient& client = ConsentClient::Current();
  engine::Debug::Log("UMP: consent status " + std::to_string(static_cast<int>(client.GetConsentStatus())) +
                     ", privacy options requirement " +
                     std::to_string(static_cast<int>(client.GetPrivacyOptionsRequirementStatus())) +
                     ", can request ads " + (client.CanRequestAds() ? "true" : "false") + ", GDPR " +
                     Flag(ConsentChecker::IsGdpr()) + ", can show ads " + Flag(ConsentChecker::GetCanShowAds()));
}

}  // namespace

engine::Routine UmpHandler::CoInitUmp() {
  AddHandlers();
  if (engine::Debug::isDebugBuild()) {
    // Waits for at most 1000 * 0.01 s, about 10 s. This must come before InitConsentRequest, which
    // reads the saved ids; if the wait runs out, the list saved earlier is used.
    for (int waits = 0; waits < kRemoteConfigWaits && !FirebaseRemoteConfigHelper::HasInitialized(false); ++waits)
      co_await engine::WaitForSeconds(kPollSeconds);
    RemoteConfigDeviceId::LoadRemoteDeviceIds(kDeviceIdConfigKey);
  }
  // Shared with the completions, so the flag still exists if the routine is destroyed before the
  // client answers.
  auto done = std::make_shared<bool>(false);
  // The error is not looked at here: InitConsentRequest has already logged it, and the next step
  // depends on the status the client holds.
  UMPManager::InitConsentRequest([done](const UMPManager::CallbackData&) {
    if (!UMPManager::RequiredToShowForm()) {
      *done = true;
      return;
    }
    UMPManager::LoadAndShowConsentFormIfRequired([done](const UMPManager::CallbackData&) {
      *done = true;
      LogFinalState();
    });
  });
  while (!*done) co_await engine::WaitForSeconds(kPollSeconds);
}

void UmpHandler::OnUmpShown() { FirebaseManager::LogEvent("GDPR_show"); }

// The event carries no choice, so the answer is read from the plug-in once the form has closed.
void UmpHandler::OnUmpFormClosed(const UMPManager::CallbackData&) { LogConsentChoice(ConsentChecker::GetCanShowAds()); }

void UmpHandler::LogConsentChoice(std::optional<bool> showPersonalizedAd) {
  const char* status = !showPersonalizedAd ? "null" : (*showPersonalizedAd ? "yes" : "no");
  FirebaseManager::LogEvent("GDPR_consent", "consent_status", std::string(status));
}

void UmpHandler::OnUmpError(const FormError& formError) {
  // Code 3 with the message "timeout" is sent as "3:timeout".
  FirebaseManager::LogEvent("GDPR_error", "error_reason",
                            std::to_string(formError.ErrorCode) + ":" + formError.Message);
}

void UmpHandler::OnUmpToggleLoading(bool loading) {
  // The overlay changes when the queue runs its jobs, not inside the event call.
  engine::World::Get().mainThreadQueue().Post([loading] {
    if (loading)
      LoadingAnywhere::Show();
    else
      LoadingAnywhere::Hide();
  });
}
