#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/routine.h"
#include "platform/analytics_client.h"
#include "platform/consent_client.h"
#include "platform/installations_client.h"
#include "platform/remote_config_client.h"
#include "services/consent/ump_debugger.h"
#include "services/consent/ump_handler.h"
#include "services/consent/ump_manager.h"
#include "services/firebase/firebase_manager.h"
#include "services/remote_config/firebase_remote_config_helper.h"
#include "tests/support/test_world.h"

using Kestrova::Ump::UMPManager;

namespace {

// The pointer is taken by value, so the coroutine keeps its own share of the flag however long it
// is suspended. The flag turns true only after the whole flow has returned.
engine::Routine RunFlow(std::shared_ptr<bool> ended) {
  co_await UmpHandler::CoInitUmp();
  *ended = true;
}

// A title screen's world with analytics ready and the consent client and plug-in as fakes.
class ConsentFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { NewWorld(); }

  void NewWorld() {
    // The old world must be gone before the next is built. Assigning alone would construct the new
    // one while the old one still lived.
    m_world.reset();
    m_world = std::make_unique<TestWorld>();
    // Fetched again for each world, since the pointers from the previous one no longer hold.
    consent = ConsentClient::Fake();
    plugin = ConsentPlugin::Fake();
    analytics = AnalyticsClient::Fake();
    ASSERT_NE(consent, nullptr);
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(analytics, nullptr);
    // The manager must exist before its dependency check is answered. The step lets it take in the
    // answer, so analytics is ready before a flow logs anything.
    engine::GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
    analytics->AnswerDependencies(0);
    world().Step();
  }
  // The build flag is shared by the whole process, so a test that ran as a release build must not
  // leave it that way for the next.
  void TearDown() override { engine::Debug::SetDebugBuild(true); }

  // Release builds start the consent request at once.
  std::shared_ptr<bool> StartReleaseFlow() {
    // Set before the task starts, because the flow chooses by it whether to wait. The task runs at
    // once up to its first wait, so callers can find the update request without a step.
    engine::Debug::SetDebugBuild(false);
    auto ended = std::make_shared<bool>(false);
    engine::StartTask(RunFlow(ended));
    return ended;
  }

  // Drives the remote configuration's fakes through a successful fetch and activation.
  void FetchRemoteConfiguration(FakeRemoteConfigClient& remote) {
    FakeInstallationsClient* installations = InstallationsClient::Fake();
    // Token, fetch and activation are answered in every frame, so the loop need not know which of
    // them is being waited for. After 20 frames it gives up without a failure; a test that depends
    // on success has to check HasInitialized itself.
    for (int frame = 0; frame < 20 && !FirebaseRemoteConfigHelper::HasInitialized(false); ++frame) {
      if (installations != nullptr) installations->CompleteToken(InstallationTokenResult{});
      remote.CompleteFetch(TaskResult::Success());
      remote.CompleteActivate(TaskResult::Success());
      world().Step();
    }
  }

  void SetStatus(PrivacyOptionsRequirementStatus privacy, ConsentStatus status) {
    consent->privacyOptions = privacy;
    consent->consentStatus = status;
  }

  std::string ConsentChoiceLogged() const {
    // "(none)" means that no event was logged, which differs from an event whose status is the
    // text "null".
    const FakeAnalyticsClient::Event* event = analytics->Last("GDPR_consent");
    return event != nullptr ? event->Text("consent_status") : "(none)";
  }

  TestWorld& world() { return *m_world; }

  std::unique_ptr<TestWorld> m_world;
  FakeConsentClient* consent = nullptr;
  FakeConsentPlugin* plugin = nullptr;
  FakeAnalyticsClient* analytics = nullptr;
};

}  // namespace

