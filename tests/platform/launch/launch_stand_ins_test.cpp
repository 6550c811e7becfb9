#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/date_time.h"
#include "platform/attribution_client.h"
#include "platform/local_notifications.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the text is flushed and the file closed when the statement ends,
// and a world started on the next line can read all of it. An existing file is replaced, not
// appended to.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Reads one JSON document per line. A missing file yields an empty list, so callers check the size
// before indexing; a blank or broken line makes parse throw, which fails the test.
std::vector<nlohmann::json> JsonLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// A world whose services are the local stand-ins over a settings folder of the test's own.
class LaunchStandIns : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart and the test name keeps the fixture's tests apart
    // within one run.
    servicesFolder = fs::temp_directory_path() / ("pellimore_launch_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended early may have left a folder behind under a reused process id, and its
    // settings would otherwise leak into this test.
    fs::remove_all(servicesFolder);
    fs::create_directories(servicesFolder);
  }
  void TearDown() override {
    // The world was given this folder as its services path, so it has to be gone before the folder
    // is deleted.
    world.reset();
    fs::remove_all(servicesFolder);
  }
  void Settings(const std::string& file, const std::string& text) { WriteText(servicesFolder / file, text); }
  // Takes the settings as they are on disk now, so Settings must be called first. The clock starts
  // at 07:00 on 14 March 2026, and the fire times in the tests are chosen around it: 08:00 that
  // day is an hour ahead, 06:00 is already past.
  void StartWorld() {
    TestWorld::Options options;
    options.localServices = true;
    options.servicesPath = servicesFolder;
    options.localNow = engine::DateTime(2026, 3, 14, 7, 0, 0);
    world = std::make_unique<TestWorld>(options);
  }
  LocalAttributionClient& attribution() {
    auto* local = dynamic_cast<LocalAttributionClient*>(&AttributionClient::Current());
    EXPECT_NE(local, nullptr);
    return *local;
  }
  LocalNotificationsStandIn& notifications() {
    auto* local = dynamic_cast<LocalNotificationsStandIn*>(&LocalNotifications::Current());
    EXPECT_NE(local, nullptr);
    return *local;
  }
  // Leaves repeatInterval unset, which makes a notification that fires once; a test that wants
  // repeats sets the interval on the result.
  static LocalNotification Morning(const std::string& text, engine::DateTime at) {
    LocalNotification notification;
    notification.title = "Good morning";
    notification.text = text;
    notification.fireTime = at;
    notification.smallIcon = "small_icon";
    return notification;
  }

  fs::path servicesFolder;
  std::unique_ptr<TestWorld> world;
};

TEST_F(LaunchStandIns, AttributionRecordsItsStartEventsAndRevenueAndAnswersTheAuthorizationOnItsThread) {
  Settings("attribution.json", R"({"appToken": "tok123", "authorizationStatus": 2, "authorizationSeconds": 0})");
  StartWorld();
  LocalAttributionClient& client = attribution();
  client.Start({"tok123", AttributionEnvironment::Production, AttributionLogLevel::Error, "india"});
  // A second start with another token must change nothing but the log: below, the first record
  // still carries tok123 and there are four records, not five.
  client.Start({"other", AttributionEnvironment::Sandbox, AttributionLogLevel::Verbose, "india"});
  client.TrackEvent("abc1", {{"placement", "7"}});
  client.TrackAdRevenue({"admob_sdk", 0.0025, "USD", "", "", ""});
  // The callback runs on the client's thread, hence the atomic. The initial -1 differs from the
  // configured status 2, so an unanswered request can't pass.
  std::atomic<int> answered{-1};
  client.RequestTrackingAuthorization([&answered](int status) { answered = status; });
  ASSERT_TRUE(client.WaitIdle(5.0));
  EXPECT_EQ(answered.load(), 2);
  EXPECT_TRUE(world->Logged(engine::LogType::Warning, "already started"));

  const std::vector<nlohmann::json> lines = JsonLines(client.recordPath());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["start"], nlohmann::json({{"appToken", "tok123"}, {"environment", "production"},
                                                {"logLevel", "Error"}, {"urlStrategy", "india"}}));
  EXPECT_EQ(lines[1]["event"], "abc1");
  EXPECT_EQ(lines[1]["callbackParameters"]["placement"], "7");
  EXPECT_EQ(lines[2]["adRevenue"], "admob_sdk");
  EXPECT_DOUBLE_EQ(lines[2]["amount"].get<double>(), 0.0025);
  EXPECT_EQ(lines[3]["trackingAuthorization"], "requested");
  // The queued mark belongs to a client that can't reach its server; the next test expects it on
  // the same kinds of record.
  for (const nlohmann::json& line : lines) EXPECT_FALSE(line.contains("queued"));
}

