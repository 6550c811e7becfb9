#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/view/manager.h"
#include "app/view/manager_object.h"
#include "engine/core/application.h"
#include "tests/app/navigation_harness.h"
#include "tests/services/launch/launch_fixture.h"

namespace {

using Zel::View::Manager;
using State = Zel::View::ManagerObject::State;

constexpr int kBaseSkin = 43;  // "body_base" in the catalogue

TEST_F(LaunchTest, TheLinkParserReadsTheTargetAndADecimal32BitItemId) {
  // Malformed links are also recorded as analytics exceptions, so analytics has to be ready before
  // the table runs.
  AnalyticsReady();
  // InvalidFormat means the link was split but its value is not an integer, which logs an error
  // and sends nothing to analytics. Malformed means a part of the link is missing, which logs an
  // exception and records it in analytics.
  enum class Outcome { Parsed, InvalidFormat, Malformed };
  struct Case {
    const char* url;
    Outcome outcome;
    const char* scene;
    int id;
    const char* badValue;
  };
  // The target is kept as written, so letter case and a trailing slash survive, and both "item"
  // and "id" work as the key. The value is the text between the first and second "=":
  // "item=43&colour=2" yields "43&colour", which is no number. Outer white space and one sign are
  // allowed. The limits 2147483647 and -2147483648 parse, and one step past either fails. The
  // lower limit is written as -2147483647 - 1 because 2147483648 does not fit an int.
  const std::vector<Case> cases = {
      {"pellimore://DressRoom?item=43", Outcome::Parsed, "DressRoom", 43, ""},
      {"pellimore://dressroom?item=43", Outcome::Parsed, "dressroom", 43, ""},
      {"pellimore://DressRoom/?item=43", Outcome::Parsed, "DressRoom/", 43, ""},
      {"pellimore://DressRoom?id= 43\t", Outcome::Parsed, "DressRoom", 43, ""},
      {"pellimore://DressRoom?id=+43", Outcome::Parsed, "DressRoom", 43, ""},
      {"pellimore://DressRoom?id=-7", Outcome::Parsed, "DressRoom", -7, ""},
      {"pellimore://DressRoom?id=2147483647", Outcome::Parsed, "DressRoom", 2147483647, ""},
      {"pellimore://DressRoom?id=-2147483648", Outcome::Parsed, "DressRoom", -2147483647 - 1, ""},
      {"pellimore://DressRoom?item=43&colour=2", Outcome::InvalidFormat, "", 0, "43&colour"},
      {"pellimore://DressRoom?item=abc", Outcome::InvalidFormat, "", 0, "abc"},
      {"pellimore://DressRoom?item=2147483648", Outcome::InvalidFormat, "", 0, "2147483648"},
      {"pellimore://DressRoom?item=-2147483649", Outcome::InvalidFormat, "", 0, "-2147483649"},
      {"pellimore://DressRoom?item=99999999999999999999", Outcome::InvalidFormat, "", 0, "99999999999999999999"},
      {"pellimore://DressRoom?item=4 3", Outcome::InvalidFormat, "", 0, "4 3"},
      {"pellimore://DressRoom?item=+-4", Outcome::InvalidFormat, "", 0, "+-4"},
      {"pellimore://DressRoom?item=0x2B", Outcome::InvalidFormat, "", 0, "0x2B"},
      {"pellimore://DressRoom?item=", Outcome::InvalidFormat, "", 0, ""},
      {"pellimore://DressRoom?item= ", Outcome::InvalidFormat, "", 0, " "},
      {"pellimore://DressRoom", Outcome::Malformed, "", 0, ""},
      {"pellimore://DressRoom?item", Outcome::Malformed, "", 0, ""},
      {"DressRoom?item=43", Outcome::Malformed, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    world->ClearLogs();
    // Logs are cleared for each case but the recorded exceptions pile up, so the check compares
    // against the count before the call.
    const size_t exceptionsBefore = analytics().exceptions.size();
    // The outputs are compared only after a successful parse. The test promises nothing about them
    // after a failure.
    std::string scene = "untouched";
    int id = 0;
    const bool parsed = DeepLinkHandler::TryParseLinkParams(c.url, scene, id);
    EXPECT_EQ(parsed, c.outcome == Outcome::Parsed);
    if (c.outcome == Outcome::Parsed) {
      EXPECT_EQ(scene, c.scene);
      EXPECT_EQ(id, c.id);
      EXPECT_FALSE(LoggedAny(engine::LogType::Error));
    }
    if (c.outcome == Outcome::InvalidFormat) {
      EXPECT_EQ(CountLogs(engine::LogType::Error,
                          std::string("Parsing item ID failed, string has invalid format: ") + c.badValue),
                1);
      EXPECT_EQ(analytics().exceptions.size(), exceptionsBefore);
    }
    if (c.outcome == Outcome::Malformed) {
      EXPECT_EQ(CountLogs(engine::LogType::Exception, c.url), 1);
      EXPECT_EQ(analytics().exceptions.size(), exceptionsBefore + 1);
      EXPECT_FALSE(world->Logged(engine::LogType::Error, "Parsing item ID failed"));
    }
  }
}

// The navigation with its loading scene, the live handler, and a dress room that writes
// down what it was asked to open.
class DeepLinkLaunch : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    nav_test::RegisterScreen(world->world(), "Loading", journal, nav_test::ScreenOptions::Main());
    nav_test::RegisterScreen(world->world(), "Main", journal, nav_test::ScreenOptions::Main());
    Manager::SetLoadingSceneName("Loading");
    world->Step(3);
    CreateLaunchObjects();
    world->Step();
    DeepLinkHandler::SetDressRoomOpener([this](const DeepLinkDressRoomRequest& request) { opened.push_back(request); });
  }
  DeepLinkHandler& handler() { return *DeepLinkHandler::Instance(); }

