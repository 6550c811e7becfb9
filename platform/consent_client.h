#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class ServiceRecord;
class ServiceWorker;

// An error of a consent operation as the consent-management client reports it.
struct FormError {
  int ErrorCode = 0;
  std::string Message;
};

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentRequest {
  bool tagForUnderAgeOfConsent = false;
  // Honoured only when testDeviceIds names at least one device.
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceIds;
};

// The consent-management client. Completions arrive on the client's own thread; the status
// readers may be called from any thread and answer what the client knows at that moment.
class IConsentClient {
 public:
  using Completion = std::function<void(std::optional<FormError> error)>;
  using LoadCompletion = std::function<void(bool loaded, std::optional<FormError> error)>;

  virtual ~IConsentClient() = default;
  // Refreshes the consent information (where the player is, whether consent is needed).
  virtual void Update(const ConsentRequest& request, Completion completion) = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  virtual PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const = 0;
  virtual bool CanRequestAds() const = 0;
  // Shows the consent form when consent is required; completes at once otherwise.
  virtual void LoadAndShowConsentFormIfRequired(Completion completion) = 0;
  // The form through which the player changes an earlier choice.
  virtual void ShowPrivacyOptionsForm(Completion completion) = 0;
  virtual void LoadConsentForm(LoadCompletion completion) = 0;
  // Forgets the consent state kept across starts.
  virtual void Reset() = 0;
};

// The device-side plug-in that reads the stored consent: whether ads may be shown and
// whether the GDPR applies. Nothing means it could not tell. Main thread.
class IConsentPlugin {
 public:
  virtual ~IConsentPlugin() = default;
  virtual std::optional<bool> CanShowAds() = 0;
  virtual std::optional<bool> IsGdpr() = 0;
};

// The consent client of the current world (see ServiceSlot). Main thread.
class ConsentClient {
 public:
  static IConsentClient& Current();
  static void Install(std::unique_ptr<IConsentClient> client);
  static class FakeConsentClient* Fake();
};

class ConsentPlugin {
 public:
  static IConsentPlugin& Current();
  static void Install(std::unique_ptr<IConsentPlugin> plugin);
  static class FakeConsentPlugin* Fake();
};

// What the player's choice at the consent form was, as the local stand-in keeps it.
enum class ConsentChoice { None, Consent, Decline };

// The consent state the local stand-in keeps across starts, in
// <data folder>/services/consent_state.json.
struct LocalConsentState {
  ConsentStatus consentStatus = ConsentStatus::Unknown;
  PrivacyOptionsRequirementStatus privacyOptions = PrivacyOptionsRequirementStatus::Unknown;
  ConsentChoice choice = ConsentChoice::None;
  bool inEea = false;  // the region of the last successful update
  bool known = false;  // an update has succeeded once
};

// The settings of the local stand-in, from "consent.json".
struct LocalConsentSettings {
  bool bad = false;                          // the file is unreadable: updates fail as offline
  bool inEea = true;                         // the player's region needs consent
  std::string formAnswer = "consent";        // "consent", "decline" or "dismissed"
  double updateSeconds = 0.3;
  double loadSeconds = 0.2;
  double formSeconds = 1.0;                  // the time the player spends at a form
  std::optional<FormError> updateError;
  std::optional<FormError> formError;
  // A plug-in answer: derived from the stored consent unless the file sets it (null: nothing).
  struct PluginAnswer {
    bool derived = true;
    std::optional<bool> value;
  };
  PluginAnswer canShowAds;
  PluginAnswer isGdpr;

  static LocalConsentSettings Read();
};

// A desktop consent client: the region, the answer the form gives and any errors come from
// "consent.json"; the state is kept in a JSON file across starts; completions arrive on a
// worker thread after the configured latency; requests and outcomes go to "consent.jsonl".
class LocalConsentClient : public IConsentClient {
 public:
  // Main thread: reads the settings and the saved state of the current world.
  LocalConsentClient();
  ~LocalConsentClient() override;