TEST_F(ConsentFlowTest, EachOutcomeLogsItsEventsAndEndsTheFlow) {
  struct Case {
    const char* name;
    PrivacyOptionsRequirementStatus privacy;
    ConsentStatus status;
    std::optional<FormError> updateError;
    bool formShown;
    std::optional<FormError> formError;
    // Empty when the plug-in cannot say, which is logged as "null" and not as "no".
    std::optional<bool> canShowAds;
    const char* consentLogged;  // "(none)" when no GDPR_consent
    const char* errorLogged;    // "" when no GDPR_error
  };
  using P = PrivacyOptionsRequirementStatus;
  using S = ConsentStatus;
  // An update error does not always end the flow: with a kept state of Required, "4:timeout" is
  // logged and the form still follows, giving "yes". With nothing known there is no form. A form
  // error logs no consent choice, even though the plug-in says that ads can be shown.
  const Case cases[] = {
      {"not required", P::NotRequired, S::NotRequired, std::nullopt, false, std::nullopt, true, "(none)", ""},
      {"already obtained", P::Required, S::Obtained, std::nullopt, false, std::nullopt, true, "(none)", ""},
      {"form, then yes", P::Required, S::Required, std::nullopt, true, std::nullopt, true, "yes", ""},
      {"form, then no", P::Required, S::Required, std::nullopt, true, std::nullopt, false, "no", ""},
      {"form, then nothing", P::Required, S::Required, std::nullopt, true, std::nullopt, std::nullopt, "null", ""},
      {"update error, nothing known", P::Unknown, S::Unknown, FormError{2, "offline"}, false, std::nullopt, true,
       "(none)", "2:offline"},
      {"update error over a kept state that needs the form", P::Required, S::Required, FormError{4, "timeout"}, true,
       std::nullopt, true, "yes", "4:timeout"},
      {"form error", P::Required, S::Required, std::nullopt, true, FormError{1, "form unavailable"}, true, "(none)",
       "1:form unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, so events and counts from the row before cannot satisfy this one's
    // checks.
    NewWorld();
    std::shared_ptr<bool> ended = StartReleaseFlow();
    ASSERT_EQ(consent->updates.size(), 1u);
    // Set after the request but before its answer, so the flow has to read the status when the
    // update completes.
    SetStatus(c.privacy, c.status);
    plugin->canShowAds = c.canShowAds;
    world().Step(3);
    EXPECT_FALSE(*ended) << "the flow waits for the client";

    consent->CompleteUpdate(c.updateError);
    world().Step(2);
    EXPECT_EQ(consent->loadAndShowCount, c.formShown ? 1 : 0);
    EXPECT_EQ(analytics->Logged("GDPR_show"), c.formShown) << "logged before the form is displayed";
    if (c.formShown) {
      EXPECT_FALSE(*ended);
      EXPECT_FALSE(analytics->Logged("GDPR_consent"));
      // The test plays the user's part here: a form closed without an error leaves the consent
      // obtained, while a form error leaves the status as it was.
      if (!c.formError) consent->consentStatus = ConsentStatus::Obtained;
      consent->CompleteForm(c.formError);
      world().Step(2);
    }
    EXPECT_TRUE(*ended);
    EXPECT_EQ(ConsentChoiceLogged(), c.consentLogged);
    const FakeAnalyticsClient::Event* error = analytics->Last("GDPR_error");
    EXPECT_EQ(error != nullptr ? error->Text("error_reason") : "", c.errorLogged);
    // An empty errorLogged stands for no error, so the log line is expected exactly when the text
    // is not empty.
    EXPECT_EQ(world().Logged(engine::LogType::Error, "Form error. Code: "), *c.errorLogged != '\0');
    // The opening bracket marks "(none)"; the other expected texts are "yes", "no" and "null", so
    // looking at the first character is enough.
    EXPECT_EQ(analytics->Count("GDPR_consent"), *c.consentLogged == '(' ? 0 : 1);
  }
}

TEST_F(ConsentFlowTest, CompletionsFromTheClientsThreadAreHandledOnTheMainThread) {
  std::shared_ptr<bool> ended = StartReleaseFlow();
  SetStatus(PrivacyOptionsRequirementStatus::Required, ConsentStatus::Required);
  plugin->canShowAds = true;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> formShownOn;
  std::vector<std::thread::id> closedOn;
  UMPManager::OnFormShown().AddListener([&] { formShownOn.push_back(std::this_thread::get_id()); });
  UMPManager::OnFormClosed().AddListener([&](const UMPManager::CallbackData&) { closedOn.push_back(std::this_thread::get_id()); });

  // Joined at once, so the answer has been fully delivered from the other thread before the next
  // check. Anything seen before the step would have run on that thread.
  std::thread([this] { consent->CompleteUpdate(); }).join();
  EXPECT_EQ(consent->loadAndShowCount, 0) << "nothing ran on the client's thread";
  EXPECT_TRUE(formShownOn.empty());
  world().Step();
  EXPECT_EQ(consent->loadAndShowCount, 1);
  ASSERT_EQ(formShownOn.size(), 1u);
  EXPECT_EQ(formShownOn[0], mainThread);

  std::thread([this] { consent->CompleteForm(); }).join();
  EXPECT_TRUE(closedOn.empty());
  EXPECT_FALSE(analytics->Logged("GDPR_consent"));
  world().Step();
  ASSERT_EQ(closedOn.size(), 1u);
  EXPECT_EQ(closedOn[0], mainThread);
  EXPECT_EQ(ConsentChoiceLogged(), "yes");
  // The choice is logged when the form closes; the coroutine is given two more frames to notice
  // that and finish.
  world().Step(2);
  EXPECT_TRUE(*ended);

  // An error answered on the client's thread reaches the log and analytics from the main thread.
  UMPManager::InitConsentRequest({});
  std::thread([this] { consent->CompleteUpdate(FormError{2, "offline"}); }).join();
  EXPECT_FALSE(analytics->Logged("GDPR_error"));
  EXPECT_FALSE(world().Logged(engine::LogType::Error, "Form error"));
  world().Step();
  EXPECT_TRUE(analytics->Logged("GDPR_error"));
  EXPECT_TRUE(world().Logged(engine::LogType::Error, "Form error. Code: 2, message: offline"));
}

TEST_F(ConsentFlowTest, RunningTheFlowAgainLogsEachOutcomeOnce) {
  // The status is left at Required after the first form, so the second run shows one too.
  SetStatus(PrivacyOptionsRequirementStatus::Required, ConsentStatus::Required);
  plugin->canShowAds = false;
  // Both runs share one world and its manager. A listener left over from the first run would log
  // the second outcome twice, giving a count of 3 where 2 is expected.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    std::shared_ptr<bool> ended = StartReleaseFlow();
    consent->CompleteUpdate();
    world().Step();
    consent->CompleteForm();
    world().Step(2);
    EXPECT_TRUE(*ended);
    EXPECT_EQ(analytics->Count("GDPR_show"), run);
    EXPECT_EQ(analytics->Count("GDPR_consent"), run);
  }
}