TEST_F(LaunchStandIns, AttributionWithABadSettingsFileQueuesWhatItIsToldAndLeavesTrackingUndetermined) {
  Settings("attribution.json", "{not json");
  StartWorld();
  LocalAttributionClient& client = attribution();
  EXPECT_FALSE(client.reachable());
  int errors = 0;
  for (const TestWorld::LogEntry& entry : world->logs())
    errors += entry.type == engine::LogType::Error && entry.message.find("attribution.json") != std::string::npos;
  EXPECT_EQ(errors, 1);
  client.Start({"t", AttributionEnvironment::Sandbox, AttributionLogLevel::Verbose, "india"});
  client.TrackEvent("abc1", {});
  std::atomic<int> answered{-1};
  client.RequestTrackingAuthorization([&answered](int status) { answered = status; });
  world->StepSeconds(0.6);
  EXPECT_EQ(answered.load(), 0);
  const std::vector<nlohmann::json> lines = JsonLines(client.recordPath());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0]["queued"], true);
  EXPECT_EQ(lines[1]["queued"], true);
}

TEST_F(LaunchStandIns, ANotificationWhoseTimeHasComeIsDisplayedAndARepeatingOneIsScheduledAgain) {
  StartWorld();
  LocalNotificationsStandIn& service = notifications();
  service.RegisterChannel({"general_channel", "General", 3, "Generic notification"});
  service.SendNotificationWithExplicitID(Morning("once", engine::DateTime(2026, 3, 14, 8, 0, 0)), "general_channel", 7);
  LocalNotification daily = Morning("daily", engine::DateTime(2026, 3, 14, 8, 0, 0));
  daily.repeatInterval = engine::TimeSpan{engine::DateTime::kMillisecondsPerDay};
  service.SendNotificationWithExplicitID(daily, "general_channel", 10000);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(7), NotificationStatus::Scheduled);

  // The jump passes three daily times, 08:00 on the 14th, 15th and 16th. The repeating
  // notification must skip to the first one still ahead, 08:00 on the 17th, rather than to the day
  // after its first firing.
  world->wallClock().SetLocalNow(engine::DateTime(2026, 3, 16, 9, 30, 0));
  EXPECT_EQ(service.CheckScheduledNotificationStatus(7), NotificationStatus::Delivered);
  // This one is displayed and scheduled at once, and the displayed state is what the status
  // reports.
  EXPECT_EQ(service.CheckScheduledNotificationStatus(10000), NotificationStatus::Delivered);
  const std::vector<NotificationEntry> scheduled = service.Scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].id, 10000);
  EXPECT_EQ(scheduled[0].notification.fireTime, engine::DateTime(2026, 3, 17, 8, 0, 0));

  // The one-off has no schedule left, so once its display is cancelled the service no longer knows
  // the id.
  service.CancelDisplayedNotification(7);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(7), NotificationStatus::Unknown);
  // Here the service picks the id itself, and it must avoid 10000, which is still scheduled.
  const int chosen = service.SendNotification(Morning("any", engine::DateTime(2026, 3, 20, 8, 0, 0)), "general_channel");
  EXPECT_GE(chosen, 0);
  EXPECT_NE(chosen, 10000);
  EXPECT_EQ(service.CheckScheduledNotificationStatus(chosen), NotificationStatus::Scheduled);
}

TEST_F(LaunchStandIns, NotificationsSurviveARestartAndEveryCallIsRecorded) {
  StartWorld();
  notifications().RegisterChannel({"general_channel", "General", 3, "Generic notification"});
  notifications().SendNotificationWithExplicitID(Morning("kept", engine::DateTime(2026, 3, 15, 8, 0, 0)),
                                                 "general_channel", 10000);
  const fs::path record = notifications().recordPath();
  world->Restart();

  const std::vector<NotificationEntry> scheduled = notifications().Scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].id, 10000);
  EXPECT_EQ(scheduled[0].channel, "general_channel");
  EXPECT_EQ(scheduled[0].notification.text, "kept");
  EXPECT_EQ(scheduled[0].notification.smallIcon, "small_icon");
  EXPECT_EQ(scheduled[0].notification.fireTime, engine::DateTime(2026, 3, 15, 8, 0, 0));
  EXPECT_FALSE(scheduled[0].notification.repeatInterval.has_value());

  const std::vector<nlohmann::json> lines = JsonLines(record);
  // Two lines remain after the restart: the record is kept, and neither the restart nor the call
  // to Scheduled adds to it.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["call"], "RegisterChannel");
  EXPECT_EQ(lines[1]["call"], "SendNotificationWithExplicitID");
  EXPECT_EQ(lines[1]["notification"]["fireTime"], "03/15/2026 08:00:00");
  EXPECT_TRUE(lines[0].contains("time"));
}

