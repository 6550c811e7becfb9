/*
 * Checks the scheduling of local notifications and the report made when the app is opened from
 * one. NotificationHelper is driven against FakeLocalNotifications, whose scheduled entries,
 * displayed entries and recorded calls are read back. OpeningTest adds a set local time and a
 * NotifyOnAppFocus checker, which turns an opening from id 10000 into a Noti_Open_Morning event.
 * An opening found before analytics is ready is held and reported once it is.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "platform/local_notifications.h"
#include "services/notifications/notification_helper.h"
#include "services/notifications/notify_on_app_focus.h"
#include "tests/services/launch/launch_fixture.h"

namespace {

// The two times differ in both day and minute, so a comparison shows which of two schedules was
// kept.
const engine::DateTime kFirstTime(2026, 3, 15, 8, 0, 0);
const engine::DateTime kSecondTime(2026, 3, 16, 8, 30, 0);

class NotificationsTest : public LaunchTest {
 protected:
  FakeLocalNotifications& service() { return *LocalNotifications::Fake(); }
  static LocalNotification Any(const std::string& text) {
    LocalNotification notification;
    notification.text = text;
    notification.fireTime = kFirstTime;
    return notification;
  }
};

TEST_F(NotificationsTest, CheckAndSendSendsUpdatesOrReplacesByTheStatusOfTheId) {
  enum class Prepared { Nothing, Scheduled, Displayed, Unavailable };
  // The status is the number expected in the first log line, and calls lists what the service must
  // receive, in order.
  struct Case {
    Prepared prepared;
    int status;
    std::vector<std::string> calls;
    const char* line;
  };
  // A free id is sent and a scheduled one is updated in place. One already on display is first
  // removed from the tray and then updated, so status 2 gives two calls. An unavailable service
  // gets no call at all.
  const std::vector<Case> cases = {
      {Prepared::Nothing, 0, {"send 10000"}, "Noti Sent 03/16/2026 08:30:00"},
      {Prepared::Scheduled, 1, {"update 10000"}, "Noti Updated 03/16/2026 08:30:00"},
      {Prepared::Displayed, 2, {"cancelDisplayed 10000", "update 10000"}, "Noti Updated 03/16/2026 08:30:00"},
      {Prepared::Unavailable, -1, {}, "Unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Starts each case with a new fake, otherwise calls and entries from the case before would
    // break the exact comparison below.
    LocalNotifications::Install(nullptr);
    if (c.prepared == Prepared::Scheduled || c.prepared == Prepared::Displayed)
      service().scheduled[10000] = NotificationEntry{10000, "general_channel", Any("old")};
    // Delivery acts on the entry scheduled just above, so that entry has to exist first.
    if (c.prepared == Prepared::Displayed) service().Deliver(10000);
    service().unavailable = c.prepared == Prepared::Unavailable;
    // The status line is checked as the first log entry, so earlier output must be cleared right
    // before the call.
    world->ClearLogs();

    NotificationHelper::ScheduleNotification("Pellimore", "new", kSecondTime, 10000);

    EXPECT_EQ(service().calls, c.calls);
    ASSERT_FALSE(world->logs().empty());
    EXPECT_EQ(world->logs()[0].message, "Noti Status 10000: " + std::to_string(c.status));
    EXPECT_TRUE(world->Logged(engine::LogType::Log, c.line));
    EXPECT_TRUE(service().displayed.empty() || c.prepared == Prepared::Unavailable);
    if (c.prepared != Prepared::Unavailable) {
      ASSERT_EQ(service().scheduled.count(10000), 1u);
      EXPECT_EQ(service().scheduled[10000].notification.text, "new");
      EXPECT_EQ(service().scheduled[10000].notification.fireTime, kSecondTime);
      EXPECT_EQ(service().scheduled[10000].notification.smallIcon, "small_icon");
      EXPECT_EQ(service().scheduled[10000].channel, "general_channel");
    }
  }
}

TEST_F(NotificationsTest, SchedulingId10000TwiceLeavesOneWithTheSecondContentOnTheDefaultChannel) {
  NotificationHelper::ScheduleNotification("Pellimore", "first", kFirstTime, 10000);
  NotificationHelper::ScheduleNotification("Pellimore", "second", kSecondTime, 10000);
  ASSERT_EQ(service().scheduled.size(), 1u);
  EXPECT_EQ(service().scheduled[10000].notification.text, "second");
  EXPECT_EQ(service().scheduled[10000].notification.fireTime, kSecondTime);
  // Two schedules leave a single channel, so the channel is set up once and then reused.
  ASSERT_EQ(service().channels.size(), 1u);
  EXPECT_EQ(service().channels[0].id, "general_channel");
  EXPECT_EQ(service().channels[0].name, "General");
  EXPECT_EQ(service().channels[0].importance, 3);
  EXPECT_EQ(service().channels[0].description, "Generic notification");
  EXPECT_TRUE(NotificationHelper::isInit());
}

TEST_F(NotificationsTest, ANegativeIdLetsTheServiceChooseAndRepeatsKeepTheirInterval) {
  // With -1 even identical content is not merged: two calls leave two entries, where a fixed id
  // such as 10000 would leave one.
  NotificationHelper::ScheduleNotification("Pellimore", "any", kFirstTime, -1);
  NotificationHelper::ScheduleNotification("Pellimore", "any", kFirstTime, -1);
  EXPECT_EQ(service().scheduled.size(), 2u);
  const engine::TimeSpan day{engine::DateTime::kMillisecondsPerDay};
  NotificationHelper::ScheduleRepeatNotification("Pellimore", "daily", kFirstTime, day, 10000);
  ASSERT_TRUE(service().scheduled[10000].notification.repeatInterval.has_value());
  EXPECT_EQ(*service().scheduled[10000].notification.repeatInterval, day);
  // A cancelled id reads as Unknown again, the same as one that was never scheduled.
  NotificationHelper::Cancel(10000);
  EXPECT_EQ(NotificationHelper::GetStatus(10000), NotificationStatus::Unknown);
}

class OpeningTest : public NotificationsTest {
 protected:
  // Extends the base options instead of replacing them, so the package and engine systems stay in
  // place. The local time of 8:05 is what the open_time checks rely on.
  TestWorld::Options Options() override {
    TestWorld::Options options = NotificationsTest::Options();
    options.localNow = engine::DateTime(2026, 3, 14, 8, 5, 0);
    return options;
  }
  // An opening must be set on the service before this is called if the checker is to find it when
  // it starts.
  void CreateChecker() {
    engine::GameObject::Create("NotifyOnAppFocus")->AddComponent<NotifyOnAppFocus>();
    world->Step();
  }
  // Even steps take the focus away and odd steps give it back. Six changes make three full rounds,
  // while an odd number such as three ends without focus.
  void FocusChanges(int times) {
    for (int i = 0; i < times; ++i) {
      world->world().SendApplicationFocus(i % 2 != 0);
      world->Step();
    }
  }
};

TEST_F(OpeningTest, OpeningFromTheMorningReminderAt0805LogsItOnceOverManyFocusChanges) {
  AnalyticsReady();
  service().scheduled[10000] = NotificationEntry{10000, "general_channel", Any("wake up")};
  service().Deliver(10000);
  service().OpenFrom(10000);
  CreateChecker();
  // The opening stays known to the service, so each change could report it again. The count of one
  // below shows that it is handled once.
  FocusChanges(6);

  EXPECT_EQ(analytics().Count("Noti_Open_Morning"), 1);
  ASSERT_TRUE(analytics().Logged("Noti_Open_Morning"));
  // Hour and minute are written without leading zeros, so 08:05 becomes "8:5".
  EXPECT_EQ(analytics().Last("Noti_Open_Morning")->Text("open_time"), "8:5");
  EXPECT_TRUE(service().displayed.empty());

  world->wallClock().SetLocalNow(engine::DateTime(2026, 3, 15, 19, 40, 0));
  // The same id opened anew counts as a new opening. The event keeps its name at 19:40, so it
  // depends on the notification id and not on the hour.
  service().OpenFrom(10000);
  FocusChanges(3);
  EXPECT_EQ(analytics().Count("Noti_Open_Morning"), 2);
  EXPECT_EQ(analytics().Last("Noti_Open_Morning")->Text("open_time"), "19:40");
}

TEST_F(OpeningTest, AnOpeningBeforeAnalyticsIsReadyIsReportedOnceItIs) {
  service().OpenFrom(10000);
  CreateChecker();
  FocusChanges(2);
  EXPECT_FALSE(analytics().Logged("Noti_Open_Morning"));
  AnalyticsReady();
  // Readiness alone is not followed by a check of the count. The focus changes give the checker
  // its chance to send the held opening, and two of them must still send it once.
  FocusChanges(2);
  EXPECT_EQ(analytics().Count("Noti_Open_Morning"), 1);
  EXPECT_EQ(analytics().Last("Noti_Open_Morning")->Text("open_time"), "8:5");
}

TEST_F(OpeningTest, OpeningFromAnotherNotificationLogsNothingButClearsItFromTheTray) {
  AnalyticsReady();
  service().scheduled[7] = NotificationEntry{7, "general_channel", Any("gift")};
  service().Deliver(7);
  service().OpenFrom(7);
  CreateChecker();
  // A direct check still returns the intent for a notification that logs no event, and the calls
  // below show that its tray entry was cancelled just once.
  const std::optional<NotificationIntent> intent = NotifyOnAppFocus::CheckOpen();
  ASSERT_TRUE(intent.has_value());
  EXPECT_EQ(intent->id, 7);
  EXPECT_FALSE(analytics().Logged("Noti_Open_Morning"));
  EXPECT_TRUE(service().displayed.empty());
  EXPECT_EQ(service().calls, std::vector<std::string>{"cancelDisplayed 7"});
}

TEST_F(OpeningTest, ASecondCheckerDestroysItselfWithoutCheckingAgain) {
  AnalyticsReady();
  service().OpenFrom(10000);
  CreateChecker();
  NotifyOnAppFocus* live = NotifyOnAppFocus::instance();
  // A second opening is waiting when the duplicate starts. If the duplicate checked before
  // destroying itself, the count would already be 2.
  service().OpenFrom(10000);
  CreateChecker();
  world->Step();
  EXPECT_EQ(NotifyOnAppFocus::instance(), live);
  EXPECT_EQ(engine::FindObjectsOfType<NotifyOnAppFocus>(true).size(), 1u);
  EXPECT_EQ(analytics().Count("Noti_Open_Morning"), 1);
  // One change sends only a loss of focus, and that is enough for the live checker to find the
  // waiting opening.
  FocusChanges(1);
  EXPECT_EQ(analytics().Count("Noti_Open_Morning"), 2);
}

}  // namespace