TEST_F(ConsentFlowTest, AReleaseBuildNeitherWaitsForTheServerNorSendsDebugSettings) {
  // Devices are saved on purpose: the empty list below then shows that a release build ignores
  // them, not that there were none.
  engine::PlayerPrefs::SetString(UMPDebugger::DEVICE_ID_FOR_DEBUG_PP, "device-a,device-b");
  StartReleaseFlow();
  ASSERT_EQ(consent->updates.size(), 1u) << "asked at once";
  EXPECT_FALSE(consent->updates[0].tagForUnderAgeOfConsent);
  EXPECT_EQ(consent->updates[0].debugGeography, DebugGeography::Disabled);
  EXPECT_TRUE(consent->updates[0].testDeviceIds.empty());
}

TEST_F(ConsentFlowTest, ADebugBuildWaitsAtMostAThousandPollsForTheServerThenUsesTheSavedTestDevices) {
  // The spaces and the blank middle entry must disappear, leaving device-a and device-b.
  engine::PlayerPrefs::SetString(UMPDebugger::DEVICE_ID_FOR_DEBUG_PP, " device-a, ,device-b ");
  auto ended = std::make_shared<bool>(false);
  engine::StartTask(RunFlow(ended));
  // Each poll of 0.01 s takes one frame of 1/60 s.
  world().Step(UmpHandler::kRemoteConfigWaits - 5);
  EXPECT_TRUE(consent->updates.empty()) << "still waiting for the remote configuration";
  // The step above stops 5 frames short of the limit, and these 10 go 5 past it. No remote
  // configuration helper is created here, so the wait can end only by running out.
  world().Step(10);
  ASSERT_EQ(consent->updates.size(), 1u);
  EXPECT_EQ(consent->updates[0].debugGeography, DebugGeography::EEA);
  EXPECT_EQ(consent->updates[0].testDeviceIds, (std::vector<std::string>{"device-a", "device-b"}));
}

TEST_F(ConsentFlowTest, ADebugBuildWithNoSavedDevicesSendsNoDebugSettings) {
  auto ended = std::make_shared<bool>(false);
  engine::StartTask(RunFlow(ended));
  world().Step(UmpHandler::kRemoteConfigWaits + 5);
  ASSERT_EQ(consent->updates.size(), 1u);
  // The EEA setting goes with the test devices; without a saved list the geography stays Disabled,
  // even in a debug build.
  EXPECT_EQ(consent->updates[0].debugGeography, DebugGeography::Disabled);
  EXPECT_TRUE(consent->updates[0].testDeviceIds.empty());
}

TEST_F(ConsentFlowTest, TheSavedDeviceListIsTrimmedAndSplitAtCommas) {
  struct Case {
    const char* saved;
    std::vector<std::string> ids;
  };
  // " one , two ," splits into " one ", " two " and an empty piece; trimming gives "one" and
  // "two", and the empty piece is dropped. ",," holds only empty pieces and gives an empty list.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one,two", {"one", "two"}},
      {" one , two ,", {"one", "two"}},
      {",,", {}},
  };
  for (const Case& c : cases) {
    UMPDebugger::SetSavedDeviceIdDebug(c.saved);
    EXPECT_EQ(UMPDebugger::GetSavedDeviceIdDebugList(), c.ids) << '"' << c.saved << '"';
  }
  // A key that was never saved must read the same as an empty text.
  engine::PlayerPrefs::DeleteKey(UMPDebugger::DEVICE_ID_FOR_DEBUG_PP);
  EXPECT_TRUE(UMPDebugger::GetSavedDeviceIdDebugList().empty());
}

