#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "platform/analytics_client.h"
#include "platform/push_messaging.h"
#include "services/firebase/firebase_cloud_messaging_helper.h"
#include "services/firebase/firebase_manager.h"
#include "services/firebase/log_firebase_event_on_click.h"
#include "services/firebase/log_firebase_on_start.h"
#include "services/firebase/register_firebase.h"
#include "tests/services/firebase/firebase_fixture.h"

namespace {

// The event name is set after AddComponent but before the frame that lets the logger bind to its
// button, so that order matters in these tests. Two clicks must give two events: the logger does
// not stop after the first.
TEST_F(FirebaseTest, AClickOnAButtonLogsItsEvent) {
  Answer(0);
  engine::GameObject* object = engine::GameObject::Create("PlayButton");
  engine::Button* button = object->AddComponent<engine::Button>();
  LogFirebaseEventOnClick* logger = object->AddComponent<LogFirebaseEventOnClick>();
  logger->eventName = "click_play";
  world->Step();
  button->Click();
  button->Click();
  EXPECT_EQ(fake().Count("click_play"), 2);
}

// Exactly two events for two changes also shows that binding to the toggle logs nothing by itself.
TEST_F(FirebaseTest, AToggleLogsOneEventForOnAndAnotherForOff) {
  Answer(0);
  engine::GameObject* object = engine::GameObject::Create("MusicToggle");
  engine::Toggle* toggle = object->AddComponent<engine::Toggle>();
  LogFirebaseEventOnClick* logger = object->AddComponent<LogFirebaseEventOnClick>();
  logger->uiType = LogFirebaseEventOnClick::UIType::Toggle;
  logger->eventName = "music_on";
  logger->eventName_ToggleOff = "music_off";
  world->Step();
  toggle->SetIsOn(true);
  toggle->SetIsOn(false);
  ASSERT_EQ(fake().events.size(), 2u);
  EXPECT_EQ(fake().events[0].name, "music_on");
  EXPECT_EQ(fake().events[1].name, "music_off");
}

// Covers three ways to end up without a listener: no control at all, a control of the wrong kind,
// and a logger told not to bind. The Switch object does have a button, but a logger set to Toggle
// does not fall back to it. Only the first two are worth a warning, since the third was asked for.
TEST_F(FirebaseTest, AMissingControlIsReportedAndAnUnboundLoggerAddsNothing) {
  Answer(0);
  engine::GameObject* noButton = engine::GameObject::Create("Banner");
  noButton->AddComponent<LogFirebaseEventOnClick>();
  engine::GameObject* noToggle = engine::GameObject::Create("Switch");
  noToggle->AddComponent<engine::Button>();
  noToggle->AddComponent<LogFirebaseEventOnClick>()->uiType = LogFirebaseEventOnClick::UIType::Toggle;
  engine::GameObject* unbound = engine::GameObject::Create("ByHand");
  engine::Button* button = unbound->AddComponent<engine::Button>();
  LogFirebaseEventOnClick* byHand = unbound->AddComponent<LogFirebaseEventOnClick>();
  byHand->autoAddListener = false;
  byHand->eventName = "by_hand";
  world->Step();
  EXPECT_TRUE(world->Logged(engine::LogType::Warning, "Banner LogFirebaseEventOnClick No button component"));
  EXPECT_TRUE(world->Logged(engine::LogType::Warning, "Switch LogFirebaseEventOnClick No toggle component"));
  EXPECT_FALSE(world->Logged(engine::LogType::Warning, "ByHand LogFirebaseEventOnClick"));
  button->Click();
  EXPECT_FALSE(fake().Logged("by_hand"));
  // LogClick works without a bound control. Its default argument picks eventName and false picks
  // eventName_ToggleOff, which is empty here, so an event with an empty name is sent.
  byHand->LogClick();
  byHand->LogClick(false);
  EXPECT_TRUE(fake().Logged("by_hand"));
  EXPECT_TRUE(fake().Logged("")) << "the off event was left unnamed";
}

// The button outlives the logger, so a listener left behind would still fire on the click. The
// first frame binds it and the second lets the removal take effect; clicking before either would
// test something else.
TEST_F(FirebaseTest, ARemovedLoggerNoLongerListens) {
  Answer(0);
  engine::GameObject* object = engine::GameObject::Create("PlayButton");
  engine::Button* button = object->AddComponent<engine::Button>();
  LogFirebaseEventOnClick* logger = object->AddComponent<LogFirebaseEventOnClick>();
  logger->eventName = "click_play";
  world->Step();
  engine::Destroy(logger);
  world->Step();
  button->Click();
  EXPECT_FALSE(fake().Logged("click_play"));
}

// The indexes below rely on the loggers starting in the order they were created: open_shop is
// event 0, Wardrobe 1 and the unnamed one 2. Running three frames shows that nothing is logged
// again after the first start. A screen logger whose eventName is left alone reports its screen as
// Unset.
TEST_F(FirebaseTest, LogOnStartLogsAnEventOrAScreenViewOnce) {
  Answer(0);
  LogFirebaseOnStart* event = engine::GameObject::Create("Shop")->AddComponent<LogFirebaseOnStart>();
  event->eventName = "open_shop";
  LogFirebaseOnStart* screen = engine::GameObject::Create("Wardrobe")->AddComponent<LogFirebaseOnStart>();
  screen->eventName = "Wardrobe";
  screen->m_Type = LogFirebaseOnStart::Type::ScreenName;
  engine::GameObject::Create("Default")->AddComponent<LogFirebaseOnStart>()->m_Type = LogFirebaseOnStart::Type::ScreenName;
  world->Step(3);
  EXPECT_EQ(fake().Count("open_shop"), 1);
  ASSERT_EQ(fake().Count(AnalyticsClient::kEventScreenView), 2);
  EXPECT_EQ(fake().events[1].Text(AnalyticsClient::kParameterScreenName), "Wardrobe");
  EXPECT_EQ(fake().events[1].Text(AnalyticsClient::kParameterScreenClass), "Main");
  EXPECT_EQ(fake().events[2].Text(AnalyticsClient::kParameterScreenName), "Unset");
}

TEST_F(FirebaseTest, ThePushHelperListensOnceReadinessIsGood) {
  CreateFirebaseObjects();
  FakePushMessaging* push = PushMessaging::Fake();
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push->messageListeners(), 0) << "not before readiness";
  EXPECT_FALSE(FirebaseCloudMessagingHelper::initSuccess());
  fake().AnswerDependencies(0);
  world->Step();
  EXPECT_TRUE(FirebaseCloudMessagingHelper::initSuccess());
  EXPECT_EQ(push->tokenListeners(), 1);
  EXPECT_EQ(push->messageListeners(), 1);

