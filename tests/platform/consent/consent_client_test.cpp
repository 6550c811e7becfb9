#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/consent_client.h"
#include "tests/support/odd_files.h"
#include "tests/support/package_services.h"
#include "tests/support/test_world.h"

namespace {

// The answers a local client gave, written by its worker thread.
struct Answers {
  // Guards both lists. Tests that index them directly do so after WaitIdle, when the worker has
  // nothing left to add.
  std::mutex mutex;
  // Gets an entry for successes too, as an empty optional, so its size is the number of answers.
  // Load completions add to both lists and the others just to this one, so equal indexes need not
  // belong to the same answer.
  std::vector<std::optional<FormError>> errors;
  std::vector<bool> loaded;

  // The callback captures this, so the Answers object has to stay in scope until the client is
  // idle.
  IConsentClient::Completion Completion() {
    return [this](std::optional<FormError> error) {
      std::lock_guard<std::mutex> lock(mutex);
      errors.push_back(std::move(error));
    };
  }
  IConsentClient::LoadCompletion LoadCompletion() {
    return [this](bool isLoaded, std::optional<FormError> error) {
      std::lock_guard<std::mutex> lock(mutex);
      loaded.push_back(isLoaded);
      errors.push_back(std::move(error));
    };
  }
  // Empty both for a success and for no answer yet. The helpers check Count as well to tell the
  // two apart.
  std::optional<FormError> Last() {
    std::lock_guard<std::mutex> lock(mutex);
    return errors.empty() ? std::nullopt : errors.back();
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return errors.size();
  }
};

class LocalConsentClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() /
               ("pellimore-consent-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override {
    m_world.reset();
    std::filesystem::remove_all(m_folder);
  }

  // Latencies are zero unless the settings say otherwise.
  void WriteSettings(const std::string& members) {
    // The members are pasted in after the three latencies, so "region": "other" gives
    // {"updateSeconds": 0, "loadSeconds": 0, "formSeconds": 0, "region": "other"}. The comma is
    // left out when there are no members, as a trailing one would break the JSON.
    std::ofstream(m_folder / "consent.json")
        << "{\"updateSeconds\": 0, \"loadSeconds\": 0, \"formSeconds\": 0" << (members.empty() ? "" : ", ") << members
        << "}";
  }
  // Writes the text as it stands, so a test can supply a file that doesn't parse.
  void WriteRaw(const std::string& text) { std::ofstream(m_folder / "consent.json") << text; }

  TestWorld& StartWorld() {
    TestWorld::Options options;
    options.localServices = true;
    options.servicesPath = m_folder;
    // The assignment builds the new world before it destroys an old one. Tests that start a second
    // world therefore reset m_world first, so that two don't exist at once.
    m_world = std::make_unique<TestWorld>(options);
    return *m_world;
  }

  // Looks the client up on each call and doesn't keep it, so it stays right after a restart or a
  // new world.
  LocalConsentClient& Client() {
    auto* local = dynamic_cast<LocalConsentClient*>(&ConsentClient::Current());
    EXPECT_NE(local, nullptr);
    return *local;
  }

  std::optional<FormError> Update(const ConsentRequest& request = {}) {
    Answers answers;
    Client().Update(request, answers.Completion());
    StepUntil(*m_world, [&] { return answers.Count() > 0; }, 5.0);
    EXPECT_EQ(answers.Count(), 1u);
    return answers.Last();
  }
  std::optional<FormError> LoadAndShow() {
    Answers answers;
    Client().LoadAndShowConsentFormIfRequired(answers.Completion());
    StepUntil(*m_world, [&] { return answers.Count() > 0; }, 5.0);
    EXPECT_EQ(answers.Count(), 1u);
    return answers.Last();
  }

