#include "platform/consent_client.h"

#include <system_error>

#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/world.h"
#include "platform/service_config.h"
#include "platform/service_file.h"
#include "platform/service_record.h"
#include "platform/service_slot.h"
#include "platform/service_worker.h"

namespace {

ServiceSlot<IConsentClient, LocalConsentClient, FakeConsentClient> g_client;
ServiceSlot<IConsentPlugin, LocalConsentPlugin, FakeConsentPlugin> g_plugin;

constexpr const char* kSettingsFile = "consent.json";
constexpr const char* kRecordFile = "consent.jsonl";
// Written by Save and read back by LoadState, which serves both the client's constructor and the
// plug-in.
constexpr const char* kStateFile = "consent_state.json";

// The codes the consent SDK uses for its form errors.
constexpr int kInternalError = 1;
constexpr int kInternetError = 2;
constexpr int kInvalidOperation = 3;

// These spellings are also the saved file's format: LoadState compares against them, so a changed
// name makes older files load as Unknown. There is no default case; a value outside the
// enumeration also ends at "Unknown".
const char* StatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
    case ConsentStatus::Unknown: break;
  }
  return "Unknown";
}

const char* PrivacyName(PrivacyOptionsRequirementStatus status) {
  switch (status) {
    case PrivacyOptionsRequirementStatus::NotRequired: return "NotRequired";
    case PrivacyOptionsRequirementStatus::Required: return "Required";
    case PrivacyOptionsRequirementStatus::Unknown: break;
  }
  return "Unknown";
}

// "consent" and "decline" are matched again by LoadState. "none" is matched by nothing there,
// which leaves the choice at its default, None.
const char* ChoiceName(ConsentChoice choice) {
  switch (choice) {
    case ConsentChoice::Consent: return "consent";
    case ConsentChoice::Decline: return "decline";
    case ConsentChoice::None: break;
  }
  return "none";
}

const char* GeographyName(DebugGeography geography) {
  switch (geography) {
    case DebugGeography::EEA: return "EEA";
    case DebugGeography::NotEEA: return "NotEEA";
    case DebugGeography::Disabled: break;
  }
  return "Disabled";
}

nlohmann::ordered_json ErrorJson(const FormError& error) {
  return nlohmann::ordered_json{{"code", error.ErrorCode}, {"message", error.Message}};
}

// A missing member or null means that no error is configured. Any object counts as an error, even
// an empty one, because the code and message have fallbacks. Other types are warned about and
// treated as no error.
std::optional<FormError> ReadError(const ServiceConfig& config, const char* member) {
  const nlohmann::ordered_json& json = config.json();
  auto it = json.find(member);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_object()) {
    engine::Debug::LogWarning(config.path().string() + ": \"" + member +
                              "\" should be null or an object with \"code\" and \"message\"; ignored");
    return std::nullopt;
  }
  FormError error;
  error.ErrorCode = static_cast<int>(config.Integer(*it, "code", kInternalError));
  error.Message = config.Text(*it, "message", "Consent form error");
  return error;
}

// Tells three cases apart: a missing member keeps the answer derived from the stored consent, null
// fixes it to "could not tell", and true or false fixes it to that value. A member of another type
// warns and stays derived.
LocalConsentSettings::PluginAnswer ReadAnswer(const ServiceConfig& config, const nlohmann::ordered_json& plugin,
                                              const char* member) {
  LocalConsentSettings::PluginAnswer answer;
  auto it = plugin.find(member);
  if (it == plugin.end()) return answer;
  if (it->is_null()) {
    // The value stays empty, so the plug-in answers nothing even when the stored consent would
    // give an answer.
    answer.derived = false;
  } else if (it->is_boolean()) {
    answer.derived = false;
    answer.value = it->get<bool>();
  } else {
    engine::Debug::LogWarning(config.path().string() + ": \"plugin." + member +
                              "\" should be true, false or null; the stored consent decides");
  }
  return answer;
}

// Update sets NotRequired just for a region outside the EEA, so this status stands for the region.
bool Outside(ConsentStatus status) { return status == ConsentStatus::NotRequired; }

}  // namespace

IConsentClient& ConsentClient::Current() { return g_client.Current(); }
void ConsentClient::Install(std::unique_ptr<IConsentClient> client) { g_client.Install(std::move(client)); }
FakeConsentClient* ConsentClient::Fake() { return g_client.CurrentFake(); }

IConsentPlugin& ConsentPlugin::Current() { return g_plugin.Current(); }
void ConsentPlugin::Install(std::unique_ptr<IConsentPlugin> plugin) { g_plugin.Install(std::move(plugin)); }
FakeConsentPlugin* ConsentPlugin::Fake() { return g_plugin.CurrentFake(); }

