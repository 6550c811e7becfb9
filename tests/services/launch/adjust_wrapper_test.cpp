/*
 * Checks what AdjustWrapper passes to the attribution client by reading it back from
 * FakeAttributionClient: the start configuration, revenue, events and consent requests. A test
 * adds the wrapper to a game object, sets its fields and then steps the world, and the client
 * starts during that step. Static tracking calls go through to the same client, so the revenue
 * test creates a wrapper first. The last test needs no wrapper and covers the tracking helper and
 * the event stopwatch.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "platform/attribution_client.h"
#include "services/attribution/adjust_wrapper.h"
#include "services/attribution/app_tracking_transparency_helper.h"
#include "services/attribution/tracking_event.h"
#include "tests/services/launch/launch_fixture.h"

namespace {

class AdjustWrapperTest : public LaunchTest {
 protected:
  // The debug-build flag belongs to the engine and not to the world, so it must be put back by
  // hand or a release case would leak into later tests.
  void TearDown() override {
    engine::Debug::SetDebugBuild(true);
    LaunchTest::TearDown();
  }
  // Fetched on each call, so no reference is held across the world rebuilds in the table test.
  FakeAttributionClient& client() { return *AttributionClient::Fake(); }
  // The fields must be set between AddComponent and Step, because the wrapper reads them when it
  // starts during the step. Later changes would miss the start configuration.
  AdjustWrapper* CreateWrapper(AttributionLogLevel level = AttributionLogLevel::Verbose, bool askConsent = false) {
    auto* wrapper = engine::GameObject::Create("AdjustWrapper")->AddComponent<AdjustWrapper>();
    wrapper->debugLogLevel = level;
    wrapper->askTrackingConsentOnInit = askConsent;
    world->Step();
    return wrapper;
  }
  // Reads the token from the package at run time, so the tests hold no copy of it. A missing file
  // or key ends in a JSON exception, not in an empty token.
  static std::string PackagedToken() {
    std::ifstream in(TestWorld::BakedPackage() / "Services" / "attribution.json");
    return nlohmann::json::parse(in)["appToken"].get<std::string>();
  }
};

TEST_F(AdjustWrapperTest, ReleaseBuildsStartInProductionWithErrorsOnlyAndDebugBuildsInTheSandbox) {
  struct Case {
    bool debugBuild;
    AttributionLogLevel designLevel;
    AttributionEnvironment environment;
    AttributionLogLevel level;
  };
  // Debug builds keep the level set on the wrapper. Release builds replace it in both directions:
  // Verbose is cut down to Error, and Suppress is raised to Error.
  const std::vector<Case> cases = {
      {true, AttributionLogLevel::Verbose, AttributionEnvironment::Sandbox, AttributionLogLevel::Verbose},
      {true, AttributionLogLevel::Warn, AttributionEnvironment::Sandbox, AttributionLogLevel::Warn},
      {false, AttributionLogLevel::Verbose, AttributionEnvironment::Production, AttributionLogLevel::Error},
      {false, AttributionLogLevel::Suppress, AttributionEnvironment::Production, AttributionLogLevel::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.debugBuild ? "debug " : "release ") + AttributionLogLevelName(c.designLevel));
    // Each case gets a new fixture, so startCount begins again and no wrapper is left from the
    // case before. TearDown also sets the debug flag to true, so SetDebugBuild has to come after
    // it. The last case is torn down by the framework.
    TearDown();
    SetUp();
    engine::Debug::SetDebugBuild(c.debugBuild);
    AdjustWrapper* wrapper = CreateWrapper(c.designLevel);
    ASSERT_EQ(client().startCount, 1);
    EXPECT_EQ(client().config.environment, c.environment);
    EXPECT_EQ(client().config.logLevel, c.level);
    EXPECT_EQ(client().config.urlStrategy, "india");
    EXPECT_EQ(client().config.appToken, PackagedToken());
    EXPECT_FALSE(client().config.appToken.empty());
    // The wrapper writes the level it chose back into its own field, so in a release build the
    // design value is overwritten.
    EXPECT_EQ(wrapper->debugLogLevel, c.debugBuild ? c.designLevel : AttributionLogLevel::Error);
    EXPECT_EQ(client().authorizationRequests, 0);
  }
}

TEST_F(AdjustWrapperTest, ADesignTimeTokenWinsAndTrackingConsentIsAskedOnlyWhenSet) {
  // Built by hand because CreateWrapper steps the world before a caller could set the token.
  auto* wrapper = engine::GameObject::Create("AdjustWrapper")->AddComponent<AdjustWrapper>();
  wrapper->appToken = "design";
  wrapper->askTrackingConsentOnInit = true;
  world->Step();
  EXPECT_EQ(client().config.appToken, "design");
  EXPECT_EQ(client().authorizationRequests, 1);
  EXPECT_EQ(client().AnswerAuthorization(3), 1);
}

TEST_F(AdjustWrapperTest, ASecondWrapperDestroysItselfAndDoesNotStartTheClientAgain) {
  AdjustWrapper* live = CreateWrapper();
  // This creates another wrapper beside the live one. The steps after it let the duplicate start,
  // find the live instance and be destroyed.
  CreateLaunchObjects();
  world->Step(2);
  EXPECT_EQ(AdjustWrapper::instance(), live);
  EXPECT_EQ(engine::FindObjectsOfType<AdjustWrapper>(true).size(), 1u);
  EXPECT_EQ(client().startCount, 1);
  // A direct second Init on the live wrapper must also leave the client alone.
  live->Init();
  EXPECT_EQ(client().startCount, 1);
}

TEST_F(AdjustWrapperTest, RevenueAndEventsReachTheClientAsTheirSdksReportThem) {
  CreateWrapper();
  // The two sources use different units. The first amount is in millionths, so 2500 becomes 2500 /
  // 1,000,000 = 0.0025, while the second is passed on unchanged as 0.004.
  AdjustWrapper::TrackRevenueAdmob(2500.0, "USD");
  AdjustWrapper::TrackRevenueMAX(0.004, "EUR", "network", "unit", "placement");
  ASSERT_EQ(client().revenues.size(), 2u);
  EXPECT_EQ(client().revenues[0].source, "admob_sdk");
  EXPECT_DOUBLE_EQ(client().revenues[0].amount, 0.0025);
  EXPECT_EQ(client().revenues[0].currency, "USD");
  EXPECT_EQ(client().revenues[1].source, "applovin_max_sdk");
  EXPECT_DOUBLE_EQ(client().revenues[1].amount, 0.004);
  EXPECT_EQ(client().revenues[1].placement, "placement");
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "0.002500 USD"));

  AdjustWrapper::LogEvent("tok1");
  AdjustWrapper::LogEventWithCallbackParam("tok2", "a", "1");
  // An entry needs both a key and a value. {"lonely"} has one element, so it is dropped with a
  // warning that names the token, and the pairs around it are still sent in order.
  AdjustWrapper::LogEventWithCallbackParams("tok3", {{"b", "2"}, {"lonely"}, {"c", "3"}});
  ASSERT_EQ(client().events.size(), 3u);
  EXPECT_TRUE(client().events[0].callbackParameters.empty());
  EXPECT_EQ(client().events[1].callbackParameters, (IAttributionClient::CallbackParameters{{"a", "1"}}));
  EXPECT_EQ(client().events[2].callbackParameters, (IAttributionClient::CallbackParameters{{"b", "2"}, {"c", "3"}}));
  EXPECT_TRUE(world->Logged(engine::LogType::Warning, "tok3"));

  // True asks the user for authorization and false only checks the status. CreateWrapper left
  // consent off, so the single request counted below comes from this call.
  AdjustWrapper::CheckForNewAttStatus(true);
  AdjustWrapper::CheckForNewAttStatus(false);
  EXPECT_EQ(client().authorizationRequests, 1);
  EXPECT_EQ(client().statusChecks, 1);
}

TEST_F(AdjustWrapperTest, TrackingHelpersAnswerAtOnceAndTheStopwatchCountsOnlyWhileRunning) {
  using Kestrova::iOSUtils::AppTrackingTransparencyHelper;
  // Starts at -1 so that a status of 0 proves the callback ran, and it must have run before Init
  // returned because the world is not stepped.
  int initStatus = -1;
  AppTrackingTransparencyHelper::Init([&initStatus](int status) { initStatus = status; });
  EXPECT_EQ(initStatus, 0);
  // An empty callback is accepted.
  AppTrackingTransparencyHelper::Init({});
  int received = -1;
  AppTrackingTransparencyHelper::onTrackingStatusReceived() = [&received](int status) { received = status; };
  AppTrackingTransparencyHelper::AuthorizationTrackingReceived(3);
  EXPECT_EQ(received, 3);
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "Tracking status received: 3"));

  Kestrova::FirebaseManagerNS::AdTrackingEvent event("Inter_Load_3");
  EXPECT_EQ(event.EventName, "Inter_Load_3");
  EXPECT_FALSE(event.TimeData.Stopwatch().IsRunning());
  event.TimeData.Restart();
  EXPECT_TRUE(event.TimeData.Stopwatch().IsRunning());
  // Reset stops the stopwatch as well as clearing it, which is why the time can be compared with
  // exactly 0.
  event.TimeData.Reset();
  EXPECT_FALSE(event.TimeData.Stopwatch().IsRunning());
  EXPECT_EQ(event.TimeData.GetTime(), 0);
}

}  // namespace