  push->RaiseToken("device-token");
  push->RaiseMessage("spring-campaign");
  EXPECT_FALSE(world->Logged(engine::LogType::Log, "Received a new message from: "))
      << "messages arrive on the client's thread and are logged on the main thread";
  world->Step();
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "Received a new message from: spring-campaign"));

  // A second good answer and a second helper are both chances to subscribe again. The listener
  // count has to stay at one, or a single message would be handled twice.
  FirebaseManager::CheckGooglePlayService();
  fake().AnswerDependencies(0);
  engine::GameObject::Create("Another helper")->AddComponent<FirebaseCloudMessagingHelper>();
  world->Step();
  EXPECT_EQ(push->messageListeners(), 1) << "subscribed once";
}

// Here the helper is added after the answer is known, the reverse of the order in the test above,
// and a status other than 0 must leave it unsubscribed.
TEST_F(FirebaseTest, ThePushHelperStaysQuietWhenReadinessIsBad) {
  Answer(2);
  engine::GameObject::Create("Helper")->AddComponent<FirebaseCloudMessagingHelper>();
  world->Step();
  EXPECT_FALSE(FirebaseCloudMessagingHelper::initSuccess());
  EXPECT_EQ(PushMessaging::Fake()->messageListeners(), 0);
}

// Calling the function twice must still cost one dependency check, which shows that the second set
// of objects did not bring a second working manager.
TEST_F(FirebaseTest, CreatingTheObjectsMakesOneLiveManagerKeptAcrossLoads) {
  CreateFirebaseObjects();
  CreateFirebaseObjects();
  world->Step();
  EXPECT_EQ(fake().dependencyChecks, 1);
  FirebaseManager* live = FirebaseManager::instance();
  ASSERT_NE(live, nullptr);
  EXPECT_FALSE(live->logConsolePlayerDebug);
}

// The whole path with the desktop stand-in: its worker answers, the main thread hears it.
TEST(FirebaseLocalStandInTest, ReadinessComesFromTheWorkerAndIsRaisedOnTheMainThread) {
  namespace fs = std::filesystem;
  struct Case {
    const char* settings;
    bool ready;
  };
  for (const Case& c : {Case{R"({"dependencyStatus": 0, "checkSeconds": 0.05})", true},
                        Case{R"({"dependencyStatus": 0, "checkSeconds": )", false}}) {
    SCOPED_TRACE(c.settings);
    const fs::path folder = fs::temp_directory_path() / ("pellimore_firebase_local_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "analytics.json") << c.settings;
    {
      TestWorld::Options options;
      options.localServices = true;
      options.servicesPath = folder;
      TestWorld world(options);
      RegisterFirebase(world.world());
      const std::thread::id mainThread = std::this_thread::get_id();
      std::vector<bool> heard;
      FirebaseManager::CheckWaitForReady([&](engine::Object*, bool ready) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        heard.push_back(ready);
      });
      ASSERT_NE(FirebaseManager::instance(), nullptr);
      auto* client = dynamic_cast<LocalAnalyticsClient*>(&AnalyticsClient::Current());
      ASSERT_NE(client, nullptr);
      // The clock alone moves: the worker answers, and the answer waits for the next frame.
      world.realClock().Advance(client->checkSeconds());
      EXPECT_TRUE(heard.empty()) << "raised on the main thread's next frame";
      world.Step();
      EXPECT_EQ(heard, std::vector<bool>{c.ready});
      EXPECT_EQ(FirebaseManager::FirebaseReady(), c.ready);
      int fileErrors = 0;
      for (const TestWorld::LogEntry& entry : world.logs())
        if (entry.type == engine::LogType::Error && entry.message.find("analytics.json") != std::string::npos)
          ++fileErrors;
      EXPECT_EQ(fileErrors, c.ready ? 0 : 1);
      EXPECT_EQ(world.Logged(engine::LogType::Error, "Could not resolve all Firebase dependencies: 2"), !c.ready);

      FirebaseManager::LogEvent("local_event", "where", "home");
      FirebaseManager::SetCustomKey("user_id", "42");
      std::ifstream analytics(client->analyticsRecordPath());
      std::ifstream crashes(client->crashRecordPath());
      std::string line;
      if (c.ready) {
        ASSERT_TRUE(std::getline(analytics, line));
        EXPECT_NE(line.find("\"event\":\"local_event\""), std::string::npos) << line;
        ASSERT_TRUE(std::getline(crashes, line));
        EXPECT_NE(line.find("\"customKey\":\"user_id\""), std::string::npos) << line;
      } else {
        EXPECT_FALSE(std::getline(analytics, line)) << "nothing is sent by an unusable client";
      }
    }
    fs::remove_all(folder);
  }
}

}  // namespace