LocalConsentSettings LocalConsentSettings::Read() {
  LocalConsentSettings settings;
  const ServiceConfig config = ServiceConfig::Read(kSettingsFile);
  if (config.bad()) {
    settings.bad = true;
    return settings;
  }
  settings.inEea = config.Text("region", "EEA") == "EEA";
  if (const std::string region = config.Text("region", "EEA"); region != "EEA" && region != "other")
    engine::Debug::LogWarning(config.path().string() + ": \"region\" should be \"EEA\" or \"other\", not \"" + region +
                              "\"; taken as outside the EEA");
  settings.formAnswer = config.Text("formAnswer", settings.formAnswer);
  if (settings.formAnswer != "consent" && settings.formAnswer != "decline" && settings.formAnswer != "dismissed") {
    engine::Debug::LogWarning(config.path().string() + ": \"formAnswer\" should be \"consent\", \"decline\" or "
                              "\"dismissed\", not \"" + settings.formAnswer + "\"; the form is dismissed");
    settings.formAnswer = "dismissed";
  }
  settings.updateSeconds = config.Seconds("updateSeconds", settings.updateSeconds);
  settings.loadSeconds = config.Seconds("loadSeconds", settings.loadSeconds);
  settings.formSeconds = config.Seconds("formSeconds", settings.formSeconds);
  settings.updateError = ReadError(config, "updateError");
  settings.formError = ReadError(config, "formError");
  if (const nlohmann::ordered_json* plugin = config.Object("plugin")) {
    settings.canShowAds = ReadAnswer(config, *plugin, "canShowAds");
    settings.isGdpr = ReadAnswer(config, *plugin, "isGDPR");
  }
  return settings;
}

// Without a world the path is empty. LoadState, Save and Reset each accept that and leave the disk
// alone, so the state then lives in memory only.
std::filesystem::path LocalConsentClient::StatePath() {
  engine::World* world = engine::World::Current();
  if (world == nullptr) return {};
  return world->config().dataPath / "services" / kStateFile;
}

