/*
 * Checks the popup that blocks the game while the network is away, if the server asks for it. Each
 * test first settles the remote configuration through the fake installation and config clients,
 * then switches the fake reachability and counts how often the popup scene was loaded. The flag
 * counts only after a fetch has succeeded and been activated; before that, or after a failure,
 * going offline opens nothing. The tests also follow the gate through closing, a returning
 * network, screen changes and a duplicate gate object.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/view/manager.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "platform/reachability.h"
#include "services/internet/check_no_internet.h"
#include "services/internet/require_internet_controller.h"
#include "services/remote_config/firebase_remote_config_helper.h"
#include "tests/services/review/review_fixture.h"

namespace {

using engine::NetworkReachability;
using Zel::View::Manager;

constexpr const char* kScene = RequireInternetController::REQUIRE_INTERNET_SCENE_NAME;

class InternetGate : public ReviewWorld {
 protected:
  void SetUp() override {
    ReviewWorld::SetUp();
    // The gate exists before any configuration does, so it has to pick up the result of a fetch
    // that comes later.
    CreateInternetGateObjects();
    w.Step();
  }

  // The remote configuration's first result: `flag` as the server's require_internet.
  void Fetch(bool success, const char* flag = "true") {
    CreateRemoteConfigObjects();
    w.Step();
    // The fetch can be completed only once the installation token has been answered and a frame
    // has passed, hence the fixed order of answers and steps.
    InstallationsClient::Fake()->CompleteToken({TaskResult::State::Completed, "token"});
    w.Step();
    FakeRemoteConfigClient& remote = *RemoteConfigClient::Fake();
    // The value is set even when the fetch is about to fail, so a failing test shows that a "true"
    // on the server is not taken over.
    remote.values[CheckNoInternet::kRemoteKey] = flag;
    ASSERT_TRUE(remote.CompleteFetch(success ? TaskResult::Success() : TaskResult::Fault(2, "unreachable")));
    w.Step();
    // Activation is requested only after a successful fetch; a failed one leaves nothing to
    // complete.
    if (success) {
      ASSERT_TRUE(remote.CompleteActivate(TaskResult::Success()));
      w.Step();
    }
    w.Step();
  }

  void Network(NetworkReachability reachability) { Reachability::Fake()->Set(reachability); }
  void Offline() { Network(NetworkReachability::NotReachable); }
  void Online() { Network(NetworkReachability::ReachableViaLocalAreaNetwork); }

  // Null when the top controller is of another type, so it doubles as the test for whether the
  // popup is on top.
  RequireInternetController* Gate() { return dynamic_cast<RequireInternetController*>(Manager::TopController()); }
  void CloseGate() {
    // Shown, so that the navigation shield no longer takes the tap.
    ASSERT_TRUE(StepUntil([&] { return Gate() != nullptr && !Manager::IsActiveShield(); }));
    ASSERT_TRUE(w.Tap(std::string(kScene) + "/Canvas/Panel/RetryButton"));
    // Returns in the first frame without the scene, which lets a caller look at the gate's state
    // right at the close.
    ASSERT_TRUE(StepUntil([&] { return !Loaded(kScene); }));
  }
};

TEST_F(InternetGate, TheFlagComesFromASuccessfulFetch) {
  EXPECT_FALSE(CheckNoInternet::rmcfRequireInternet());
  Fetch(true);
  EXPECT_TRUE(CheckNoInternet::rmcfRequireInternet());
}

TEST_F(InternetGate, OfflineOpensExactlyOnePopupHoweverLongItLasts) {
  Fetch(true);
  Offline();
  w.Step(600);
  EXPECT_EQ(LoadCount(kScene), 1);
  EXPECT_TRUE(CheckNoInternet::IsShowing());
  // The main screen and the popup; the count drops back to 1 once the popup is closed.
  EXPECT_EQ(Manager::stackCount(), 2);
  EXPECT_NE(Gate(), nullptr);
  EXPECT_EQ(engine::Application::internetReachability(), NetworkReachability::NotReachable);
}

TEST_F(InternetGate, ClosingWhileStillOfflineOpensItAgain) {
  Fetch(true);
  Offline();
  CloseGate();
  // Asked for again in the very frame the closed one went.
  EXPECT_TRUE(CheckNoInternet::IsShowing());
  ASSERT_TRUE(StepUntil([&] { return Gate() != nullptr; }));
  w.Step(300);
  // The first popup and its replacement. The 300 frames offline add no third, since the
  // replacement is still open.
  EXPECT_EQ(LoadCount(kScene), 2);
  CloseGate();
  w.Step(60);
  EXPECT_EQ(LoadCount(kScene), 3);
}

TEST_F(InternetGate, ClosingOnceTheNetworkIsBackEndsTheGateUntilTheNextLoss) {
  Fetch(true);
  Offline();
  ASSERT_TRUE(StepUntil([&] { return Gate() != nullptr; }));
  // The network returns while the popup is up, yet the popup stays until it is closed by hand.
  // Carrier data ends the gate just as a local network does.
  Network(NetworkReachability::ReachableViaCarrierDataNetwork);
  CloseGate();
  w.Step(300);
  EXPECT_EQ(LoadCount(kScene), 1);
  EXPECT_FALSE(CheckNoInternet::IsShowing());
  EXPECT_EQ(Manager::stackCount(), 1);

  Offline();
  w.Step(120);
  // The gate is armed again after a full round: one load for the first loss, one for this.
  EXPECT_EQ(LoadCount(kScene), 2);
}

TEST_F(InternetGate, AServerFlagOfFalseLeavesTheGateOff) {
  Fetch(true, "false");
  EXPECT_FALSE(CheckNoInternet::rmcfRequireInternet());
  Offline();
  w.Step(240);
  EXPECT_EQ(LoadCount(kScene), 0);
}

TEST_F(InternetGate, AFailedFetchLeavesTheGateOff) {
  Fetch(false);
  EXPECT_FALSE(CheckNoInternet::rmcfRequireInternet());
  Offline();
  w.Step(240);
  EXPECT_EQ(LoadCount(kScene), 0);
}

TEST_F(InternetGate, WithoutAnyFetchGoingOfflineChangesNothing) {
  Offline();
  w.Step(240);
  EXPECT_EQ(LoadCount(kScene), 0);
}

TEST_F(InternetGate, TheGateSurvivesScreenChangesAndAScreenChangeKeepsItUp) {
  nav_test::RegisterScreen(w.world(), "Showroom", journal, nav_test::ScreenOptions::Main());
  Fetch(true);
  Manager::Load("Showroom");
  ASSERT_TRUE(StepUntil([] { return Manager::MainController() != nullptr && Manager::MainController()->SceneName() == "Showroom"; }));
  ASSERT_NE(CheckNoInternet::InstanceIfExists(), nullptr);
  Offline();
  ASSERT_TRUE(StepUntil([&] { return Gate() != nullptr; }));
  w.Step(30);
  // A new main screen unloads the popup with the old one; the gate comes back over the new.
  ASSERT_TRUE(Manager::Load("Main"));
  ASSERT_TRUE(StepUntil([] { return Manager::MainController() != nullptr && Manager::MainController()->SceneName() == "Main"; }, 300));
  ASSERT_TRUE(StepUntil([&] { return Gate() != nullptr; }));
  // One load over Showroom and one over Main.
  EXPECT_EQ(LoadCount(kScene), 2);
}

TEST_F(InternetGate, ASecondGateObjectDestroysItself) {
  CheckNoInternet* first = CheckNoInternet::InstanceIfExists();
  ASSERT_NE(first, nullptr);
  engine::GameObject* second = engine::GameObject::Create("CheckNoInternet");
  // Two attempts at a duplicate: a component added by hand and a second call of the creation
  // function. Neither may replace the first instance.
  second->AddComponent<CheckNoInternet>();
  CreateInternetGateObjects();
  w.Step(2);
  EXPECT_EQ(CheckNoInternet::InstanceIfExists(), first);
  EXPECT_EQ(engine::FindObjectsOfType<CheckNoInternet>(true).size(), 1u);
}

}  // namespace
