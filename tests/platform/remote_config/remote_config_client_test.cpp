#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "platform/installations_client.h"
#include "platform/remote_config_client.h"
#include "tests/support/package_services.h"
#include "tests/support/test_world.h"

namespace {

// One text with the result of all three conversions. Text that doesn't convert is expected to give
// false or zero, not an error.
struct ConversionCase {
  std::string text;
  bool asBool;
  int64_t asLong;
  double asDouble;
};

TEST(RemoteConfigValueTest, ConvertsTextTheWayTheClientDoes) {
  // As a bool, true, 1, yes and on count, and TRUE shows that case is ignored; 18 is not true. As
  // an integer or double the whole text must be a number, so spaces, units and a decimal comma
  // give 0. The two differ for 2.5 and 1e3, which are 0 as integers but 2.5 and 1000 as doubles.
  // 9223372036854775808 is 2 to the 63rd, one more than int64_t can hold, so the integer is 0
  // while the double represents it exactly.
  const std::vector<ConversionCase> cases = {
      {"true", true, 0, 0.0},    {"TRUE", true, 0, 0.0},     {"1", true, 1, 1.0},         {"yes", true, 0, 0.0},
      {"on", true, 0, 0.0},      {"false", false, 0, 0.0},   {"0", false, 0, 0.0},        {"", false, 0, 0.0},
      {"18", false, 18, 18.0},   {"-42", false, -42, -42.0}, {"2.5", false, 0, 2.5},      {"1e3", false, 0, 1000.0},
      {" 18", false, 0, 0.0},    {"18 ", false, 0, 0.0},     {"18px", false, 0, 0.0},     {"1,5", false, 0, 0.0},
      {"9223372036854775808", false, 0, 9223372036854775808.0}, {"[]", false, 0, 0.0},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    RemoteConfigValue value{c.text, RemoteConfigValue::Source::Remote};
    EXPECT_EQ(value.AsBool(), c.asBool);
    EXPECT_EQ(value.AsLong(), c.asLong);
    EXPECT_DOUBLE_EQ(value.AsDouble(), c.asDouble);
    EXPECT_EQ(value.AsString(), c.text);
  }
}

TEST(FakeRemoteConfigClientTest, AnswersRequestsOldestFirstWhenTold) {
  TestWorld world;
  FakeRemoteConfigClient* fake = RemoteConfigClient::Fake();
  ASSERT_NE(fake, nullptr);
  std::vector<std::string> heard;
  fake->FetchAsync(0, [&](TaskResult r) { heard.push_back(r.completed() ? "first ok" : "first failed"); });
  fake->FetchAsync(60, [&](TaskResult r) { heard.push_back(r.completed() ? "second ok" : "second failed"); });
  // The fake only stores the callbacks, so nothing is heard until CompleteFetch is called.
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(fake->fetchCount, 2);
  EXPECT_EQ(fake->cacheExpiries, (std::vector<int64_t>{0, 60}));

  // The fault goes to the request with expiry 0 because it was made first. After the second answer
  // nobody is waiting, so the third call returns false, as does CompleteActivate, which never had
  // a request.
  EXPECT_TRUE(fake->CompleteFetch(TaskResult::Fault(1, "offline")));
  EXPECT_TRUE(fake->CompleteFetch(TaskResult::Success()));
  EXPECT_FALSE(fake->CompleteFetch(TaskResult::Success()));
  EXPECT_EQ(heard, (std::vector<std::string>{"first failed", "second ok"}));
  EXPECT_FALSE(fake->CompleteActivate(TaskResult::Success()));

  fake->values["theme_ui"] = "christmas";
  fake->SetDefaultsAsync({{"only_default", "7"}});
  EXPECT_EQ(fake->GetValue("theme_ui").source, RemoteConfigValue::Source::Remote);
  EXPECT_EQ(fake->GetValue("only_default").source, RemoteConfigValue::Source::Default);
  const RemoteConfigValue missing = fake->GetValue("missing");
  EXPECT_EQ(missing.source, RemoteConfigValue::Source::Static);
  EXPECT_EQ(missing.text, "");
  // The server value and the default make two; having asked for the missing key doesn't add an
  // entry for it.
  EXPECT_EQ(fake->AllValues().size(), 2u);
}

// An answer written on the stand-in's worker and read by the test.
class Answer {
 public:
  void Set(TaskResult result) {
    std::lock_guard lock(m_mutex);
    m_result = std::move(result);
  }
  // Returns a copy made under the lock, so the caller never touches the shared value. It is empty
  // until the worker has answered.
  std::optional<TaskResult> Get() {
    std::lock_guard lock(m_mutex);
    return m_result;
  }