LocalConsentState LocalConsentClient::LoadState(const std::filesystem::path& path, bool* writable) {
  LocalConsentState state;
  if (writable != nullptr) *writable = true;
  if (path.empty()) return state;
  const ServiceFile file = ServiceFile::Read(path);
  if (file.status == ServiceFile::Status::Missing) return state;
  if (file.unusable()) {
    engine::Debug::LogError("Consent: " + path.string() + " " + file.problem +
                            "; the consent state starts afresh and is kept in memory for this run");
    if (writable != nullptr) *writable = false;
    return state;
  }
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(file.text, nullptr, false);
  if (!json.is_object()) {
    engine::Debug::LogWarning("Consent: " + path.string() + " is not a saved consent state; starting afresh");
    return state;
  }
  auto text = [&json](const char* member) {
    auto it = json.find(member);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string status = text("consentStatus");
  if (status == "NotRequired") state.consentStatus = ConsentStatus::NotRequired;
  if (status == "Required") state.consentStatus = ConsentStatus::Required;
  if (status == "Obtained") state.consentStatus = ConsentStatus::Obtained;
  const std::string privacy = text("privacyOptions");
  if (privacy == "NotRequired") state.privacyOptions = PrivacyOptionsRequirementStatus::NotRequired;
  if (privacy == "Required") state.privacyOptions = PrivacyOptionsRequirementStatus::Required;
  const std::string choice = text("choice");
  if (choice == "consent") state.choice = ConsentChoice::Consent;
  if (choice == "decline") state.choice = ConsentChoice::Decline;
  auto eea = json.find("inEea");
  state.inEea = eea != json.end() && eea->is_boolean() && eea->get<bool>();
  state.known = state.consentStatus != ConsentStatus::Unknown;
  return state;
}

void LocalConsentClient::Shared::Save() {
  if (statePath.empty() || !stateWritable) return;
  nlohmann::ordered_json json{{"consentStatus", StatusName(state.consentStatus)},
                              {"privacyOptions", PrivacyName(state.privacyOptions)},
                              {"choice", ChoiceName(state.choice)},
                              {"inEea", state.inEea}};
  // Replaced whole through a fresh temporary file, which logs what went wrong.
  engine::File::WriteAllText(statePath, json.dump(2) + "\n");
}

void LocalConsentClient::Shared::Record(nlohmann::ordered_json entry) {
  if (record) record->Append(entry);
}

// "consent" and "decline" both lead to Obtained; only the choice tells them apart. "dismissed"
// changes nothing, so a Required status stays Required and the form comes up again at the next
// request, and a choice made earlier survives a dismissed privacy form.
std::string LocalConsentClient::Shared::ApplyFormAnswer() {
  if (settings.formAnswer == "consent") {
    state.choice = ConsentChoice::Consent;
    state.consentStatus = ConsentStatus::Obtained;
  } else if (settings.formAnswer == "decline") {
    state.choice = ConsentChoice::Decline;
    state.consentStatus = ConsentStatus::Obtained;
  }
  Save();
  return settings.formAnswer;
}

LocalConsentClient::LocalConsentClient()
    : m_shared(std::make_shared<Shared>()), m_worker(std::make_unique<ServiceWorker>("consent")) {
  m_shared->settings = LocalConsentSettings::Read();
  m_shared->statePath = StatePath();
  m_shared->state = LoadState(m_shared->statePath, &m_shared->stateWritable);
  m_shared->record = std::make_unique<ServiceRecord>(kRecordFile);
}

// Defined here because the header only declares ServiceRecord and ServiceWorker, and a unique_ptr
// needs the complete type to destroy its object. The worker is declared after the shared data, so
// it is destroyed first.
LocalConsentClient::~LocalConsentClient() = default;

// Records the request at once on the calling thread and does the rest in a delayed task. The task
// holds its own shared_ptr, so the state outlives the client if need be.
void LocalConsentClient::Update(const ConsentRequest& request, Completion completion) {
  std::shared_ptr<Shared> shared = m_shared;
  shared->Record({{"request", "update"},
                  {"tagForUnderAgeOfConsent", request.tagForUnderAgeOfConsent},
                  {"debugGeography", GeographyName(request.debugGeography)},
                  {"testDeviceIds", request.testDeviceIds}});
  m_worker->Run(shared->settings.updateSeconds, [shared, request, completion = std::move(completion)] {
    std::optional<FormError> error;
    // An unreadable settings file wins over a configured updateError.
    if (shared->settings.bad)
      error = FormError{kInternetError, "Error making request: the consent service could not be reached."};
    else
      error = shared->settings.updateError;
    // A failed update leaves the state untouched, so what an earlier update or the saved file
    // established still holds.
    if (error) {
      shared->Record({{"outcome", "update"}, {"error", ErrorJson(*error)}});
      completion(error);
      return;
    }
    bool inEea = shared->settings.inEea;
    // The debug region needs both a test device and a setting other than Disabled. With region
    // "EEA", one device id and NotEEA, the player counts as outside; with no device ids the same
    // request stays in the EEA.
    if (!request.testDeviceIds.empty() && request.debugGeography != DebugGeography::Disabled)
      inEea = request.debugGeography == DebugGeography::EEA;
    // Copied out under the lock so that the record and the completion can run after it is
    // released. The completion may call GetConsentStatus, which takes the same non-recursive mutex
    // and would deadlock if it were still held.
    ConsentStatus status;
    PrivacyOptionsRequirementStatus privacy;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      LocalConsentState& state = shared->state;
      state.inEea = inEea;
      state.known = true;
      if (inEea) {
        // The choice outlives region changes. A player who consented, then updated outside the EEA
        // (NotRequired) and then inside it again, goes straight to Obtained without a new form.
        state.consentStatus = state.choice != ConsentChoice::None ? ConsentStatus::Obtained : ConsentStatus::Required;
        state.privacyOptions = PrivacyOptionsRequirementStatus::Required;
      } else {
        state.consentStatus = ConsentStatus::NotRequired;
        state.privacyOptions = PrivacyOptionsRequirementStatus::NotRequired;
      }
      status = state.consentStatus;
      privacy = state.privacyOptions;
      shared->Save();
    }
    shared->Record({{"outcome", "update"},
                    {"region", inEea ? "EEA" : "other"},
                    {"consentStatus", StatusName(status)},
                    {"privacyOptions", PrivacyName(privacy)}});
    completion(std::nullopt);
  });
}

ConsentStatus LocalConsentClient::GetConsentStatus() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->state.consentStatus;
}

PrivacyOptionsRequirementStatus LocalConsentClient::GetPrivacyOptionsRequirementStatus() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->state.privacyOptions;
}

// Obtained covers a declined form too, so after "decline" this is true while the plug-in's derived
// CanShowAds is false. Unknown and Required both answer false.
bool LocalConsentClient::CanRequestAds() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->state.consentStatus == ConsentStatus::Obtained || Outside(m_shared->state.consentStatus);
}

