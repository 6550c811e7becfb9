/*
 * Wraps the consent client so that its answers are handled on the main thread, and turns them into
 * events and callbacks. InitConsentRequest refreshes the client's status and so belongs before
 * RequiredToShowForm, which just reads it. The form operations share FormCompleted, and errors
 * pass through LogError, which raises OnFormError before the operation's own callback runs.
 */
#include "services/consent/ump_manager.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "services/consent/ump_debugger.h"

namespace Kestrova::Ump {

namespace {

struct Events {
  engine::Event<> formShown;
  engine::Event<const UMPManager::CallbackData&> formClosed;
  engine::Event<const ::FormError&> formError;
  engine::Event<bool> toggleLoading;
};

engine::WorldLocal<std::shared_ptr<Events>> g_events;

// Makes the set of events at its first use in a world, so listeners can be added before a
// UMPManager object exists.
Events& TheEvents() {
  std::shared_ptr<Events>& events = g_events.Get();
  if (!events) events = std::make_shared<Events>();
  return *events;
}

// The client may answer on any thread: the whole handling of its answer is posted to the
// queue of the world that asked, and runs there in the next frame.
IConsentClient::Completion OnMainThread(std::function<void(std::optional<::FormError>)> handle) {
  // Looked up while asking, because the answer may come on another thread. The completion keeps a
  // reference, so the queue has to outlive the request.
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  return [&queue, handle = std::move(handle)](std::optional<::FormError> error) {
    // The job owns copies of the handler and the error, since the client's call may have returned
    // by the time it runs.
    queue.Post([handle, error = std::move(error)] { handle(error); });
  };
}

// Completion of the operations that show a form.
void FormCompleted(const std::optional<::FormError>& error, const UMPManager::OnConsentFormShown& callback) {
  // Listeners hear of the outcome before the callback lets the caller go on. No error counts as
  // closed, even when the client finished without needing to show a form.
  if (error)
    UMPManager::LogError(*error);
  else
    UMPManager::OnFormClosed().Invoke(UMPManager::CallbackData{});
  if (callback) callback(UMPManager::CallbackData{error});
}

}  // namespace

engine::Event<>& UMPManager::OnFormShown() { return TheEvents().formShown; }
engine::Event<const UMPManager::CallbackData&>& UMPManager::OnFormClosed() { return TheEvents().formClosed; }
engine::Event<const ::FormError&>& UMPManager::OnFormError() { return TheEvents().formError; }
engine::Event<bool>& UMPManager::OnToggleLoading() { return TheEvents().toggleLoading; }

// Both conditions are needed: where privacy options are required, a player whose consent is
// already obtained is not asked again at start-up.
bool UMPManager::RequiredToShowForm() {
  IConsentClient& client = ConsentClient::Current();
  return client.GetPrivacyOptionsRequirementStatus() == PrivacyOptionsRequirementStatus::Required &&
         client.GetConsentStatus() != ConsentStatus::Obtained;
}

void UMPManager::InitConsentRequest(OnConsentFormShown callback) {
  ConsentRequest request;
  request.tagForUnderAgeOfConsent = false;
  // Release builds ignore the saved ids. A debug build with none saved also sends a plain request,
  // without the EEA geography.
  if (engine::Debug::isDebugBuild()) {
    std::vector<std::string> devices = UMPDebugger::GetSavedDeviceIdDebugList();
    if (!devices.empty()) {
      request.debugGeography = DebugGeography::EEA;
      request.testDeviceIds = std::move(devices);
    }
  }
  ConsentClient::Current().Update(request, OnMainThread([callback = std::move(callback)](std::optional<::FormError> error) {
    if (error) LogError(*error);
    // Called after a failure too; the start-up routine waits on this and would otherwise never
    // end.
    if (callback) callback(CallbackData{error});
  }));
}

void UMPManager::LoadAndShowConsentFormIfRequired(OnConsentFormShown callback) {
  // Tested before the client is called, because an answered form can change the status. The event
  // announces the attempt: a form that then fails to load still ends in OnFormError.
  if (RequiredToShowForm()) OnFormShown().Invoke();
  ConsentClient::Current().LoadAndShowConsentFormIfRequired(
      OnMainThread([callback = std::move(callback)](std::optional<::FormError> error) { FormCompleted(error, callback); }));
}

void UMPManager::ShowConsentForm(OnConsentFormShown callback) {
  // Raised without the status test: the player reopens this form by choice, often with consent
  // already obtained.
  OnFormShown().Invoke();
  ConsentClient::Current().ShowPrivacyOptionsForm(
      OnMainThread([callback = std::move(callback)](std::optional<::FormError> error) { FormCompleted(error, callback); }));
}

void UMPManager::LoadConsentForm(FormLoaded callback) {
  // OnMainThread passes on an error alone, so this operation posts its own job to carry the loaded
  // flag as well.
  engine::MainThreadQueue& queue = engine::World::Get().mainThreadQueue();
  ConsentClient::Current().LoadConsentForm(
      [&queue, callback = std::move(callback)](bool loaded, std::optional<::FormError> error) {
        queue.Post([callback, loaded, error = std::move(error)] {
          if (error) LogError(*error);
          if (callback) callback(loaded, error);
        });
      });
}

void UMPManager::LogError(const ::FormError& formError) {
  engine::Debug::LogError("Form error. Code: " + std::to_string(formError.ErrorCode) + ", message: " + formError.Message);
  OnFormError().Invoke(formError);
}

}  // namespace Kestrova::Ump