  void Update(const ConsentRequest& request, Completion completion) override;
  ConsentStatus GetConsentStatus() const override;
  PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override;
  bool CanRequestAds() const override;
  void LoadAndShowConsentFormIfRequired(Completion completion) override;
  void ShowPrivacyOptionsForm(Completion completion) override;
  void LoadConsentForm(LoadCompletion completion) override;
  void Reset() override;

  LocalConsentState state() const;
  const LocalConsentSettings& settings() const { return m_shared->settings; }
  // Tests: waits until every completion asked for so far has been delivered.
  bool WaitIdle(double timeoutSeconds);

  static std::filesystem::path StatePath();
  // Reads a saved state file; a missing or bad one answers a fresh state (a bad one warns).
  // A folder, a FIFO or an unreadable file in its place logs one error and sets `writable`
  // false: the state then lives in memory for the run, and nothing is written over it.
  static LocalConsentState LoadState(const std::filesystem::path& path, bool* writable = nullptr);

 private:
  // What the worker's tasks share with the client; outlives the client while a task runs.
  struct Shared {
    LocalConsentSettings settings;
    std::filesystem::path statePath;
    bool stateWritable = true;  // false: the state file could not be read and is left alone
    mutable std::mutex mutex;
    LocalConsentState state;
    std::unique_ptr<ServiceRecord> record;
    void Save();  // under mutex
    void Record(nlohmann::ordered_json entry);
    // Applies the form's answer to the state; under mutex. Answers the record's outcome text.
    std::string ApplyFormAnswer();
  };

  std::shared_ptr<Shared> m_shared;
  std::unique_ptr<ServiceWorker> m_worker;
};

// Reads the local client's saved state and consent.json's plug-in answers.
class LocalConsentPlugin : public IConsentPlugin {
 public:
  std::optional<bool> CanShowAds() override;
  std::optional<bool> IsGdpr() override;
};

// A test client: every operation waits until the test completes it, on the test's thread.
// The statuses are plain fields the test sets.
class FakeConsentClient : public IConsentClient {
 public:
  void Update(const ConsentRequest& request, Completion completion) override;
  ConsentStatus GetConsentStatus() const override { return consentStatus; }
  PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override { return privacyOptions; }
  bool CanRequestAds() const override { return canRequestAds; }
  void LoadAndShowConsentFormIfRequired(Completion completion) override;
  void ShowPrivacyOptionsForm(Completion completion) override;
  void LoadConsentForm(LoadCompletion completion) override;
  void Reset() override { ++resetCount; }

  // Each runs the oldest pending completion of its kind; false when none is pending.
  bool CompleteUpdate(std::optional<FormError> error = std::nullopt);
  bool CompleteForm(std::optional<FormError> error = std::nullopt);  // load-and-show or privacy form
  bool CompleteLoad(bool loaded, std::optional<FormError> error = std::nullopt);

  size_t pendingUpdates() const;
  size_t pendingForms() const;
  size_t pendingLoads() const;

  ConsentStatus consentStatus = ConsentStatus::Unknown;
  PrivacyOptionsRequirementStatus privacyOptions = PrivacyOptionsRequirementStatus::Unknown;
  bool canRequestAds = false;
  std::vector<ConsentRequest> updates;  // every request, in order
  int loadAndShowCount = 0;
  int privacyFormCount = 0;
  int loadCount = 0;
  int resetCount = 0;

 private:
  mutable std::mutex m_mutex;
  std::vector<Completion> m_updates;
  std::vector<Completion> m_forms;
  std::vector<LoadCompletion> m_loads;
};

class FakeConsentPlugin : public IConsentPlugin {
 public:
  std::optional<bool> CanShowAds() override {
    ++calls;
    return canShowAds;
  }
  std::optional<bool> IsGdpr() override {
    ++calls;
    return isGdpr;
  }

  std::optional<bool> canShowAds;
  std::optional<bool> isGdpr;
  int calls = 0;
};