  std::vector<std::string> RecordLines() {
    // The record lies under the world's data folder, not the settings folder, so the world must
    // still be running.
    std::ifstream in(m_world->dataPath() / "services" / "consent.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path m_folder;
  std::unique_ptr<TestWorld> m_world;
};

}  // namespace

TEST_F(LocalConsentClientTest, ThePlayersRegionAndFormAnswerDecideTheConsentState) {
  struct Case {
    const char* settings;
    ConsentStatus afterUpdate;
    PrivacyOptionsRequirementStatus privacy;
    ConsentStatus afterForm;
    bool canRequestAds;
    // Empty means that the plugin has no answer, which is different from false.
    std::optional<bool> canShowAds;
    std::optional<bool> isGdpr;
  };
  // Obtained means that a choice was made, not that it was yes: with "decline" the status goes
  // from Required to Obtained and ads may be requested, yet canShowAds is false. "dismissed" makes
  // no choice, so the status stays Required and requests stay barred. In the last row the plugin
  // members override what the region would give: null becomes an empty answer, and isGDPR is false
  // although the region is EEA.
  const Case cases[] = {
      {R"("region": "other")", ConsentStatus::NotRequired, PrivacyOptionsRequirementStatus::NotRequired,
       ConsentStatus::NotRequired, true, true, false},
      {R"("region": "EEA", "formAnswer": "consent")", ConsentStatus::Required, PrivacyOptionsRequirementStatus::Required,
       ConsentStatus::Obtained, true, true, true},
      {R"("region": "EEA", "formAnswer": "decline")", ConsentStatus::Required, PrivacyOptionsRequirementStatus::Required,
       ConsentStatus::Obtained, true, false, true},
      {R"("region": "EEA", "formAnswer": "dismissed")", ConsentStatus::Required,
       PrivacyOptionsRequirementStatus::Required, ConsentStatus::Required, false, false, true},
      {R"("region": "EEA", "plugin": {"canShowAds": null, "isGDPR": false})", ConsentStatus::Required,
       PrivacyOptionsRequirementStatus::Required, ConsentStatus::Obtained, true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteSettings(c.settings);
    StartWorld();
    EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Unknown) << "a new player";
    EXPECT_FALSE(Update().has_value());
    EXPECT_EQ(Client().GetConsentStatus(), c.afterUpdate);
    EXPECT_EQ(Client().GetPrivacyOptionsRequirementStatus(), c.privacy);
    // For the region "other" no form is needed, and the call still succeeds and leaves the status
    // alone.
    EXPECT_FALSE(LoadAndShow().has_value());
    EXPECT_EQ(Client().GetConsentStatus(), c.afterForm);
    EXPECT_EQ(Client().CanRequestAds(), c.canRequestAds);
    EXPECT_EQ(ConsentPlugin::Current().CanShowAds(), c.canShowAds);
    EXPECT_EQ(ConsentPlugin::Current().IsGdpr(), c.isGdpr);
    // Drops the saved choice, since the next row expects to begin at Unknown.
    Client().Reset();
    m_world.reset();
  }
}

TEST_F(LocalConsentClientTest, TheChoiceIsKeptAcrossStartsUntilReset) {
  WriteSettings(R"("region": "EEA", "formAnswer": "decline")");
  TestWorld& world = StartWorld();
  Update();
  LoadAndShow();
  ASSERT_EQ(Client().GetConsentStatus(), ConsentStatus::Obtained);

  // Restarts within the same TestWorld object, so the reference stays valid and the saved state is
  // still there to be read.
  world.Restart();
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Obtained) << "read back from the saved state";
  // The refusal itself survives as well, not just the fact that a choice was made.
  EXPECT_EQ(ConsentPlugin::Current().CanShowAds(), false);
  Update();
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Obtained) << "a choice once made needs no new form";
  EXPECT_EQ(LoadAndShow(), std::nullopt);

  Client().Reset();
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Unknown);
  // Reset has to delete the saved file too, otherwise the restart below would bring the old choice
  // back.
  EXPECT_FALSE(std::filesystem::exists(world.dataPath() / "services" / "consent_state.json"));
  world.Restart();
  Update();
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Required) << "after a reset the form is needed again";
}

