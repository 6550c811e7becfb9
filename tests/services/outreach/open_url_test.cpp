/*
 * Drives the link scripts in a simulated world with a fake URL opener and checks which addresses
 * are opened, in what order and when. A click opens the app link first and starts a one-second
 * wait; the web page follows unless the game lost focus during that wait. The link button also
 * credits a mission one second after a click, through a hook that the tests point at a list. The
 * tests step the world by hand, so that their checks fall just before and just after the second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "platform/url_opener.h"
#include "services/outreach/external_link_button.h"
#include "services/outreach/open_url_script.h"
#include "tests/services/outreach/outreach_fixture.h"

using outreach_test::ServicesFolder;

namespace {

constexpr const char* kApp = "fb://page/pellimore";
constexpr const char* kWeb = "https://facebook.test/pellimore";

class OpenUrl : public ::testing::Test {
 protected:
  OpenUrl() : w(outreach_test::Options(folder)) {}

  OpenUrlScript* MakeScript(const std::string& app, const std::string& web) {
    auto* script = engine::GameObject::Create("Link")->AddComponent<OpenUrlScript>();
    script->appUrl = app;
    script->url = web;
    return script;
  }
  const std::vector<std::string>& opened() { return UrlOpener::Fake()->opened; }

  // Has to stay above `w`: the constructor makes the world's options from it, and members are
  // built in declaration order.
  ServicesFolder folder;
  TestWorld w;
};

}  // namespace

// One step is a sixtieth of a second, so 3 + 20 steps make 0.38 s; with 0.5 s more the clock is
// still under the second, and the last 0.2 s ends at 1.08 s. A focus loss during the wait is what
// stops the web page; having the app installed is not enough, as the last case shows.
TEST_F(OpenUrl, TheAppLinkFallsBackToTheWebAfterASecondUnlessThePlayerLeftForTheApp) {
  enum class Player { Stays, LeavesAndReturns, LeavesAndStaysAway };
  struct Case {
    const char* name;
    bool installed;
    Player player;
    bool webOpens;
  };
  const Case cases[] = {
      {"app not installed", false, Player::Stays, true},
      {"app installed, player went there and came back", true, Player::LeavesAndReturns, false},
      // A desktop game keeps running while the player is in the other app.
      {"app installed, player still away when the second ends", true, Player::LeavesAndStaysAway, false},
      {"app took the link but the game never lost focus", true, Player::Stays, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one world, so addresses opened by the case before would spoil the first
    // check.
    UrlOpener::Fake()->opened.clear();
    UrlOpener::Fake()->installedSchemes = c.installed ? std::set<std::string>{"fb"} : std::set<std::string>{};
    OpenUrlScript* script = MakeScript(kApp, kWeb);
    script->OpenUrl();
    EXPECT_EQ(opened(), std::vector<std::string>{kApp}) << "the app link first";
    EXPECT_TRUE(script->clicked);
    w.Step(3);
    if (c.player != Player::Stays) w.world().SendApplicationFocus(false);
    w.Step(20);
    if (c.player == Player::LeavesAndReturns) w.world().SendApplicationFocus(true);
    w.StepSeconds(0.5);  // 0.88 s since the click
    EXPECT_EQ(opened().size(), 1u) << "nothing more before the second is up";
    w.StepSeconds(0.2);
    const std::vector<std::string> expected =
        c.webOpens ? std::vector<std::string>{kApp, kWeb} : std::vector<std::string>{kApp};
    EXPECT_EQ(opened(), expected);
    EXPECT_FALSE(script->clicked);
    EXPECT_FALSE(script->leftApp);
    // Focus is given back so that the next case starts with the game in front.
    if (c.player == Player::LeavesAndStaysAway) w.world().SendApplicationFocus(true);
    engine::Destroy(script->gameObject());
    w.Step();
  }
}

// Focus lost before the click must not set `leftApp`, or the wait that follows would skip the web
// page. After 1.1 s the click is over and a focus loss is ignored again.
TEST_F(OpenUrl, FocusChangesOutsideAClickDoNotCount) {
  OpenUrlScript* script = MakeScript(kApp, kWeb);
  w.world().SendApplicationFocus(false);
  w.world().SendApplicationFocus(true);
  EXPECT_FALSE(script->leftApp);
  script->OpenUrl();
  w.StepSeconds(1.1);
  EXPECT_EQ(opened(), (std::vector<std::string>{kApp, kWeb}));
  w.world().SendApplicationFocus(false);
  EXPECT_FALSE(script->leftApp) << "the click is over";
}

TEST_F(OpenUrl, WithoutAnAppLinkTheWebPageOpensAtOnce) {
  OpenUrlScript* script = MakeScript("", kWeb);
  script->OpenUrl();
  EXPECT_EQ(opened(), std::vector<std::string>{kWeb});
  EXPECT_FALSE(script->clicked);
  // Longer than the wait, so a fallback started by mistake would show up as a second address.
  w.StepSeconds(1.5);
  EXPECT_EQ(opened().size(), 1u);
}

// The second click at 0.5 s moves the deadline from 1.0 s to 1.5 s. At 1.2 s the first wait would
// have ended, yet no web page is open; at 1.6 s there is exactly one.
TEST_F(OpenUrl, ASecondClickRestartsTheWaitAndOpensTheWebOnce) {
  OpenUrlScript* script = MakeScript(kApp, kWeb);
  script->OpenUrl();
  w.StepSeconds(0.5);
  script->OpenUrl();
  w.StepSeconds(0.7);
  EXPECT_EQ(opened(), (std::vector<std::string>{kApp, kApp})) << "the first wait was replaced";
  w.StepSeconds(0.4);
  EXPECT_EQ(opened(), (std::vector<std::string>{kApp, kApp, kWeb}));
}

// The expected addresses come from the fixture's settings, with `{0}` in each template replaced by
// the package id.
TEST_F(OpenUrl, TheStoreScriptPointsAtTheGamesOwnPage) {
  EXPECT_EQ(OpenUrlMyStore::PLAY_STORE_APP_URL(), "market://details?id=com.test.pellimore");
  EXPECT_EQ(OpenUrlMyStore::PLAY_STORE_URL(), "https://store.test/apps/details?id=com.test.pellimore");
  auto* store = engine::GameObject::Create("Store")->AddComponent<OpenUrlMyStore>();
  UrlOpener::Fake()->installedSchemes = {"market"};
  store->OpenUrl();  // in the frame it was made
  EXPECT_EQ(opened(), std::vector<std::string>{"market://details?id=com.test.pellimore"});
  w.StepSeconds(1.1);
  EXPECT_EQ(opened().back(), "https://store.test/apps/details?id=com.test.pellimore");
}

namespace {

class LinkButtons : public OpenUrl {
 protected:
  void SetUp() override {
    ExternalLinkButton::SetMissionProgressHook([this](MissionType type) { credited.push_back(type); });
  }
  engine::Button* MakeButton(ExternalLinkButton::LinkType type) {
    engine::GameObject* object = engine::GameObject::Create("LinkButton");
    auto* button = object->AddComponent<engine::Button>();
    // Added before the link button, which then finds a script on the object; a link button without
    // one makes its own.
    object->AddComponent<OpenUrlScript>();
    object->AddComponent<ExternalLinkButton>()->SetLinkType(type);
    return button;
  }
  std::vector<MissionType> credited;
};

}  // namespace

TEST_F(LinkButtons, TheTablesHoldTheSettingsLinks) {
  using LinkType = ExternalLinkButton::LinkType;
  EXPECT_EQ(ExternalLinkButton::WebUrls().at(LinkType::Facebook), kWeb);
  EXPECT_EQ(ExternalLinkButton::WebUrls().at(LinkType::Discord), "https://discord.test/invite/pellimore");
  EXPECT_EQ(ExternalLinkButton::AppUrls().at(LinkType::Facebook), kApp);
  EXPECT_EQ(ExternalLinkButton::AppUrls().count(LinkType::Discord), 0u) << "the chat has no app link";
  engine::Button* button = MakeButton(LinkType::Discord);
  auto* script = button->gameObject()->GetComponent<OpenUrlScript>();
  EXPECT_EQ(script->url, "https://discord.test/invite/pellimore");
  EXPECT_EQ(script->appUrl, "");
}

// Six steps put the second click at 0.1 s, so the credits are due at 1.0 s and 1.1 s, and the
// checks fall at 0.95 s and 1.25 s. Unlike the wait for the web page, a pending credit is not
// replaced by another click: two arrive, while the Facebook web page opens once.
TEST_F(LinkButtons, EachClickCreditsItsMissionOneSecondLater) {
  struct Case {
    ExternalLinkButton::LinkType type;
    MissionType mission;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {ExternalLinkButton::LinkType::Discord, MissionType::Follow_Discord,
       {"https://discord.test/invite/pellimore", "https://discord.test/invite/pellimore"}},
      {ExternalLinkButton::LinkType::Facebook, MissionType::Follow_Fanpage, {kApp, kApp, kWeb}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    credited.clear();
    UrlOpener::Fake()->opened.clear();
    engine::Button* button = MakeButton(c.type);
    button->Click();
    w.Step(6);
    button->Click();
    w.StepSeconds(0.85);
    EXPECT_TRUE(credited.empty()) << "not before a second has passed";
    w.StepSeconds(0.3);
    EXPECT_EQ(credited, (std::vector<MissionType>{c.mission, c.mission})) << "two clicks, two credits";
    EXPECT_EQ(opened(), c.opened);
    engine::Destroy(button->gameObject());
    w.Step();
  }
}

TEST_F(LinkButtons, TheCreditSurvivesTheButtonsScreenClosing) {
  engine::Button* button = MakeButton(ExternalLinkButton::LinkType::Discord);
  button->Click();
  // The object goes while its credit is still pending, so the credit cannot depend on the button
  // being alive.
  engine::Destroy(button->gameObject());
  w.StepSeconds(1.2);
  EXPECT_EQ(credited, std::vector<MissionType>{MissionType::Follow_Discord});
}

TEST_F(LinkButtons, WithoutAMissionStoreTheProgressIsLogged) {
  ExternalLinkButton::SetMissionProgressHook(nullptr);
  MakeButton(ExternalLinkButton::LinkType::Facebook)->Click();
  w.StepSeconds(1.2);
  EXPECT_TRUE(w.Logged(engine::LogType::Log, "Follow_Fanpage +1"));
}

// Builds its own world because the shared fixture's settings hold working links. The empty invite
// leads to a warning instead of an opened address, and the mission is credited all the same.
TEST(LinkButtonSettings, MissingLinksOpenNothingButStillCredit) {
  ServicesFolder folder(R"({"links": {"discordInvite": ""}})");
  TestWorld w(outreach_test::Options(folder));
  std::vector<MissionType> credited;
  ExternalLinkButton::SetMissionProgressHook([&](MissionType type) { credited.push_back(type); });
  engine::GameObject* object = engine::GameObject::Create("LinkButton");
  auto* link = object->AddComponent<ExternalLinkButton>();
  link->SetLinkType(ExternalLinkButton::LinkType::Discord);
  ASSERT_NE(link->openUrlScript.Get(), nullptr) << "a button without a script gets one";
  link->OnClick();
  w.StepSeconds(1.2);
  EXPECT_TRUE(UrlOpener::Fake()->opened.empty());
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "no address"));
  EXPECT_EQ(credited, std::vector<MissionType>{MissionType::Follow_Discord});
}
