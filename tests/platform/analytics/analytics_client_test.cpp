#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <atomic>
#include <unistd.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics_client.h"
#include "platform/push_messaging.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// world can read it.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that can't be opened gives an empty list, which the callers' size checks catch. A line
// that isn't valid JSON throws and fails the test.
std::vector<nlohmann::json> JsonLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Used where the number matters, such as exactly one error naming the file or none at all.
int CountLogs(const TestWorld& world, engine::LogType type, const std::string& part) {
  int count = 0;
  for (const TestWorld::LogEntry& entry : world.logs())
    if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
  return count;
}

// A world whose analytics client is the local stand-in over a services folder of its own.
class LocalAnalyticsTest : public ::testing::Test {
 protected:
  // A null pointer means no settings file. The process id and test name in the folder keep
  // parallel runs apart, and clearing it first lets one test call this repeatedly. It returns void
  // because ASSERT_NE needs that.
  void StartWorld(const std::string* settings) {
    servicesFolder = fs::temp_directory_path() / ("pellimore_analytics_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(servicesFolder);
    fs::create_directories(servicesFolder);
    if (settings != nullptr) WriteText(servicesFolder / "analytics.json", *settings);
    TestWorld::Options options;
    options.localServices = true;
    options.servicesPath = servicesFolder;
    world = std::make_unique<TestWorld>(options);
    // Belongs to the world just built, so it is looked up again on each start and must not be used
    // once that world is reset.
    client = dynamic_cast<LocalAnalyticsClient*>(&AnalyticsClient::Current());
    ASSERT_NE(client, nullptr);
  }
  void TearDown() override {
    // The world goes first because it was started on the folder deleted next.
    world.reset();
    fs::remove_all(servicesFolder);
  }

  // Asks the dependency check and steps the world's clock until the stand-in's thread has
  // answered it.
  int CheckDependencies() {
    std::atomic<int> answer{-100};
    client->CheckAndFixDependenciesAsync([&answer](int status) { answer = status; });
    world->StepSeconds(client->checkSeconds() + 0.1);
    return answer.load();
  }

  fs::path servicesFolder;
  std::unique_ptr<TestWorld> world;
  LocalAnalyticsClient* client = nullptr;
};

TEST_F(LocalAnalyticsTest, AGoodFileSetsTheAnswerAndItComesFromTheWorkerThread) {
  const std::string settings = R"({"dependencyStatus": 0, "checkSeconds": 0.01})";
  StartWorld(&settings);
  EXPECT_EQ(client->dependencyStatus(), 0);
  EXPECT_DOUBLE_EQ(client->checkSeconds(), 0.01);
  std::atomic<bool> onWorker{false};
  const std::thread::id testThread = std::this_thread::get_id();
  client->CheckAndFixDependenciesAsync([&](int) { onWorker = std::this_thread::get_id() != testThread; });
  world->realClock().Advance(0.005);
  EXPECT_FALSE(onWorker) << "not before its time has come";
  world->realClock().Advance(0.005);
  EXPECT_TRUE(onWorker);
  EXPECT_EQ(CheckDependencies(), 0);
}

TEST_F(LocalAnalyticsTest, AnUnusableStatusInTheFileIsAnswered) {
  // A status other than 0 is passed through unchanged, and 0 seconds removes the 0.3 second
  // default delay.
  const std::string settings = R"({"dependencyStatus": 3, "checkSeconds": 0})";
  StartWorld(&settings);
  EXPECT_EQ(CheckDependencies(), 3);
}

TEST_F(LocalAnalyticsTest, WithoutAFileTheClientIsUsableAfterTheDefaultDelay) {
  StartWorld(nullptr);
  EXPECT_EQ(client->dependencyStatus(), 0);
  EXPECT_DOUBLE_EQ(client->checkSeconds(), 0.3);
  EXPECT_EQ(CountLogs(*world, engine::LogType::Error, "analytics.json"), 0);
}

TEST_F(LocalAnalyticsTest, ABadFileLogsOneErrorNamingItAndAnswersUnusable) {
  // The first text is cut off and doesn't parse; the second is valid JSON but an array where an
  // object is needed. Both count as a bad file.
  for (const std::string& settings : {std::string("{\"dependencyStatus\": 0,"), std::string("[0]")}) {
    SCOPED_TRACE(settings);
    StartWorld(&settings);
    EXPECT_EQ(CountLogs(*world, engine::LogType::Error, "analytics.json"), 1);
    // Which status comes back is left open; it just can't be 0, the value a missing file gives.
    EXPECT_NE(CheckDependencies(), 0);
    // Ends this world before the next turn clears the folder under it.
    world.reset();
  }
}

TEST_F(LocalAnalyticsTest, AWrongTypedMemberWarnsAndKeepsItsDefault) {
  // One member of the wrong type is milder than a bad file: it draws a warning and status 0
  // stands, so the client remains usable.
  const std::string settings = R"({"dependencyStatus": "zero", "checkSeconds": 0})";
  StartWorld(&settings);
  EXPECT_EQ(client->dependencyStatus(), 0);
  EXPECT_TRUE(world->Logged(engine::LogType::Warning, "dependencyStatus"));
}

TEST_F(LocalAnalyticsTest, WritesWhatItWasAskedAsJsonLines) {
  StartWorld(nullptr);
  client->LogEvent("level_start", {AnalyticsParameter("level", 3), AnalyticsParameter("mode", "story"),
                                   AnalyticsParameter("score", 1.5)});
  // A screen view is recorded under a "screenView" key holding its parameters directly, unlike the
  // "event" and "parameters" pair of the event above.
  client->LogEvent(AnalyticsClient::kEventScreenView,
                   {AnalyticsParameter(AnalyticsClient::kParameterScreenName, "Home"),
                    AnalyticsParameter(AnalyticsClient::kParameterScreenClass, "Main")});
  client->SetUserProperty("country", "FR");
  client->CrashLog("opened the wardrobe");
  client->CrashSetCustomKey("user_id", "42");
  client->CrashRecordException("std::invalid_argument", "bad name");

  // There is no WaitIdle before this, so the calls above must have written their lines by the time
  // they return.
  const std::vector<nlohmann::json> analytics = JsonLines(client->analyticsRecordPath());
  ASSERT_EQ(analytics.size(), 3u);
  for (const nlohmann::json& line : analytics) EXPECT_TRUE(line.contains("time"));
  EXPECT_EQ(analytics[0]["event"], "level_start");
  EXPECT_EQ(analytics[0]["parameters"], (nlohmann::json{{"level", 3}, {"mode", "story"}, {"score", 1.5}}));
  EXPECT_EQ(analytics[1]["screenView"], (nlohmann::json{{"screen_name", "Home"}, {"screen_class", "Main"}}));
  EXPECT_EQ(analytics[2]["userProperty"], "country");
  EXPECT_EQ(analytics[2]["value"], "FR");

  // Crash calls go to a file of their own, so the indexes start again at 0 and follow the order of
  // those three calls.
  const std::vector<nlohmann::json> crashes = JsonLines(client->crashRecordPath());
  ASSERT_EQ(crashes.size(), 3u);
  EXPECT_EQ(crashes[0]["log"], "opened the wardrobe");
  EXPECT_EQ(crashes[1]["customKey"], "user_id");
  EXPECT_EQ(crashes[1]["value"], "42");
  EXPECT_EQ(crashes[2]["exception"], "std::invalid_argument");
  EXPECT_EQ(crashes[2]["message"], "bad name");
  EXPECT_EQ(client->analyticsRecordPath().parent_path(), world->dataPath() / "services");
}

TEST(FakeAnalyticsClientTest, ChecksWaitForTheTestsAnswerAndEventsAreKept) {
  TestWorld world;
  FakeAnalyticsClient* fake = AnalyticsClient::Fake();
  ASSERT_NE(fake, nullptr);
  std::vector<int> answers;
  fake->CheckAndFixDependenciesAsync([&](int status) { answers.push_back(status); });
  // Multiplying by 10 tells the two callbacks apart: status 1 gives 1 from the first and 10 from
  // the second, so {1, 10} proves the order too.
  fake->CheckAndFixDependenciesAsync([&](int status) { answers.push_back(status * 10); });
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(fake->pendingChecks(), 2);
  // Returns how many waiting checks it answered and empties the queue, so the next call returns 0.
  EXPECT_EQ(fake->AnswerDependencies(1), 2);
  EXPECT_EQ(answers, (std::vector<int>{1, 10}));
  EXPECT_EQ(fake->AnswerDependencies(0), 0) << "an answered check is not answered again";

  fake->LogEvent("tap", {AnalyticsParameter("where", "home")});
  fake->LogEvent("tap", {AnalyticsParameter("where", "shop"), AnalyticsParameter("count", 2)});
  ASSERT_TRUE(fake->Logged("tap"));
  EXPECT_FALSE(fake->Logged("tip"));
  EXPECT_EQ(fake->Count("tap"), 2);
  // Last gives the newer of the two taps, hence "shop" and not "home".
  EXPECT_EQ(fake->Last("tap")->Text("where"), "shop");
  EXPECT_EQ(fake->Last("tap")->Text("count"), "") << "not a text parameter";
  ASSERT_NE(fake->Last("tap")->Parameter("count"), nullptr);
  // Whole numbers are held as int64_t; std::get throws if the variant holds another type.
  EXPECT_EQ(std::get<int64_t>(fake->Last("tap")->Parameter("count")->value), 2);
  EXPECT_EQ(fake->Last("tip"), nullptr);
}

TEST(PushMessagingTest, TheFakeRaisesTokensAndMessagesToItsListeners) {
  TestWorld world;
  FakePushMessaging* fake = PushMessaging::Fake();
  ASSERT_NE(fake, nullptr);
  std::vector<std::string> heard;
  fake->OnTokenReceived([&](const std::string& token) { heard.push_back("token " + token); });
  fake->OnMessageReceived([&](const std::string& from) { heard.push_back("from " + from); });
  fake->RaiseToken("abc");
  fake->RaiseMessage("campaign");
  // Compared right after raising, so the fake must call its listeners before RaiseToken and
  // RaiseMessage return.
  EXPECT_EQ(heard, (std::vector<std::string>{"token abc", "from campaign"}));
}

TEST(PushMessagingTest, TheLocalStandInSaysItListens) {
  TestWorld::Options options;
  options.localServices = true;
  TestWorld world(options);
  ASSERT_EQ(PushMessaging::Fake(), nullptr);
  PushMessaging::Current().OnMessageReceived([](const std::string&) {});
  EXPECT_TRUE(world.Logged(engine::LogType::Log, "Push messages: listening"));
}

}  // namespace