TEST_F(LocalConsentClientTest, ADebugGeographyAppliesOnlyWithTestDevices) {
  WriteSettings(R"("region": "other")");
  StartWorld();
  ConsentRequest request;
  request.debugGeography = DebugGeography::EEA;
  Update(request);
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::NotRequired) << "no test device named";

  request.testDeviceIds = {"33BE2250B43518CCDA7DE426D04EE231"};
  Update(request);
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Required);
  EXPECT_EQ(ConsentPlugin::Current().IsGdpr(), true);
}

TEST_F(LocalConsentClientTest, ConfiguredErrorsAreAnsweredAsTheClientReportsThem) {
  WriteSettings(R"("updateError": {"code": 4, "message": "Timed out"}, "formError": {"code": 1, "message": "No form"})");
  StartWorld();
  const std::optional<FormError> update = Update();
  ASSERT_TRUE(update.has_value());
  EXPECT_EQ(update->ErrorCode, 4);
  EXPECT_EQ(update->Message, "Timed out");
  // A failed update teaches the client nothing about the player, so the status is still Unknown.
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Unknown);

  // The update error is taken out because the form error can't be reached without a successful
  // update: while the status is Unknown no form is required, and the call would succeed.
  WriteSettings(R"("formError": {"code": 1, "message": "No form"})");
  m_world.reset();
  StartWorld();
  EXPECT_FALSE(Update().has_value());
  const std::optional<FormError> form = LoadAndShow();
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->ErrorCode, 1);
  EXPECT_EQ(form->Message, "No form");
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Required) << "a failed form changes nothing";

  Answers answers;
  // Loading a form without showing it meets the same configured error, reported along with loaded
  // as false.
  Client().LoadConsentForm(answers.LoadCompletion());
  ASSERT_TRUE(Client().WaitIdle(5.0));
  ASSERT_EQ(answers.loaded.size(), 1u);
  EXPECT_FALSE(answers.loaded[0]);
  EXPECT_EQ(answers.Last()->ErrorCode, 1);
}

TEST_F(LocalConsentClientTest, ABadSettingsFileLogsOnceAndUpdatesFailAsOffline) {
  // Cut off after the region. That part must not be used: the status stays Unknown below.
  WriteRaw("{ \"region\": \"EEA\", ");
  TestWorld& world = StartWorld();
  const std::optional<FormError> error = Update();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->ErrorCode, 2) << "the client's internet error";
  // A second failing update is made on purpose, to show that the error count below stays at one.
  EXPECT_FALSE(Update() == std::nullopt);
  int errors = 0;
  for (const TestWorld::LogEntry& entry : world.logs())
    if (entry.type == engine::LogType::Error && entry.message.find("consent.json") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(LoadAndShow().has_value()) << "no form is required while nothing is known";
  EXPECT_FALSE(Client().CanRequestAds());
}

TEST_F(LocalConsentClientTest, WithoutASettingsFileThePlayerIsInTheEeaAndConsents) {
  TestWorld& world = StartWorld();
  EXPECT_FALSE(std::filesystem::exists(m_folder / "consent.json"));
  Answers answers;
  Client().Update({}, answers.Completion());
  ASSERT_TRUE(StepUntil(world, [&] { return answers.Count() == 1; }, 5.0));
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Required);
  Client().LoadAndShowConsentFormIfRequired(answers.Completion());
  ASSERT_TRUE(StepUntil(world, [&] { return answers.Count() == 2; }, 5.0));
  EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_FALSE(world.Logged(engine::LogType::Error, "consent"));
}

TEST_F(LocalConsentClientTest, ThePrivacyFormNeedsARegionThatAsksForConsent) {
  WriteSettings(R"("region": "other")");
  StartWorld();
  Update();
  Answers answers;
  // Both operations are started before the wait. They end with the same code 3, so the checks
  // below hold whichever is answered first, and loaded has a single entry because just one of them
  // is a load.
  Client().ShowPrivacyOptionsForm(answers.Completion());
  Client().LoadConsentForm(answers.LoadCompletion());
  ASSERT_TRUE(Client().WaitIdle(5.0));
  ASSERT_EQ(answers.Count(), 2u);
  EXPECT_EQ(answers.errors[0]->ErrorCode, 3);
  EXPECT_EQ(answers.errors[1]->ErrorCode, 3);
  EXPECT_FALSE(answers.loaded[0]);
}