 private:
  std::mutex m_mutex;
  std::optional<TaskResult> m_result;
};

// The local stand-in over a services folder of the test's own.
class LocalRemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random number in the folder name keeps runs apart, so they don't read each other's
    // settings.
    std::random_device device;
    m_folder = std::filesystem::temp_directory_path() / ("pellimore-remote-config-" + std::to_string(device()));
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override {
    // The world goes before its folder, and a failed delete is ignored because it says nothing
    // about the client under test.
    m_world.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  // Replaces the whole file. Call it before StartWorld, since the tests rely on the settings being
  // there when the world starts.
  void WriteSettings(const std::string& text) { std::ofstream(m_folder / "remote_config.json", std::ios::binary) << text; }

  TestWorld& StartWorld() {
    TestWorld::Options options;
    options.localServices = true;
    options.servicesPath = m_folder;
    // Without this the assignment below would build the second world while the first still lived.
    // It matters in the failure test, which starts a world for each case.
    m_world.reset();
    m_world = std::make_unique<TestWorld>(options);
    return *m_world;
  }

  LocalRemoteConfigClient& Client() {
    auto* local = dynamic_cast<LocalRemoteConfigClient*>(&RemoteConfigClient::Current());
    EXPECT_NE(local, nullptr);
    return *local;
  }

  // Fetches and, when that worked, activates; steps the world until the worker answers.
  std::pair<TaskResult, std::optional<TaskResult>> FetchAndActivate(LocalRemoteConfigClient& client) {
    auto fetched = std::make_shared<Answer>();
    client.FetchAsync(0, [fetched](TaskResult r) { fetched->Set(std::move(r)); });
    StepUntil(*m_world, [&] { return fetched->Get().has_value(); });
    std::optional<TaskResult> fetch = fetched->Get();
    EXPECT_TRUE(fetch.has_value());
    if (!fetch || !fetch->completed()) return {fetch.value_or(TaskResult::Cancel()), std::nullopt};
    auto activated = std::make_shared<Answer>();
    client.ActivateAsync([activated](TaskResult r) { activated->Set(std::move(r)); });
    StepUntil(*m_world, [&] { return activated->Get().has_value(); });
    return {*fetch, activated->Get()};
  }

  // Returns the log as raw text, so the searches in the tests depend on the record being written
  // without spaces around its colons.
  std::string Record() {
    std::ifstream in(m_world->dataPath() / "services" / "remote_config.jsonl");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path m_folder;
  std::unique_ptr<TestWorld> m_world;
};

TEST_F(LocalRemoteConfigTest, GoodSettingsServeTheServerValuesAfterActivation) {
  WriteSettings(R"({"fetchLatencySeconds": 0, "activateLatencySeconds": 0,
                    "values": {"theme_ui": "christmas", "time_between_inter_ad": 30, "require_internet": true}})");
  StartWorld();
  LocalRemoteConfigClient& client = Client();
  // Before any fetch the key is unknown to the client, even though the settings file already holds
  // it.
  EXPECT_EQ(client.GetValue("theme_ui").source, RemoteConfigValue::Source::Static);

  auto [fetch, activate] = FetchAndActivate(client);
  EXPECT_TRUE(fetch.completed());
  ASSERT_TRUE(activate.has_value());
  EXPECT_TRUE(activate->completed());

  EXPECT_EQ(client.GetValue("theme_ui").AsString(), "christmas");
  EXPECT_EQ(client.GetValue("theme_ui").source, RemoteConfigValue::Source::Remote);
  // The settings hold a JSON number and a JSON boolean, which are served as text and converted on
  // reading.
  EXPECT_EQ(client.GetValue("time_between_inter_ad").AsLong(), 30);
  EXPECT_TRUE(client.GetValue("require_internet").AsBool());
  EXPECT_EQ(client.GetValue("not_on_server").source, RemoteConfigValue::Source::Static);
  EXPECT_EQ(client.AllValues().size(), 3u);

  const std::string record = Record();
  EXPECT_NE(record.find(R"("request":"fetch")"), std::string::npos) << record;
  EXPECT_NE(record.find(R"("outcome":"fetched")"), std::string::npos) << record;
  EXPECT_NE(record.find(R"("request":"activate")"), std::string::npos) << record;
}

TEST_F(LocalRemoteConfigTest, FailuresAnswerAsTheRealServiceWould) {
  struct Case {
    std::string name;
    std::optional<std::string> settings;  // nullopt: no file
    bool online;
    int code;
    std::string message;
  };
  // A settings file that can't be parsed behaves like a server out of reach: that case is online
  // and still gets the offline code and message. The server error case is online too, so its 8001
  // can come only from the settings, and the last case shows that the offline answer can be
  // replaced.
  const std::vector<Case> cases = {
      {"offline", R"({"fetchLatencySeconds": 0})", false, 1, "Fetch failed: the network is unreachable."},
      {"bad file", "{ not json", true, 1, "Fetch failed: the network is unreachable."},
      {"server error", R"({"fetchLatencySeconds": 0, "fetchFails": true, "errorCode": 8001, "errorMessage": "quota"})", true,
       8001, "quota"},
      {"offline with custom error", R"({"fetchLatencySeconds": 0, "offlineErrorCode": 3, "offlineErrorMessage": "no route"})",
       false, 3, "no route"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's file, so a case without settings of its own would start with
    // none.
    std::filesystem::remove(m_folder / "remote_config.json");
    if (c.settings) WriteSettings(*c.settings);
    TestWorld& world = StartWorld();
    engine::Application::SetInternetReachability(c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                          : engine::NetworkReachability::NotReachable);
    LocalRemoteConfigClient& client = Client();
    if (c.name == "bad file") {
      EXPECT_TRUE(world.Logged(engine::LogType::Error, "remote_config.json"));
    }
    auto [fetch, activate] = FetchAndActivate(client);
    EXPECT_EQ(fetch.state, TaskResult::State::Faulted);
    ASSERT_TRUE(fetch.error.has_value());
    EXPECT_TRUE(fetch.error->remoteConfigError);
    EXPECT_EQ(fetch.error->code, c.code);
    EXPECT_EQ(fetch.error->message, c.message);
    // A failed fetch ends the sequence, so activation has no answer, and the key below still has
    // no value from anywhere.
    EXPECT_FALSE(activate.has_value());
    EXPECT_EQ(client.GetValue("enable_gdpr").source, RemoteConfigValue::Source::Static);
  }
}

TEST_F(LocalRemoteConfigTest, AFailedFetchKeepsTheActivatedValues) {
  WriteSettings(R"({"fetchLatencySeconds": 0, "activateLatencySeconds": 0, "values": {"theme_ui": "christmas"}})");
  StartWorld();
  LocalRemoteConfigClient& client = Client();
  // The first round only puts a value in place; the last check would fail if it hadn't worked.
  FetchAndActivate(client);
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  // The second fetch fails because the network is now off, and FetchAndActivate then skips
  // activation. The value from the first round must survive that.
  auto [fetch, activate] = FetchAndActivate(client);
  EXPECT_FALSE(fetch.completed());
  EXPECT_EQ(client.GetValue("theme_ui").AsString(), "christmas");
}

TEST_F(LocalRemoteConfigTest, TheDefaultSettingsDefineEveryRemoteKey) {
  // Tests the settings file that ships in the baked package, not one written here, so a change to
  // a value there needs the same change in the table below.
  const std::filesystem::path settings = TestWorld::BakedPackage() / "Services" / "remote_config.json";
  ASSERT_TRUE(std::filesystem::exists(settings)) << settings;
  std::filesystem::copy_file(settings, m_folder / "remote_config.json");
  TestWorld& world = StartWorld();
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  LocalRemoteConfigClient& client = Client();
  auto [fetch, activate] = FetchAndActivate(client);
  ASSERT_TRUE(fetch.completed());
  EXPECT_FALSE(world.Logged(engine::LogType::Warning, "remote_config.json"));
  // The values are compared as text, the form in which the client keeps them: a list is [] and a
  // number is 18.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"enable_gdpr", "true"},           {"reward_ad_instant_timeout", "false"}, {"theme_ui", "default"},
      {"disable_cosmetic_item", "[]"},   {"using_halloween_loading", "false"},   {"time_between_inter_ad", "18"},
      {"enable_daily_reward", "1"},      {"dressroom_same_bg_showroom", "0"},    {"ab_test_dressup_tips", "0"},
      {"config_popup_dresstip", ""},     {"auto_collapsible_banner", "0"},       {"require_internet", "false"},
      {"device_id_debug", ""},
  };
  for (const auto& [key, text] : expected) {
    SCOPED_TRACE(key);
    const RemoteConfigValue value = client.GetValue(key);
    // The source is checked along with the text because a key missing from the file would answer
    // too, with empty text and the source Static.
    EXPECT_EQ(value.source, RemoteConfigValue::Source::Remote);
    EXPECT_EQ(value.text, text);
  }
  // The ads placement table's contents are checked by the ads configuration tests.
  EXPECT_EQ(client.GetValue("ads_placement_config_2").source, RemoteConfigValue::Source::Remote);
  EXPECT_FALSE(client.GetValue("ads_placement_config_2").text.empty());
}

TEST(InstallationsClientTest, LocalTokenIsStableUntilAForcedRefresh) {
  TestWorld::Options options;
  options.localServices = true;
  TestWorld world(options);
  auto* local = dynamic_cast<LocalInstallationsClient*>(&InstallationsClient::Current());
  ASSERT_NE(local, nullptr);
  auto tokens = std::make_shared<std::vector<std::string>>();
  auto mutex = std::make_shared<std::mutex>();
  auto keep = [=](InstallationTokenResult r) {
    std::lock_guard lock(*mutex);
    tokens->push_back(r.state == TaskResult::State::Completed ? r.token : "");
  };
  local->GetTokenAsync(false, keep);
  local->GetTokenAsync(false, keep);
  local->GetTokenAsync(true, keep);
  world.StepSeconds(0.1);
  std::lock_guard lock(*mutex);
  ASSERT_EQ(tokens->size(), 3u);
  EXPECT_FALSE((*tokens)[0].empty());
  EXPECT_EQ((*tokens)[0], (*tokens)[1]);
  EXPECT_NE((*tokens)[0], (*tokens)[2]);
}

TEST(InstallationsClientTest, FakeAnswersWhenTold) {
  TestWorld world;
  FakeInstallationsClient* fake = InstallationsClient::Fake();
  ASSERT_NE(fake, nullptr);
  std::vector<std::string> heard;
  fake->GetTokenAsync(false, [&](InstallationTokenResult r) { heard.push_back(r.token); });
  EXPECT_EQ(fake->pending(), 1);
  EXPECT_TRUE(fake->CompleteToken({TaskResult::State::Completed, "abc"}));
  // The only request has been answered, so there is nobody to take this result and the call
  // returns false.
  EXPECT_FALSE(fake->CompleteToken({}));
  EXPECT_EQ(heard, (std::vector<std::string>{"abc"}));
  // The fake keeps the forced-refresh flag of the request, which lets a test see whether a caller
  // asked for a new token.
  EXPECT_EQ(fake->requests, (std::vector<bool>{false}));
}

}  // namespace