  nav_test::Journal journal;
  std::vector<DeepLinkDressRoomRequest> opened;
};

TEST_F(DeepLinkLaunch, ALinkThatArrivesWhileTheNavigationIsBusyIsOpenedAtTheEndOfTheLaunch) {
  // The loading animation marks the navigation as busy, which blocks opening without loading a
  // scene.
  Manager::LoadingAnimation(true);
  ASSERT_FALSE(DeepLinkHandler::CanLoadScene());
  engine::Application::ActivateDeepLink("pellimore://DressRoom?item=43");
  world->Step(5);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(handler().deeplinkURL, "pellimore://DressRoom?item=43");

  Manager::LoadingAnimation(false);
  // The stored link is opened by this call, not by the navigation becoming free. The call also
  // clears allowOpenLink, which ends the time in which links may open.
  EXPECT_TRUE(DeepLinkHandler::HandleLaunchLinks());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].newDoll);
  EXPECT_FALSE(opened[0].openShop);
  ASSERT_TRUE(opened[0].highlightItem.has_value());
  EXPECT_EQ(opened[0].highlightItem->id, kBaseSkin);
  EXPECT_FALSE(handler().allowOpenLink);
}

TEST_F(DeepLinkLaunch, ALinkWhileTheNavigationIsFreeOpensAtOnceAndTheLaunchDoesNotOpenItAgain) {
  engine::Application::ActivateDeepLink("pellimore://DressRoom?item=43");
  ASSERT_EQ(opened.size(), 1u);
  // True here means that a link was opened during the launch, although this call opens nothing.
  // The list staying at one entry shows that.
  EXPECT_TRUE(DeepLinkHandler::HandleLaunchLinks());
  world->Step(3);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(DeepLinkLaunch, LinksAfterTheLaunchAreRememberedButNeverOpened) {
  // No link is waiting, so the result is false, but the call still closes the launch and later
  // links are only stored. The newer one replaces the older, so item 44 is what remains.
  EXPECT_FALSE(DeepLinkHandler::HandleLaunchLinks());
  engine::Application::ActivateDeepLink("pellimore://DressRoom?item=43");
  EXPECT_FALSE(handler().OpenDeepLink("pellimore://DressRoom?item=44"));
  world->Step(3);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(handler().deeplinkURL, "pellimore://DressRoom?item=44");
}

TEST_F(DeepLinkLaunch, AnIdNotInTheCatalogueStillOpensTheDressRoomWithNothingHighlighted) {
  // The id is a valid integer, so parsing succeeds. Only the catalogue lookup fails, and that
  // leaves highlightItem empty without stopping the dress room.
  EXPECT_TRUE(handler().OpenDeepLink("pellimore://DressRoom?item=987654"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_FALSE(opened[0].highlightItem.has_value());
}

TEST_F(DeepLinkLaunch, OtherTargetsAreIgnoredQuietly) {
  // These links all parse. They are turned down because the target must equal "DressRoom" exactly,
  // so a lower-case name or a trailing slash counts as another target and logs no error.
  for (const char* url : {"pellimore://dressroom?item=43", "pellimore://DressRoom/?item=43", "pellimore://Shop?item=43"}) {
    SCOPED_TRACE(url);
    world->ClearLogs();
    EXPECT_FALSE(handler().OpenDeepLink(url));
    EXPECT_EQ(handler().deeplinkURL, url);
    EXPECT_FALSE(LoggedAny(engine::LogType::Error));
    EXPECT_FALSE(LoggedAny(engine::LogType::Exception));
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(DeepLinkLaunch, WithoutADressRoomNothingOpensAndTheLaunchFallsBackToTheShowroom) {
  // An empty opener stands for a missing dress room. The link then gives a warning, and
  // HandleLaunchLinks returns false so that its caller can choose another screen, yet the launch
  // is still closed.
  DeepLinkHandler::SetDressRoomOpener({});
  engine::Application::ActivateDeepLink("pellimore://DressRoom?item=43");
  EXPECT_TRUE(world->Logged(engine::LogType::Warning, "the dress room is not available"));
  EXPECT_FALSE(DeepLinkHandler::HandleLaunchLinks());
  EXPECT_FALSE(handler().allowOpenLink);
}

TEST_F(DeepLinkLaunch, TheLaunchLinkOpensAtTheEndOfTheLaunch) {
  // Set after the handler has started and with no step in between, so HandleLaunchLinks itself
  // must read the launch URL.
  world->world().app().launchUrl = "pellimore://DressRoom?item=44";
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(DeepLinkHandler::HandleLaunchLinks());
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_TRUE(opened[0].highlightItem.has_value());
  EXPECT_EQ(opened[0].highlightItem->id, 44);
}

TEST_F(DeepLinkLaunch, NoSceneLoadsWhileAMainScreenFadesIn) {
  Manager::Load("Main");
  ASSERT_TRUE(nav_test::StepUntil(*world, [] { return Manager::Object()->GetState() == State::SHIELD_FADE_IN; }));
  EXPECT_FALSE(DeepLinkHandler::CanLoadScene());
  // A refused link is not opened later by itself: after the fade the same link has to be passed
  // again, and the list then holds one request, not two.
  EXPECT_FALSE(handler().OpenDeepLink("pellimore://DressRoom?item=43"));
  ASSERT_TRUE(nav_test::StepUntil(*world, [] { return Manager::Object()->GetState() == State::SHIELD_OFF; }));
  EXPECT_TRUE(DeepLinkHandler::CanLoadScene());
  EXPECT_TRUE(handler().OpenDeepLink("pellimore://DressRoom?item=43"));
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(DeepLinkLaunch, ASecondHandlerDestroysItselfAndTheLiveOneKeepsItsLinkAcrossSceneLoads) {
  DeepLinkHandler* live = &handler();
  // Not a real link, just a mark that shows whether the same handler and its field survive the
  // duplicate and the scene load.
  handler().deeplinkURL = "kept";
  CreateLaunchObjects();
  world->Step();
  EXPECT_EQ(DeepLinkHandler::Instance(), live);
  EXPECT_EQ(engine::FindObjectsOfType<DeepLinkHandler>(true).size(), 1u);
  Manager::Load("Main");
  world->Step(30);
  // Asserted, not expected, because the lines below dereference the instance.
  ASSERT_EQ(DeepLinkHandler::Instance(), live);
  EXPECT_EQ(handler().deeplinkURL, "kept");
  // The survivor must still be listening. A duplicate that stayed subscribed would add a second
  // request.
  engine::Application::ActivateDeepLink("pellimore://DressRoom?item=43");
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