TEST_F(LocalConsentClientTest, RequestsAndOutcomesAreRecordedForAPersonToRead) {
  WriteSettings(R"("region": "EEA", "formAnswer": "consent")");
  StartWorld();
  ConsentRequest request;
  request.debugGeography = DebugGeography::EEA;
  request.testDeviceIds = {"device-1"};
  Update(request);
  LoadAndShow();
  const std::vector<std::string> lines = RecordLines();
  ASSERT_EQ(lines.size(), 4u);
  // rfind with position 0 can match only at the start, so this checks that the line begins with
  // the time. The lines are compared as text, which fixes the order of members and the lack of
  // spaces as well.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("{\"time\":", 0), 0u) << line;
  EXPECT_NE(lines[0].find(R"("request":"update")"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(R"("debugGeography":"EEA","testDeviceIds":["device-1"])"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("consentStatus":"Required")"), std::string::npos) << lines[1];
  EXPECT_NE(lines[3].find(R"("answer":"consent","consentStatus":"Obtained")"), std::string::npos) << lines[3];
}

TEST(FakeConsentClientTest, CompletesEachKindOfOperationInOrderWhenTold) {
  TestWorld world;
  FakeConsentClient* fake = ConsentClient::Fake();
  ASSERT_NE(fake, nullptr);
  std::vector<std::string> heard;
  fake->Update({}, [&](std::optional<FormError> e) { heard.push_back(e ? "update:" + e->Message : "update"); });
  fake->LoadAndShowConsentFormIfRequired([&](std::optional<FormError>) { heard.push_back("form"); });
  fake->LoadConsentForm([&](bool loaded, std::optional<FormError>) { heard.push_back(loaded ? "loaded" : "not loaded"); });
  EXPECT_TRUE(heard.empty());
  // The form is completed first although the update was asked for first. The kinds wait
  // separately, so finishing one leaves the others pending.
  EXPECT_TRUE(fake->CompleteForm());
  EXPECT_TRUE(fake->CompleteUpdate(FormError{2, "offline"}));
  EXPECT_TRUE(fake->CompleteLoad(true));
  // The one update was completed above, so nothing is left to finish and the call returns false.
  EXPECT_FALSE(fake->CompleteUpdate());
  EXPECT_EQ(heard, (std::vector<std::string>{"form", "update:offline", "loaded"}));
  // The request stays listed after its completion, so a test can still inspect it.
  EXPECT_EQ(fake->updates.size(), 1u);
  EXPECT_NE(ConsentPlugin::Fake(), nullptr);
}

TEST_F(LocalConsentClientTest, SomethingElseWhereTheStateIsKeptIsOneErrorAndAStateInMemory) {
  for (InTheWay what : {InTheWay::Folder, InTheWay::Fifo, InTheWay::Unreadable}) {
    SCOPED_TRACE(Name(what));
    WriteSettings(R"("region": "EEA", "formAnswer": "consent")");
    TestWorld& world = StartWorld();
    const std::filesystem::path state = world.dataPath() / "services" / "consent_state.json";
    Place(what, state);
    EXPECT_FALSE(Update().has_value());
    EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Required) << "a fresh player";
    EXPECT_FALSE(LoadAndShow().has_value());
    EXPECT_EQ(Client().GetConsentStatus(), ConsentStatus::Obtained) << "kept for the run";
    Client().Reset();
    int errors = 0;
    for (const TestWorld::LogEntry& entry : world.logs())
      errors += entry.type == engine::LogType::Error && entry.message.find("consent_state.json") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(StillThere(what, state)) << "nothing is written over it, nor removed";
    m_world.reset();
    std::filesystem::remove_all(state);
  }
}