TEST_F(ConsentFlowTest, ADebugBuildSavesTheServersTestDevicesAndSendsThemWithTheEeaGeography) {
  FakeRemoteConfigClient* remote = RemoteConfigClient::Fake();
  ASSERT_NE(remote, nullptr);
  // Put in place before the helper exists, so that its fetch finds the value.
  remote->values["device_id_debug"] = "server-device-1,server-device-2";
  engine::GameObject::Create("FirebaseRemoteConfigHelper")->AddComponent<FirebaseRemoteConfigHelper>();
  auto ended = std::make_shared<bool>(false);
  engine::StartTask(RunFlow(ended));
  // Nothing has been answered yet, so these frames show the flow waiting and not merely being slow
  // to start.
  world().Step(5);
  EXPECT_TRUE(consent->updates.empty()) << "waiting for the remote configuration";
  FetchRemoteConfiguration(*remote);
  ASSERT_TRUE(FirebaseRemoteConfigHelper::HasInitialized(false));
  world().Step(2);
  // The server's text is saved whole, and the request then carries it split at the comma.
  EXPECT_EQ(UMPDebugger::GetSavedDeviceIdDebug(), "server-device-1,server-device-2");
  ASSERT_EQ(consent->updates.size(), 1u) << "asked as soon as the fetch succeeded";
  EXPECT_EQ(consent->updates[0].debugGeography, DebugGeography::EEA);
  EXPECT_EQ(consent->updates[0].testDeviceIds, (std::vector<std::string>{"server-device-1", "server-device-2"}));
}

TEST_F(ConsentFlowTest, AnEmptyServerListKeepsTheSavedTestDevices) {
  // This test gives the fake no device_id_debug value, so the fetch succeeds without bringing a
  // device list.
  FakeRemoteConfigClient* remote = RemoteConfigClient::Fake();
  engine::PlayerPrefs::SetString(UMPDebugger::DEVICE_ID_FOR_DEBUG_PP, "saved-device");
  engine::GameObject::Create("FirebaseRemoteConfigHelper")->AddComponent<FirebaseRemoteConfigHelper>();
  auto ended = std::make_shared<bool>(false);
  engine::StartTask(RunFlow(ended));
  FetchRemoteConfiguration(*remote);
  world().Step(2);
  ASSERT_EQ(consent->updates.size(), 1u);
  EXPECT_EQ(consent->updates[0].testDeviceIds, (std::vector<std::string>{"saved-device"}));
}

TEST(ConsentFlowLocalTest, TheFlowRunsAgainstTheDesktopStandInAndKeepsTheChoice) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pellimore-consent-flow-local";
  // The folder has a fixed name, so anything left by an earlier run is cleared first.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The stream is a temporary and closes with this statement, so the file is complete before the
  // world reads it. The delays are zero to keep the wait short.
  std::ofstream(folder / "consent.json") << R"({"region": "EEA", "formAnswer": "decline",
      "updateSeconds": 0, "loadSeconds": 0, "formSeconds": 0, "plugin": {"isGDPR": true}})";
  TestWorld::Options options;
  options.localServices = true;
  options.servicesPath = folder;
  {
    TestWorld world(options);
    engine::Debug::SetDebugBuild(false);
    auto ended = std::make_shared<bool>(false);
    engine::StartTask(RunFlow(ended));
    // The stand-in answers on its own thread; the flow hears it in a later frame.
    for (int frame = 0; frame < 600 && !*ended; ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      world.Step();
    }
    EXPECT_TRUE(*ended);
    // Obtained means that the user has answered, not agreed: the form is declined here, so the log
    // line below reports that ads cannot be shown.
    EXPECT_EQ(ConsentClient::Current().GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_FALSE(UMPManager::RequiredToShowForm());
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "GDPR true, can show ads false"));

    world.Restart();
    // Set again so that the second start also takes the release path and asks without waiting for
    // the remote configuration.
    engine::Debug::SetDebugBuild(false);
    auto again = std::make_shared<bool>(false);
    engine::StartTask(RunFlow(again));
    for (int frame = 0; frame < 600 && !*again; ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      world.Step();
    }
    EXPECT_TRUE(*again);
    EXPECT_EQ(ConsentClient::Current().GetConsentStatus(), ConsentStatus::Obtained) << "no form on the next start";
  }
  // This test has no fixture to restore the flag. Its checks are all EXPECT, so this line is
  // reached even when one of them fails.
  engine::Debug::SetDebugBuild(true);
  std::filesystem::remove_all(folder);
}
