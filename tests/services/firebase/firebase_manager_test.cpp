/*
 * Tests FirebaseManager's readiness gate and what passes through it. Asking for the instance
 * creates the live copy and starts a dependency check; the fake client supplies the answer, and
 * the next frame raises it to waiting callers on the main thread. Sends made before a good answer
 * are dropped, not queued, while later ones must arrive at the fakes with names, types and values
 * intact. Further tests cover duplicate copies, scene loads, a restarted world, exception routing,
 * the console echo and release builds. Readiness belongs to the world, so tests needing a clean
 * state rebuild or restart it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/analytics_hook.h"
#include "data/non_fatal_report.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "platform/analytics_client.h"
#include "services/firebase/firebase_manager.h"
#include "tests/services/firebase/firebase_fixture.h"

namespace {

// CountLogs looks for this text inside each message. If the manager's wording changed, the tests
// expecting zero matches would still pass; those expecting one are what keep the text in step.
constexpr const char* kNotSetError = "Firebase ready hasn't been set. Check if a firebase instance existed.";

// Nine sends run into the closed gate, yet the error appears once for all of them. Four also log
// that Firebase is not ready, and the other five (integer, double, user property, crash line and
// custom key) leave no such line, so the count of 4 pins down which overloads speak.
TEST_F(FirebaseTest, NothingIsSentOrQueuedBeforeReadinessAndTheGateReportsItOnce) {
  FirebaseManager::instance();
  // The instance has asked for its dependencies and nobody has answered yet, which is the state
  // the sends below need.
  ASSERT_EQ(fake().pendingChecks(), 1);
  FirebaseManager::LogEvent("early_one");
  FirebaseManager::LogEvent("early_two", "where", "home");
  FirebaseManager::LogEvent("early_three", "count", 3);
  FirebaseManager::LogEvent("early_four", "ratio", 0.5);
  FirebaseManager::LogEvent("early_five", std::vector<AnalyticsParameter>{AnalyticsParameter("a1", "x")});
  FirebaseManager::LogScreenView("Home", "Main");
  FirebaseManager::SetUserProperties("country", "FR");
  FirebaseManager::LogCrashlytics("line");
  FirebaseManager::SetCustomKey("key", "value");
  EXPECT_EQ(CountLogs(engine::LogType::Error, kNotSetError), 1);
  EXPECT_EQ(CountLogs(engine::LogType::Log, "Firebase not ready"), 4)
      << "the text, plain, array and screen-view calls say so; the others drop silently";

  fake().AnswerDependencies(0);
  world->Step();
  EXPECT_TRUE(FirebaseManager::FirebaseReady());
  EXPECT_TRUE(fake().events.empty()) << "nothing logged early is sent later";
  EXPECT_TRUE(fake().userProperties.empty());
  EXPECT_TRUE(fake().crashLogs.empty());

  FirebaseManager::LogEvent("late", "where", "home");
  ASSERT_TRUE(fake().Logged("late"));
  EXPECT_EQ(fake().Last("late")->Text("where"), "home");
  EXPECT_EQ(CountLogs(engine::LogType::Error, kNotSetError), 1);
}

// Seven LogEvent calls, one screen view and one game event make the nine events expected; the user
// property, crash line and custom key are recorded elsewhere. The game event travels under the
// fixed name game_event_release, with the first argument as parameter name and the second as its
// value.
TEST_F(FirebaseTest, EverySendReachesTheClientsWhenReady) {
  Answer(0);
  FirebaseManager::LogEvent("plain");
  FirebaseManager::LogEvent("with_text", "where", "home");
  FirebaseManager::LogEvent("with_chars", "where", static_cast<const char*>("shop"));
  FirebaseManager::LogEvent("with_int", "count", 7);
  // This value needs more than 32 bits, so a narrowing conversion on the way to the client would
  // change it.
  FirebaseManager::LogEvent("with_long", "count", int64_t{1} << 40);
  FirebaseManager::LogEvent("with_double", "ratio", 0.25);
  FirebaseManager::LogEvent("with_array",
                            std::vector<AnalyticsParameter>{AnalyticsParameter("a1", "x"), AnalyticsParameter("b2", 2)});
  FirebaseManager::LogScreenView("Home", "Main");
  FirebaseManager::LogGameEvent("stage", "clear");
  FirebaseManager::SetUserProperties("country", "FR");
  FirebaseManager::LogCrashlytics("opened the shop");
  FirebaseManager::SetCustomKey("user_id", "42");

  ASSERT_EQ(fake().events.size(), 9u);
  EXPECT_TRUE(fake().Last("plain")->parameters.empty());
  EXPECT_EQ(fake().Last("with_chars")->Text("where"), "shop");
  // std::get throws if the variant holds another type, so these lines check that integers travel
  // as int64_t and fractions as double, as well as their values.
  EXPECT_EQ(std::get<int64_t>(fake().Last("with_int")->Parameter("count")->value), 7);
  EXPECT_EQ(std::get<int64_t>(fake().Last("with_long")->Parameter("count")->value), int64_t{1} << 40);
  EXPECT_DOUBLE_EQ(std::get<double>(fake().Last("with_double")->Parameter("ratio")->value), 0.25);
  EXPECT_EQ(fake().Last("with_array")->parameters.size(), 2u);
  const FakeAnalyticsClient::Event* screen = fake().Last(AnalyticsClient::kEventScreenView);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Text(AnalyticsClient::kParameterScreenName), "Home");
  EXPECT_EQ(screen->Text(AnalyticsClient::kParameterScreenClass), "Main");
  EXPECT_EQ(fake().Last("game_event_release")->Text("stage"), "clear");
  EXPECT_EQ(fake().userProperties.at("country"), "FR");
  EXPECT_EQ(fake().crashLogs, std::vector<std::string>{"opened the shop"});
  EXPECT_EQ(fake().customKeys.at("user_id"), "42");
  EXPECT_EQ(CountLogs(engine::LogType::Error, kNotSetError), 0);
}

// A bad answer differs from none: the dependency error with its status replaces the not-set error.
// Of the two LogEvent calls only the plain one logs that Firebase is not ready, since the integer
// overload drops silently, hence a count of 1. The exception is sent with logging off and leaves
// no trace in the reporter.
TEST_F(FirebaseTest, ABadAnswerIsLoggedOnceAndEverySendIsDroppedAfterIt) {
  Answer(3);
  EXPECT_FALSE(FirebaseManager::FirebaseReady());
  EXPECT_EQ(CountLogs(engine::LogType::Error, "Could not resolve all Firebase dependencies: 3"), 1);
  FirebaseManager::LogEvent("after_bad");
  FirebaseManager::LogEvent("after_bad", "count", 1);
  FirebaseManager::SetUserProperties("country", "FR");
  FirebaseManager::LogException(std::runtime_error("lost"), false);
  EXPECT_TRUE(fake().events.empty());
  EXPECT_TRUE(fake().userProperties.empty());
  EXPECT_TRUE(fake().exceptions.empty());
  EXPECT_EQ(CountLogs(engine::LogType::Log, "Firebase not ready"), 1);
  EXPECT_EQ(CountLogs(engine::LogType::Error, kNotSetError), 0) << "readiness is known, if bad";
  EXPECT_EQ(CountLogs(engine::LogType::Error, "Could not resolve"), 1);
}

TEST_F(FirebaseTest, WaitingCallersHearTheAnswerOnceOnTheMainThreadAndLaterOnesAtOnce) {
  for (const int status : {0, 5}) {
    SCOPED_TRACE(status);
    // The fixture has already set up a world, and the first pass leaves its readiness known.
    // Rebuilding here lets each status start from an unanswered check.
    TearDown();
    SetUp();
    const bool expected = status == 0;
    std::vector<bool> early, racing, late;
    FirebaseManager::instance();
    FirebaseManager::CheckWaitForReady([&](engine::Object* sender, bool ready) {
      EXPECT_EQ(sender, nullptr);
      early.push_back(ready);
    });
    // From here until the next Step readiness is known but the waiting callers have not been told.
    // That gap is where a caller could be answered twice, or not at all.
    fake().AnswerDependencies(status);
    EXPECT_TRUE(early.empty()) << "the raise waits for the main thread's queue";
    // Readiness is known but not yet raised: this caller is answered at once, not twice.
    FirebaseManager::CheckWaitForReady([&](engine::Object*, bool ready) { racing.push_back(ready); });
    EXPECT_EQ(racing, std::vector<bool>{expected});
    world->Step();
    EXPECT_EQ(early, std::vector<bool>{expected});
    FirebaseManager::CheckWaitForReady([&](engine::Object*, bool ready) { late.push_back(ready); });
    EXPECT_EQ(late, std::vector<bool>{expected}) << "answered inside the call";
    // Three more frames give a repeated raise the chance to show up in the counts below.
    world->Step(3);
    EXPECT_EQ(early.size(), 1u);
    EXPECT_EQ(racing.size(), 1u);
    EXPECT_EQ(late.size(), 1u);
  }
}

// Waiting callers stay registered after the first answer. Status 4 gives false and the later 0
// gives true, so one callback hears both; code passed to CheckWaitForReady must cope with being
// called again when a new check is answered.
TEST_F(FirebaseTest, ARepeatedCheckTellsTheWaitingCallersAgain) {
  std::vector<bool> heard;
  FirebaseManager::instance();
  FirebaseManager::CheckWaitForReady([&](engine::Object*, bool ready) { heard.push_back(ready); });
  fake().AnswerDependencies(4);
  world->Step();
  FirebaseManager::CheckGooglePlayService();
  EXPECT_FALSE(FirebaseManager::FirebaseReady()) << "the last answer holds until the new one comes";
  fake().AnswerDependencies(0);
  world->Step();
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_TRUE(FirebaseManager::FirebaseReady());
}

// Copies are added at two moments: while the check is pending and after it has succeeded. The
// first must not start a second check or lose the waiting caller, and the second must not reset
// readiness or leave a new check open. In both cases the first copy stays the instance.
TEST_F(FirebaseTest, ASecondCopyDestroysItselfAndLeavesReadinessAndCallersAlone) {
  FirebaseManager* first = FirebaseManager::instance();
  ASSERT_NE(first, nullptr);
  int heard = 0;
  FirebaseManager::CheckWaitForReady([&](engine::Object*, bool) { ++heard; });
  engine::GameObject* copy = engine::GameObject::Create("FirebaseManager (copy)");
  copy->AddComponent<FirebaseManager>();
  world->Step();
  EXPECT_EQ(world->Find("FirebaseManager (copy)"), nullptr);
  EXPECT_EQ(FirebaseManager::instance(), first);
  EXPECT_EQ(fake().dependencyChecks, 1) << "the copy does not check again";
  fake().AnswerDependencies(0);
  world->Step();
  EXPECT_EQ(heard, 1);
  engine::GameObject::Create("Another copy")->AddComponent<FirebaseManager>();
  world->Step();
  EXPECT_TRUE(FirebaseManager::FirebaseReady());
  EXPECT_EQ(fake().pendingChecks(), 0);
  EXPECT_EQ(FirebaseManager::instance(), first);
}

// Asking for the instance can create one when there is none, so a non-null result would prove
// little. Comparing with the pointer taken before the load shows that the same copy is still in
// place.
TEST_F(FirebaseTest, TheLiveCopySurvivesASceneLoad) {
  FirebaseManager* live = FirebaseManager::instance();
  world->world().RegisterScene("Next", [](engine::Scene) {});
  world->world().LoadScene("Next", engine::LoadSceneMode::Single);
  world->Step(2);
  EXPECT_EQ(FirebaseManager::instance(), live);
}

// This uses a bare TestWorld because the fixture's SetUp registers the very template that has to
// be absent.
TEST(FirebaseManagerTemplateTest, WithoutTheTemplateThereIsNoInstanceAndAWarning) {
  TestWorld world;
  EXPECT_EQ(FirebaseManager::instance(), nullptr);
  EXPECT_TRUE(world.Logged(engine::LogType::Warning,
                           "FirebaseManager not found in Resources. Please import Firebase Manager's extra files."));
}

// Readiness was good in the first world, so the not-set error can only come from the restarted
// one. It appears once although readiness is both queried and needed by a send there, and no
// instance is requested after the restart.
TEST_F(FirebaseTest, ANewWorldStartsWithoutTheLastOnesReadiness) {
  Answer(0);
  FirebaseManager::LogEvent("x");
  world->Restart();
  RegisterFirebase(world->world());
  EXPECT_FALSE(FirebaseManager::FirebaseReady());
  FirebaseManager::LogEvent("y");
  EXPECT_EQ(CountLogs(engine::LogType::Error, kNotSetError), 1) << "reported once per world";
}

// The second argument controls only the log, and readiness controls only the crash reporter. An
// exception given before readiness is therefore logged but never reaches the reporter, not even
// after the good answer.
TEST_F(FirebaseTest, ExceptionsGoToTheCrashReporterWhenReadyAndToTheLogWhenAsked) {
  FirebaseManager::instance();
  FirebaseManager::LogException(std::runtime_error("before ready"), true);
  EXPECT_TRUE(world->Logged(engine::LogType::Exception, "before ready")) << "the log hears it, ready or not";
  fake().AnswerDependencies(0);
  world->Step();
  EXPECT_TRUE(fake().exceptions.empty());

  FirebaseManager::LogException(std::out_of_range("quiet"), false);
  FirebaseManager::LogException(std::invalid_argument("loud"), true);
  // Two, not three: the exception from before readiness was dropped and not kept for later.
  ASSERT_EQ(fake().exceptions.size(), 2u);
  EXPECT_EQ(fake().exceptions[0].type, "std::out_of_range");
  EXPECT_EQ(fake().exceptions[0].message, "quiet");
  EXPECT_EQ(fake().exceptions[1].type, "std::invalid_argument");
  EXPECT_FALSE(world->Logged(engine::LogType::Exception, "quiet"));
  EXPECT_TRUE(world->Logged(engine::LogType::Exception, "loud"));
}

// Neither call names FirebaseManager, yet both must end at its clients. The count at the end
// guards against a report being logged on its way in and again by the manager.
TEST_F(FirebaseTest, TheAppShellsEventsAndNonFatalReportsGoThroughTheManager) {
  Answer(0);
  AnalyticsHook::LogEvent("shell_event");
  EXPECT_TRUE(fake().Logged("shell_event"));
  NonFatalReport::Report("recovered from a bad save");
  ASSERT_EQ(fake().exceptions.size(), 1u);
  EXPECT_EQ(fake().exceptions[0].message, "recovered from a bad save");
  EXPECT_EQ(CountLogs(engine::LogType::Exception, "recovered from a bad save"), 1) << "logged once, not twice";
}

TEST_F(FirebaseTest, TheEchoNeedsTheSwitchOfTheLiveCopy) {
  FirebaseManager* live = FirebaseManager::instance();
  fake().AnswerDependencies(0);
  world->Step();
  FirebaseManager::LogEvent("quiet_event", "where", "home");
  EXPECT_FALSE(world->Logged(engine::LogType::Log, "firebase log:"));
  // The switch is read at the time of the send, so turning it on affects the calls below but not
  // quiet_event above.
  live->logConsolePlayerDebug = true;
  FirebaseManager::LogEvent("loud_event", "where", "home");
  FirebaseManager::LogEvent("loud_number", "count", 12);
  FirebaseManager::LogEvent("loud_plain");
  FirebaseManager::LogScreenView("Home", "Main");
  FirebaseManager::LogEvent("loud_array", std::vector<AnalyticsParameter>{AnalyticsParameter("a1", "x")});
  // The echo lists event, parameter and value, separated by commas. A plain event leaves the last
  // two empty but keeps the commas, and a screen view shows the screen name without its class.
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "<color=yellow>firebase log:</color> loud_event, where, home"));
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "<color=yellow>firebase log:</color> loud_number, count, 12"));
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "<color=yellow>firebase log:</color> loud_plain, , "));
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "<color=yellow>firebase log:</color> screen_view, screen_name, Home"));
  EXPECT_FALSE(world->Logged(engine::LogType::Log, "loud_array")) << "parameter arrays are not echoed";
}

// The echo switch is on and the first event breaks all three rules: a 41-character name, a
// parameter starting with an underscore and a 101-character value. Silence therefore comes from
// the build flag alone, and both events are still sent.
TEST_F(FirebaseTest, AReleaseBuildNeitherValidatesNorEchoes) {
  engine::Debug::SetDebugBuild(false);
  FirebaseManager* live = FirebaseManager::instance();
  live->logConsolePlayerDebug = true;
  fake().AnswerDependencies(0);
  world->Step();
  const std::string tooLong(41, 'a');
  FirebaseManager::LogEvent(tooLong, "_bad", std::string(101, 'v'));
  FirebaseManager::LogEvent("1st");
  EXPECT_EQ(fake().events.size(), 2u);
  EXPECT_TRUE(fake().exceptions.empty());
  EXPECT_FALSE(world->Logged(engine::LogType::Exception, "Event '"));
  EXPECT_FALSE(world->Logged(engine::LogType::Log, "firebase log:"));
  // The flag is not part of the test world, so it is put back for the tests that run later in this
  // process. The checks above are all EXPECT, which do not return on failure, so this line is
  // still reached when one of them fails.
  engine::Debug::SetDebugBuild(true);
}

}  // namespace