// Works in two steps: a first task without delay checks whether a form is needed, and a second
// one, queued from it, waits out the load and form times before it completes.
void LocalConsentClient::LoadAndShowConsentFormIfRequired(Completion completion) {
  std::shared_ptr<Shared> shared = m_shared;
  shared->Record({{"request", "loadAndShowConsentFormIfRequired"}});
  ServiceWorker* worker = m_worker.get();
  // The need for a form is judged when the worker takes the request, after earlier ones.
  m_worker->Run(0.0, [shared, worker, completion = std::move(completion)]() mutable {
    bool required;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      required = shared->state.consentStatus == ConsentStatus::Required;
    }
    if (!required) {
      shared->Record({{"outcome", "loadAndShowConsentFormIfRequired"}, {"form", "not required"}});
      completion(std::nullopt);
      return;
    }
    // A configured error is reported after the load time alone, since no form comes up. With the
    // default times that is 0.2 seconds, against 0.2 + 1.0 = 1.2 for a form that is shown.
    if (shared->settings.formError) {
      worker->Run(shared->settings.loadSeconds, [shared, completion = std::move(completion)] {
        shared->Record({{"outcome", "loadAndShowConsentFormIfRequired"}, {"error", ErrorJson(*shared->settings.formError)}});
        completion(shared->settings.formError);
      });
      return;
    }
    worker->Run(shared->settings.loadSeconds + shared->settings.formSeconds, [shared, completion = std::move(completion)] {
      std::string answer;
      ConsentStatus status;
      {
        std::lock_guard<std::mutex> lock(shared->mutex);
        answer = shared->ApplyFormAnswer();
        status = shared->state.consentStatus;
      }
      shared->Record({{"outcome", "loadAndShowConsentFormIfRequired"},
                      {"form", "shown"},
                      {"answer", answer},
                      {"consentStatus", StatusName(status)}});
      completion(std::nullopt);
    });
  });
}

// Goes by the privacy options and not by the consent status, so it still works once consent is
// Obtained; that is how a choice gets changed. Unlike the consent form it adds no load time, and
// errors complete in the first task.
void LocalConsentClient::ShowPrivacyOptionsForm(Completion completion) {
  std::shared_ptr<Shared> shared = m_shared;
  shared->Record({{"request", "showPrivacyOptionsForm"}});
  m_worker->Run(0.0, [shared, worker = m_worker.get(), completion = std::move(completion)]() mutable {
    bool required;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      required = shared->state.privacyOptions == PrivacyOptionsRequirementStatus::Required;
    }
    std::optional<FormError> error = shared->settings.formError;
    // A configured formError takes precedence over this one.
    if (!error && !required) error = FormError{kInvalidOperation, "Privacy options form is not required."};
    if (error) {
      shared->Record({{"outcome", "showPrivacyOptionsForm"}, {"error", ErrorJson(*error)}});
      completion(error);
      return;
    }
    worker->Run(shared->settings.formSeconds, [shared, completion = std::move(completion)] {
      std::string answer;
      {
        std::lock_guard<std::mutex> lock(shared->mutex);
        answer = shared->ApplyFormAnswer();
      }
      shared->Record({{"outcome", "showPrivacyOptionsForm"}, {"form", "shown"}, {"answer", answer}});
      completion(std::nullopt);
    });
  });
}

// Only reports whether a form could be loaded; it neither shows one nor changes the state. It
// needs an update that succeeded, in this run or through the saved file, and a region inside the
// EEA.
void LocalConsentClient::LoadConsentForm(LoadCompletion completion) {
  std::shared_ptr<Shared> shared = m_shared;
  shared->Record({{"request", "loadConsentForm"}});
  m_worker->Run(shared->settings.loadSeconds, [shared, completion = std::move(completion)] {
    std::optional<FormError> error = shared->settings.formError;
    if (!error) {
      // The lock ends with this block, before the completion is called.
      std::lock_guard<std::mutex> lock(shared->mutex);
      if (!shared->state.known)
        error = FormError{kInvalidOperation, "Consent information is missing: update it before loading a form."};
      else if (!shared->state.inEea)
        error = FormError{kInvalidOperation, "No available form can be built."};
    }
    if (error) {
      shared->Record({{"outcome", "loadConsentForm"}, {"error", ErrorJson(*error)}});
      completion(false, error);
      return;
    }
    shared->Record({{"outcome", "loadConsentForm"}, {"loaded", true}});
    completion(true, std::nullopt);
  });
}

