#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_driver.h"
#include "engine/render/text_unicode.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "platform/ad_panels.h"
#include "platform/fake_mobile_ads.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

namespace {

using namespace mobile_ads;

// Null rendering is the default; a test that calls Save asks for software rendering.
TestWorld::Options PanelOptions(TestWorld::Rendering rendering = TestWorld::Rendering::Null) {
  TestWorld::Options options;
  options.rendering = rendering;
  options.engineSystems = true;
  // Pictures need few frames; the panels count real seconds, not frames.
  if (rendering == TestWorld::Rendering::Software) options.step = 0.25;
  // With a step of 0.25, three simulated seconds take 12 frames, and Step(3) moves time by 0.75 s.
  return options;
}

// A stand-in for a game screen under the panels, so the dimming shows.
void GameScreen(TestWorld& w) {
  // The name registered here is the one LoadScene asks for below, so registration has to come
  // first.
  w.world().RegisterScene("Screen", [](engine::Scene) {
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    auto* backdrop = root->AddComponent<engine::Image>();
    backdrop->color = {1.f, 0.965f, 0.933f, 1.f};
    engine::GameObject* band = engine::GameObject::Create("Band", root->transform());
    auto* rect = band->AddComponent<engine::RectTransform>();
    // Anchored across the full width at mid height: the width offset of 0 keeps it as wide as the
    // canvas, and 400 is its height.
    rect->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
    rect->SetSizeDelta({0.f, 400.f});
    band->AddComponent<engine::Image>()->color = {1.f, 0.553f, 0.702f, 1.f};
  });
  w.world().LoadScene("Screen", engine::LoadSceneMode::Single);
  w.Step();
}

// Starts a load, gives it three steps to answer and returns the ad. The result is null if the load
// failed or has not answered by then, since the error is dropped, so callers assert on it before
// use.
template <class Ad>
std::shared_ptr<Ad> Loaded(TestWorld& w, std::function<void(LoadCompletion<Ad>)> load) {
  // A shared slot that the completion also holds: an answer arriving after this function has
  // returned still writes to live memory.
  auto ad = std::make_shared<std::shared_ptr<Ad>>();
  load([ad](std::shared_ptr<Ad> loaded, std::optional<LoadAdError>) { *ad = std::move(loaded); });
  w.Step(3);
  return *ad;
}

// The screen as drawn, written for a person to look at; every label of the ad panels fits.
std::shared_ptr<engine::Texture2D> Save(TestWorld& w, const std::string& name) {
  auto screen = w.CaptureScreen();
  EXPECT_NE(screen, nullptr);
  if (!screen) return nullptr;
  TestWorld::SavePng(*screen, name);
  if (engine::GameObject* panels = w.Find("DontDestroyOnLoad/AdPanels")) {
    EXPECT_TRUE(picture::EveryLabelFits(panels));
  }
  return screen;
}

TEST(AdPanels, RewardedCardShowsProgressThenTheEarnedReward) {
  TestWorld w(PanelOptions(TestWorld::Rendering::Software));
  GameScreen(w);
  FakeMobileAds& fake = *MobileAds::Fake();
  fake.ShowPanels(true);
  ShowScript script;
  script.durationSeconds = 6.0;
  script.waitForClose = true;
  fake.defaultShow = script;
  auto ad = Loaded<RewardedAd>(w, [&fake](LoadCompletion<RewardedAd> done) {
    fake.LoadRewardedAd("ca-app-pub-3940256099942544/5224354917", {}, std::move(done));
  });
  ASSERT_NE(ad, nullptr);
  bool earned = false;
  ad->Show([&earned](Reward) { earned = true; });
  w.StepSeconds(3.0);
  ASSERT_TRUE(fake.panels()->fullScreenShowing());
  EXPECT_NE(w.Find("DontDestroyOnLoad/AdPanels/FullScreenAd/Card"), nullptr);
  const auto halfway = Save(w, "ad_panels_rewarded_halfway");
  ASSERT_NE(halfway, nullptr);
  const picture::Region card = picture::RegionOf(w.Find("DontDestroyOnLoad/AdPanels/FullScreenAd/Card"));
  EXPECT_TRUE(picture::NotFlat(*halfway, card)) << "the card is drawn";
  w.StepSeconds(3.5);
  EXPECT_TRUE(earned);
  const auto done = Save(w, "ad_panels_rewarded_earned");
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(picture::Differ(*halfway, *done, card)) << "the card changes once the reward is earned";
  w.input().PressKey(engine::Key::Escape);
  w.Step(4);
  EXPECT_FALSE(fake.ShowingFullScreenAd());
  EXPECT_FALSE(fake.panels()->fullScreenShowing());
}

TEST(AdPanels, InterstitialCardAndBanners) {
  TestWorld w(PanelOptions(TestWorld::Rendering::Software));
  GameScreen(w);
  FakeMobileAds& fake = *MobileAds::Fake();
  fake.ShowPanels(true);
  auto bottom = fake.CreateBannerView("ca-app-pub-3940256099942544/6300978111",
                                      AdSize::CurrentOrientationAnchoredAdaptive(AdSize::kFullWidth),
                                      BannerPosition::Bottom);
  bottom->LoadAd({});
  AdRequest collapsible;
  collapsible.Extras["collapsible"] = "top";
  auto top = fake.CreateBannerView("ca-app-pub-3940256099942544/2014213617", AdSize::Banner(), BannerPosition::Top);
  top->LoadAd(collapsible);
  w.Step(3);
  EXPECT_EQ(fake.panels()->bannersShown(), 2);
  const auto banners = Save(w, "ad_panels_banners");
  ASSERT_NE(banners, nullptr);
  EXPECT_TRUE(picture::NotFlat(*banners, {0, 0, 1080, 120})) << "a banner along the bottom";
  EXPECT_TRUE(picture::NotFlat(*banners, {0, 1800, 1080, 120})) << "and one along the top";

  auto ad = Loaded<InterstitialAd>(w, [&fake](LoadCompletion<InterstitialAd> done) {
    fake.LoadInterstitialAd("ca-app-pub-3940256099942544/1033173712", {}, std::move(done));
  });
  ASSERT_NE(ad, nullptr);
  ad->Show();
  w.StepSeconds(1.0);
  const auto interstitial = Save(w, "ad_panels_interstitial");
  ASSERT_NE(interstitial, nullptr);
  EXPECT_TRUE(picture::Differ(*banners, *interstitial, {0, 600, 1080, 700})) << "the ad covers the screen";
  w.StepSeconds(4.5);
  EXPECT_FALSE(fake.panels()->fullScreenShowing()) << "closes by itself after its time";

  top->Hide();
  bottom->Destroy();
  w.Step(3);
  EXPECT_EQ(fake.panels()->bannersShown(), 0);
}

// A wrong ad unit id from the settings, as long as a pasted page and holding tags, shows its
// start as written on the card and the banner, and the panels go on.
TEST(AdPanels, AnOverlongUnitIdIsShownCutAndAsWritten) {
  TestWorld w(PanelOptions(TestWorld::Rendering::Software));
  GameScreen(w);
  FakeMobileAds& fake = *MobileAds::Fake();
  fake.ShowPanels(true);
  std::string id = "ca-app-pub-<b>3940256099942544</b>/";
  while (id.size() < 100000) id += "1033173712";
  auto banner = fake.CreateBannerView(id, AdSize::Banner(), BannerPosition::Top);
  banner->LoadAd({});
  auto ad = Loaded<InterstitialAd>(w, [&](LoadCompletion<InterstitialAd> done) {
    fake.LoadInterstitialAd(id, {}, std::move(done));
  });
  ASSERT_NE(ad, nullptr);
  ad->Show();
  w.StepSeconds(1.0);
  ASSERT_TRUE(fake.panels()->fullScreenShowing());
  Save(w, "ad_panels_long_unit_id");
  int shown = 0;
  for (engine::Label* label : engine::FindObjectsOfType<engine::Label>()) {
    if (label->gameObject()->name() != "AdUnit") continue;
    ++shown;
    SCOPED_TRACE(label->text());
    EXPECT_LE(engine::TextUnicode::Decode(label->text()).size(), 64u);
    EXPECT_EQ(label->text().rfind("ca-app-pub-<b>3940256099942544</b>/", 0), 0u) << "tags shown as written";
    EXPECT_EQ(label->text().substr(label->text().size() - 3), "\u2026");
    EXPECT_FALSE(label->supportRichText);
    EXPECT_FALSE(label->mesh().lines.empty());
    if (label->resizeTextForBestFit) {
      EXPECT_FALSE(label->mesh().truncated) << "the card shows all of it";
    }
  }
  EXPECT_EQ(shown, 2) << "the card's and the banner's";
}

TEST(AdPanels, EscClosesOnlyOnceTheAdMayCloseAndAnEarlyCloseEarnsNothing) {
  TestWorld w(PanelOptions());
  FakeMobileAds& fake = *MobileAds::Fake();
  fake.ShowPanels(true);
  ShowScript script;
  // Much longer than the test waits before closing, so the ad cannot have ended by itself when
  // Escape is tried.
  script.durationSeconds = 30.0;
  fake.defaultShow = script;
  auto ad = Loaded<RewardedAd>(w, [&fake](LoadCompletion<RewardedAd> done) {
    fake.LoadRewardedAd("unit-r", {}, std::move(done));
  });
  ASSERT_NE(ad, nullptr);
  bool earned = false;
  ad->Show([&earned](Reward) { earned = true; });
  w.Step(3);
  w.input().PressKey(engine::Key::Escape);
  w.Step(4);
  EXPECT_TRUE(fake.ShowingFullScreenAd()) << "too early to close";
  // The same key works after this wait: what changed is the time the ad has been up, not the
  // input.
  w.StepSeconds(2.5);
  w.input().PressKey(engine::Key::Escape);
  w.Step(4);
  EXPECT_FALSE(fake.ShowingFullScreenAd());
  // Runs beyond the full 30 seconds, so a reward that was merely late would show up here.
  w.StepSeconds(30.0);
  EXPECT_FALSE(earned);
}

TEST(AdPanels, TheCardTakesEveryTouchAndItsCloseButtonCloses) {
  TestWorld w(PanelOptions());
  int gameTaps = 0;
  w.world().RegisterScene("Screen", [&gameTaps](engine::Scene) {
    // This scene brings its own EventSystem, since the button has to receive real taps.
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    engine::GameObject* play = engine::GameObject::Create("Play", root->transform());
    root->SetLayer(engine::LayerMask::NameToLayer("UI"));
    play->SetLayer(engine::LayerMask::NameToLayer("UI"));
    auto* rect = play->AddComponent<engine::RectTransform>();
    // A button this large lies under the card and its close button, so a touch that fell through
    // would be counted.
    rect->SetSizeDelta({1080.f, 1920.f});
    play->AddComponent<engine::Image>();
    play->AddComponent<engine::Button>()->onClick.AddListener([&gameTaps] { ++gameTaps; });
  });
  w.world().LoadScene("Screen", engine::LoadSceneMode::Single);
  w.Step();
  ASSERT_TRUE(w.Tap("Screen/Canvas/Play"));
  // Proves the button works without an ad; otherwise an unchanged count later would mean nothing.
  ASSERT_EQ(gameTaps, 1);

  FakeMobileAds& fake = *MobileAds::Fake();
  fake.ShowPanels(true);
  ShowScript script;
  script.durationSeconds = 20.0;
  fake.defaultShow = script;
  auto ad = Loaded<InterstitialAd>(w, [&fake](LoadCompletion<InterstitialAd> done) {
    fake.LoadInterstitialAd("unit-i", {}, std::move(done));
  });
  ASSERT_NE(ad, nullptr);
  ad->Show();
  w.Step(3);
  // Tap still returns true here although the button gets nothing, so its result does not show who
  // took the touch. The count does.
  ASSERT_TRUE(w.Tap("Screen/Canvas/Play"));
  EXPECT_EQ(gameTaps, 1) << "the game takes no touches while an ad is up";
  // Long enough for the ad to allow closing, yet far from its 20 seconds, so the close comes from
  // the button.
  w.StepSeconds(2.5);
  ASSERT_TRUE(w.Tap("DontDestroyOnLoad/AdPanels/FullScreenAd/Card/Header/Close"));
  w.Step(3);
  EXPECT_FALSE(fake.ShowingFullScreenAd());
  // The card is removed from the tree, not just hidden, and touches reach the game again.
  EXPECT_EQ(w.Find("DontDestroyOnLoad/AdPanels/FullScreenAd"), nullptr);
  ASSERT_TRUE(w.Tap("Screen/Canvas/Play"));
  EXPECT_EQ(gameTaps, 2);
}

}  // namespace