TEST_F(LaunchStandIns, TheSettingsNameTheNotificationTheGameWasOpenedFrom) {
  StartWorld();
  // The fire time is an hour before the world's 07:00, so it is due at once. Even so, the check
  // below finds no intent, because being delivered isn't the same as being opened.
  notifications().SendNotificationWithExplicitID(Morning("wake up", engine::DateTime(2026, 3, 14, 6, 0, 0)),
                                                 "general_channel", 10000);
  EXPECT_FALSE(notifications().GetLastNotificationIntent().has_value());
  Settings("notifications.json", R"({"openedFromNotification": 10000})");
  world->Restart();

  const std::optional<NotificationIntent> intent = notifications().GetLastNotificationIntent();
  ASSERT_TRUE(intent.has_value());
  EXPECT_EQ(intent->id, 10000);
  EXPECT_EQ(intent->notification.text, "wake up");
  // Asking again must give the same opening value, so that a caller can tell a repeated read from
  // a new opening.
  EXPECT_EQ(notifications().GetLastNotificationIntent()->opening, intent->opening);
}

TEST_F(LaunchStandIns, BadNotificationSettingsMakeTheServiceUnavailable) {
  struct Case {
    const char* settings;
    bool available;
  };
  // Settings that aren't a JSON object disable the whole service. A wrong type or null in the one
  // field only means that no notification opened the game, and sending still works.
  for (const Case& c : {Case{"[1, 2]", false}, Case{"{\"openedFromNotification\": \"morning\"}", true},
                        Case{"{\"openedFromNotification\": null}", true}}) {
    SCOPED_TRACE(c.settings);
    Settings("notifications.json", c.settings);
    StartWorld();
    EXPECT_FALSE(notifications().GetLastNotificationIntent().has_value());
    notifications().SendNotificationWithExplicitID(Morning("x", engine::DateTime(2026, 3, 15, 8, 0, 0)), "c", 3);
    EXPECT_EQ(notifications().CheckScheduledNotificationStatus(3),
              c.available ? NotificationStatus::Scheduled : NotificationStatus::Unavailable);
    // StartWorld builds the new world before its assignment releases the old one, so the old one
    // is dropped here to keep two from existing together.
    world.reset();
  }
}

TEST(LaunchFakes, EachOpeningFromANotificationIsANewIntentAndTheFakesAnswerWhenTold) {
  TestWorld world;
  FakeLocalNotifications* notifications = LocalNotifications::Fake();
  ASSERT_NE(notifications, nullptr);
  notifications->OpenFrom(10000);
  const uint64_t first = notifications->GetLastNotificationIntent()->opening;
  EXPECT_EQ(notifications->GetLastNotificationIntent()->opening, first);
  // The same id opened twice gives two different opening values, so the id alone doesn't identify
  // an opening.
  notifications->OpenFrom(10000);
  EXPECT_NE(notifications->GetLastNotificationIntent()->opening, first);

  FakeAttributionClient* attribution = AttributionClient::Fake();
  ASSERT_NE(attribution, nullptr);
  int heard = -1;
  attribution->RequestTrackingAuthorization([&heard](int status) { heard = status; });
  EXPECT_EQ(heard, -1);
  // The return value is the number of requests answered, and the callback has run by the time the
  // call returns.
  EXPECT_EQ(attribution->AnswerAuthorization(3), 1);
  EXPECT_EQ(heard, 3);
}

}  // namespace

TEST_F(LaunchStandIns, SomethingElseWhereTheTrayIsKeptIsOneErrorAndATrayInMemory) {
  for (InTheWay what : {InTheWay::Folder, InTheWay::Fifo, InTheWay::Unreadable}) {
    SCOPED_TRACE(Name(what));
    StartWorld();
    const fs::path state = world->dataPath() / "services" / "notifications_state.json";
    Place(what, state);
    LocalNotificationsStandIn& service = notifications();
    service.SendNotificationWithExplicitID(Morning("later", engine::DateTime(2026, 3, 14, 9, 0, 0)), "", 5);
    EXPECT_EQ(service.CheckScheduledNotificationStatus(5), NotificationStatus::Scheduled) << "kept for the run";
    int errors = 0;
    for (const TestWorld::LogEntry& entry : world->logs())
      errors += entry.type == engine::LogType::Error && entry.message.find("notifications_state.json") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(StillThere(what, state)) << "nothing is written over it";
    world.reset();
    fs::remove_all(state);
  }
}

TEST_F(LaunchStandIns, AttributionSettingsItDoesNotKnowAreWarnedAbout) {
  Settings("attribution.json", R"({"appToken": "t", "authorizationStatus": 7, "authorisationSeconds": 1})");
  StartWorld();
  LocalAttributionClient& client = attribution();
  EXPECT_TRUE(world->Logged(engine::LogType::Warning, "\"authorizationStatus\" is 7"));
  EXPECT_TRUE(world->Logged(engine::LogType::Warning, "\"authorisationSeconds\" is not one of its settings"));
  std::atomic<int> answered{-1};
  client.RequestTrackingAuthorization([&answered](int status) { answered = status; });
  world->StepSeconds(0.6);
  EXPECT_EQ(answered.load(), 3) << "authorized, the default";
}