void LocalConsentClient::Reset() {
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->state = LocalConsentState{};
    std::error_code ec;
    if (!m_shared->statePath.empty() && m_shared->stateWritable) std::filesystem::remove(m_shared->statePath, ec);
  }
  m_shared->Record({{"request", "reset"}});
}

// Returns a copy taken under the lock, so the caller sees one consistent moment while tasks go on
// changing the state.
LocalConsentState LocalConsentClient::state() const {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->state;
}

bool LocalConsentClient::WaitIdle(double timeoutSeconds) { return m_worker->WaitIdle(timeoutSeconds); }

namespace {

struct PluginView {
  LocalConsentSettings settings;
  LocalConsentState state;
};

// Prefers the live state of the local client. When another client is installed, such as the fake,
// it reads the settings and the saved state from disk on each call.
PluginView ViewForPlugin() {
  if (auto* local = dynamic_cast<LocalConsentClient*>(&ConsentClient::Current()))
    return {local->settings(), local->state()};
  return {LocalConsentSettings::Read(), LocalConsentClient::LoadState(LocalConsentClient::StatePath())};
}

}  // namespace

// The checks run in order: an answer fixed in the settings, then nothing before any successful
// update, then true outside the EEA, and last the choice. Inside the EEA both "decline" and no
// choice yet give false.
std::optional<bool> LocalConsentPlugin::CanShowAds() {
  const PluginView view = ViewForPlugin();
  if (!view.settings.canShowAds.derived) return view.settings.canShowAds.value;
  if (!view.state.known) return std::nullopt;
  if (!view.state.inEea) return true;
  return view.state.choice == ConsentChoice::Consent;
}

// Follows the region alone; the player's choice plays no part.
std::optional<bool> LocalConsentPlugin::IsGdpr() {
  const PluginView view = ViewForPlugin();
  if (!view.settings.isGdpr.derived) return view.settings.isGdpr.value;
  if (!view.state.known) return std::nullopt;
  return view.state.inEea;
}

// Keeps the request for the test to inspect and parks the completion until CompleteUpdate. The
// request stays in the list after it is completed; only the completion is taken out.
void FakeConsentClient::Update(const ConsentRequest& request, Completion completion) {
  std::lock_guard<std::mutex> lock(m_mutex);
  updates.push_back(request);
  m_updates.push_back(std::move(completion));
}

void FakeConsentClient::LoadAndShowConsentFormIfRequired(Completion completion) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++loadAndShowCount;
  m_forms.push_back(std::move(completion));
}

// Shares one queue with LoadAndShowConsentFormIfRequired, so CompleteForm answers both kinds in
// the order they were asked.
void FakeConsentClient::ShowPrivacyOptionsForm(Completion completion) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++privacyFormCount;
  m_forms.push_back(std::move(completion));
}

void FakeConsentClient::LoadConsentForm(LoadCompletion completion) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++loadCount;
  m_loads.push_back(std::move(completion));
}

namespace {

// Takes the oldest entry out under the lock and leaves the calling to the caller, after the lock
// is released. A completion may therefore start another operation on the fake, which locks the
// same mutex. When nothing is pending, the output stays as it was.
template <class T>
bool TakeFirst(std::mutex& mutex, std::vector<T>& pending, T& taken) {
  std::lock_guard<std::mutex> lock(mutex);
  if (pending.empty()) return false;
  taken = std::move(pending.front());
  pending.erase(pending.begin());
  return true;
}

}  // namespace

bool FakeConsentClient::CompleteUpdate(std::optional<FormError> error) {
  Completion completion;
  if (!TakeFirst(m_mutex, m_updates, completion)) return false;
  // Calling an empty std::function would throw, so a request made without a completion is just
  // removed and still counts as completed.
  if (completion) completion(std::move(error));
  return true;
}

bool FakeConsentClient::CompleteForm(std::optional<FormError> error) {
  Completion completion;
  if (!TakeFirst(m_mutex, m_forms, completion)) return false;
  if (completion) completion(std::move(error));
  return true;
}

// The loaded flag and the error are passed on as given, so a test can also pair them in ways the
// local client does not.
bool FakeConsentClient::CompleteLoad(bool loaded, std::optional<FormError> error) {
  LoadCompletion completion;
  if (!TakeFirst(m_mutex, m_loads, completion)) return false;
  if (completion) completion(loaded, std::move(error));
  return true;
}

// Counts completions still waiting, not requests ever made; the public list and counters hold
// those.
size_t FakeConsentClient::pendingUpdates() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_updates.size();
}

size_t FakeConsentClient::pendingForms() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_forms.size();
}

size_t FakeConsentClient::pendingLoads() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_loads.size();
}
