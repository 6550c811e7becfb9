#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "platform/review_client.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

// A world whose stand-ins read `settings` as review.json (none when empty).
TestWorld::Options LocalWorld(const fs::path& folder, const std::string& settings) {
  // The folder must exist before the file can be written, and FreshFolder only deletes it.
  fs::create_directories(folder);
  if (!settings.empty()) engine::File::WriteAllText(folder / "review.json", settings);
  TestWorld::Options options;
  options.localServices = true;
  options.servicesPath = folder;
  return options;
}

fs::path FreshFolder(const std::string& name) {
  // The hashed thread id keeps folders apart when the same name is used from different threads.
  const fs::path folder = fs::temp_directory_path() / ("pellimore_review_" + name + "_" +
                                                      std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())));
  fs::remove_all(folder);
  return folder;
}

// What the worker answered, read once it is idle.
struct Answers {
  // Held by the callbacks on the worker and by the test while it reads the fields below.
  std::mutex mutex;
  std::optional<ReviewInfo> info;
  std::string requestError;
  // Empty optional means that no answer has come; an empty string inside it means that the launch
  // succeeded.
  std::optional<std::string> launchError;
  // Needed beside info, which is empty both before an answer and after a refused request.
  bool requestAnswered = false;
  std::thread::id thread;
};

// One row of the table. Empty settings mean no file, and an empty error means that the call is
// expected to succeed.
struct LocalCase {
  const char* name;
  const char* settings;
  bool infoGiven;
  const char* requestError;
  const char* launchError;
};

class LocalReview : public ::testing::TestWithParam<LocalCase> {};

TEST_P(LocalReview, AnswersFromItsWorkerAsItsSettingsSay) {
  const LocalCase c = GetParam();
  TestWorld w(LocalWorld(FreshFolder(c.name), c.settings));
  auto* client = dynamic_cast<LocalReviewClient*>(&ReviewClient::Current());
  ASSERT_NE(client, nullptr);

  Answers answers;
  client->RequestReviewFlow([&answers](std::optional<ReviewInfo> info, std::string error) {
    std::lock_guard<std::mutex> lock(answers.mutex);
    answers.info = std::move(info);
    answers.requestError = std::move(error);
    answers.requestAnswered = true;
    answers.thread = std::this_thread::get_id();
  });
  w.StepSeconds(client->requestSeconds() + 0.1);
  {
    std::lock_guard<std::mutex> lock(answers.mutex);
    ASSERT_TRUE(answers.requestAnswered);
    EXPECT_NE(answers.thread, std::this_thread::get_id());
    EXPECT_EQ(answers.info.has_value(), c.infoGiven);
    EXPECT_EQ(answers.requestError, c.requestError);
  }

  client->LaunchReviewFlow(ReviewInfo{"card"}, [&answers](std::string error) {
    std::lock_guard<std::mutex> lock(answers.mutex);
    answers.launchError = std::move(error);
  });
  w.StepSeconds(client->launchSeconds() + 0.1);
  std::lock_guard<std::mutex> lock(answers.mutex);
  ASSERT_TRUE(answers.launchError.has_value());
  EXPECT_EQ(*answers.launchError, c.launchError);

  const std::optional<std::string> record =
      engine::File::ReadAllText(w.dataPath() / "services" / "review.jsonl");
  ASSERT_TRUE(record.has_value());
  EXPECT_NE(record->find("\"request\""), std::string::npos);
  EXPECT_NE(record->find("\"launch\":\"card\""), std::string::npos);
}

// The request and the launch fail independently: unreadable JSON refuses the request, yet the
// launch still succeeds. Rows that leave out requestSeconds run with the default delay. The last
// argument names each test after its row, and GoogleTest accepts no spaces in such names.
INSTANTIATE_TEST_SUITE_P(
    Settings, LocalReview,
    ::testing::Values(
        LocalCase{"NoFile", "", true, "", ""},
        LocalCase{"Available", R"({"available": true, "requestSeconds": 0.01, "launchSeconds": 0.01})", true, "", ""},
        LocalCase{"StoreMissing", R"({"available": false, "requestSeconds": 0, "launchSeconds": 0})", false, "PlayStoreNotFound", ""},
        LocalCase{"RequestFails", R"({"requestError": "ErrorRequestingFlow", "requestSeconds": 0, "launchSeconds": 0})", false,
                  "ErrorRequestingFlow", ""},
        LocalCase{"LaunchFails", R"({"launchError": "ErrorLaunchingFlow", "launchSeconds": 0.01})", true, "",
                  "ErrorLaunchingFlow"},
        LocalCase{"NotJson", "{ available: yes", false, "ErrorRequestingFlow", ""}),
    [](const ::testing::TestParamInfo<LocalCase>& info) { return std::string(info.param.name); });

TEST(LocalReviewSettings, ABadFileLogsOneErrorNamingIt) {
  TestWorld w(LocalWorld(FreshFolder("Bad"), "[1, 2"));
  // The returned client is not used; the call makes sure that there is one, with its settings
  // read, before the log is searched.
  ReviewClient::Current();
  int errors = 0;
  for (const TestWorld::LogEntry& entry : w.logs())
    if (entry.type == engine::LogType::Error && entry.message.find("review.json") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
}

TEST(LocalReviewSettings, WrongTypesKeepTheDefaults) {
  // Both members hold text where a boolean and a number are wanted, so available stays true and
  // requestSeconds stays 0.4.
  TestWorld w(LocalWorld(FreshFolder("Types"), R"({"available": "no", "requestSeconds": "soon"})"));
  auto* client = dynamic_cast<LocalReviewClient*>(&ReviewClient::Current());
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->available());
  EXPECT_DOUBLE_EQ(client->requestSeconds(), 0.4);
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "requestSeconds"));
}

TEST(FakeReview, AnswersWaitForTheTestOldestFirst) {
  TestWorld w;
  FakeReviewClient* fake = ReviewClient::Fake();
  ASSERT_NE(fake, nullptr);
  std::string order;
  fake->RequestReviewFlow([&order](std::optional<ReviewInfo> info, std::string error) {
    order += info ? "1:" + info->token + ";" : "1:" + error + ";";
  });
  fake->RequestReviewFlow([&order](std::optional<ReviewInfo> info, std::string error) {
    order += info ? "2:" + info->token + ";" : "2:" + error + ";";
  });
  EXPECT_EQ(order, "");
  EXPECT_EQ(fake->requestCount, 2);
  // Without an argument the answer is a success, so the first request gets the token
  // "fake-review". The second gets the error, and the third call returns false because no request
  // is left waiting.
  EXPECT_TRUE(fake->AnswerRequest());
  EXPECT_TRUE(fake->AnswerRequest("ErrorRequestingFlow"));
  EXPECT_FALSE(fake->AnswerRequest());
  EXPECT_EQ(order, "1:fake-review;2:ErrorRequestingFlow;");

  std::optional<std::string> launch;
  fake->LaunchReviewFlow(ReviewInfo{"x"}, [&launch](std::string error) { launch = error; });
  // The launch is recorded as soon as it is made, before it is answered.
  ASSERT_EQ(fake->launched.size(), 1u);
  EXPECT_EQ(fake->launched[0].token, "x");
  EXPECT_TRUE(fake->AnswerLaunch("ErrorLaunchingFlow"));
  EXPECT_EQ(launch, "ErrorLaunchingFlow");
}

}  // namespace
