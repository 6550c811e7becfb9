#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "ads/admob/admob_manager.h"
#include "ads/game/show_ad_on_app_resume.h"
#include "app/localization/localization_controller.h"
#include "app/ui_helpers/toast_message_custom.h"
#include "engine/core/player_prefs.h"
#include "platform/reachability.h"
#include "ads/game/banner_background.h"
#include "tests/ads/messages/messages_fixture.h"
#include "tests/support/picture_checks.h"

namespace {

using Kestrova::AdMob::AdMobManager;
using Kestrova::AdsMediation::AdObjectState;
using Kestrova::AdsMediation::AdRequestOption;
using Kestrova::AdsMediation::AdsManager;
using Kestrova::AdsMediation::ShowAdOnAppResume;
using messages_test::MessagesWorld;

class AdMessages : public MessagesWorld {};

// One closing of an ad: the stored total before it and what has to follow from it.
struct CloseCase {
  const char* what;
  bool interstitial;
  int before;
  bool counts;  // a successful interstitial show, or a finished rewarded ad
  // Read for rewarded rows alone; interstitial rows leave it value-initialised.
  RewardResult::Type rewardType;
  const char* milestone;  // empty: none
};

TEST_F(AdMessages, CloseCountersLogTheirMilestonesUpToTwentyAndAlwaysTheCount) {
  constexpr int kMax = std::numeric_limits<int>::max();
  const CloseCase cases[] = {
      {"first interstitial", true, 0, true, {}, ""},
      {"fifth interstitial", true, 4, true, {}, "Camp_InterClose_5"},
      {"twentieth interstitial", true, 19, true, {}, "Camp_InterClose_20"},
      {"twenty-fifth interstitial", true, 24, true, {}, ""},
      {"an interstitial that did not show", true, 4, false, {}, ""},
      {"fifth rewarded", false, 4, true, RewardResult::Type::Finished, "Camp_RewardedComplete_5"},
      {"fifteenth rewarded", false, 14, true, RewardResult::Type::Finished, "Camp_RewardedComplete_15"},
      {"a cancelled rewarded", false, 4, false, RewardResult::Type::Canceled, ""},
      {"a rewarded still loading", false, 9, false, RewardResult::Type::Loading, ""},
      {"an interstitial with the saved total at the maximum", true, kMax, true, {}, ""},
      {"a rewarded with the saved total at the maximum", false, kMax, true, RewardResult::Type::Finished, ""},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.what);
    const char* pref = c.interstitial ? HandleAdsManagerMessage::PREF_INTER_AD_CLOSED_TOTAL
                                      : HandleAdsManagerMessage::PREF_REWARD_AD_CLOSED_TOTAL;
    const char* countEvent = c.interstitial ? "InterClose" : "RewardedComplete";
    engine::PlayerPrefs::SetInt(pref, c.before);
    analytics->events.clear();
    if (c.interstitial) {
      AdsManager::OnInterAdClosedEvent().Invoke(AdPlacement::BackShowroom_Interstitial, c.counts);
    } else {
      AdsManager::OnRewardAdClosedEvent().Invoke(AdPlacement::Gacha_Freecoin_Rewarded, RewardResult(c.rewardType, std::nullopt));
    }
    if (!c.counts) {
      EXPECT_EQ(engine::PlayerPrefs::GetInt(pref, 0), c.before);
      EXPECT_TRUE(analytics->events.empty());
      continue;
    }
    // A total at the maximum stays there, and says so.
    const int count = c.before == kMax ? kMax : c.before + 1;
    EXPECT_EQ(engine::PlayerPrefs::GetInt(pref, 0), count);
    EXPECT_EQ(world->Logged(engine::LogType::Warning, std::string(pref) + " stays at"), c.before == kMax);
    const size_t expected = std::string(c.milestone).empty() ? 1u : 2u;
    ASSERT_EQ(analytics->events.size(), expected);
    if (expected == 2u) {
      EXPECT_EQ(analytics->events[0].name, c.milestone);
      EXPECT_TRUE(analytics->events[0].parameters.empty());
    }
    EXPECT_EQ(analytics->events.back().name, countEvent);
    EXPECT_EQ(analytics->events.back().Text("count"), std::to_string(count));
  }
}

enum class Format { Interstitial, Rewarded, AppOpen };

// A format and whether its show must bring both volumes down to zero.
struct MuteCase {
  const char* what;
  Format format;
  bool mutes;
};

TEST_F(AdMessages, InterstitialAndRewardedAdsPlayInSilenceAndTheSavedVolumesComeBack) {
  StartAds();
  const MuteCase cases[] = {
      {"interstitial", Format::Interstitial, true},
      {"rewarded", Format::Rewarded, true},
      {"app-open (its banners and sound are the resume hook's)", Format::AppOpen, false},
  };
  for (const MuteCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Two different volumes, so that a restore which swaps them would be noticed. Save puts them
    // in the store, against which the muted state is compared further down.
    AudioManager::SetBgmVolume(0.6f);
    AudioManager::SetSfxVolume(0.4f);
    AudioManager::Save();
    bool closed = false;
    if (c.format == Format::Interstitial) {
      LoadInterstitial(AdPlacement::BackShowroom_Interstitial);
      ads->ShowInterstitial(AdPlacement::BackShowroom_Interstitial, [&](bool) { closed = true; });
    } else if (c.format == Format::Rewarded) {
      AdsManager::Reward(AdPlacement::Gacha_Freecoin_Rewarded, [&](RewardResult) { closed = true; });
    } else {
      bool loaded = false;
      ads->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, [&](bool ok) { loaded = ok; }, false);
      ASSERT_TRUE(StepUntil([&] { return loaded; }));
      ads->ShowAppOpenAd(AdPlacement::GameResume_AppOpenAD, [&](bool) { closed = true; });
    }
    // The volumes are read while the ad is on screen, not merely requested, with two more frames
    // for the change to take effect.
    ASSERT_TRUE(StepUntil([&] { return fake->ShowingFullScreenAd(); }));
    world->Step(2);
    if (c.mutes) {
      EXPECT_EQ(AudioManager::BgmVolume(), 0.f);
      EXPECT_EQ(AudioManager::SfxVolume(), 0.f);
    } else {
      EXPECT_FLOAT_EQ(AudioManager::BgmVolume(), 0.6f);
      EXPECT_FLOAT_EQ(AudioManager::SfxVolume(), 0.4f);
    }
    // Silence is not saved: the store keeps the player's own volumes.
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(AudioManager::PREF_BGM_VOLUME, -1.f), 0.6f);
    ASSERT_TRUE(StepUntil([&] { return closed; }));
    world->Step(2);
    // This holds for the app-open row as well, whose volumes were not touched at any point.
    EXPECT_FLOAT_EQ(AudioManager::BgmVolume(), 0.6f);
    EXPECT_FLOAT_EQ(AudioManager::SfxVolume(), 0.4f);
    // Longer than the one second after which banners come back, so that nothing started by this
    // close is still waiting when the next row begins.
    world->StepSeconds(1.5);
  }
  // One interstitial and one rewarded ad were closed above; the app-open ad must add to neither
  // total.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(HandleAdsManagerMessage::PREF_INTER_AD_CLOSED_TOTAL, 0), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(HandleAdsManagerMessage::PREF_REWARD_AD_CLOSED_TOTAL, 0), 1);
}

TEST_F(AdMessages, ABannerPutAwayForAnInterstitialComesBackOneSecondOfGameTimeAfterItCloses) {
  StartAds();
  ShowBannerNow();
  EXPECT_TRUE(BannerBackgroundShown());
  int restores = 0;
  // Counts the signal that banners are back. It is watched apart from the banner's state because
  // the banner may need more frames after it to be showing again.
  engine::Subscription counted = ShowAdOnAppResume::OnAllBannersRestored().Subscribe([&] { ++restores; });
  mobile_ads::ShowScript stays;
  // Keeps the ad on screen until CloseShowingAd is called, so the test can let time pass
  // underneath it.
  stays.waitForClose = true;
  fake->ScriptShows(mobile_ads::AdFormat::Interstitial, {stays});

  bool closed = false;
  ads->RequestAndShowInterstitial(AdPlacement::BackShowroom_Interstitial,
                                  AdRequestOption(nullptr, [&](bool) { closed = true; }, true));
  // No frame has run since the request: the banner and its strip must be gone by the time the call
  // returns.
  EXPECT_NE(StateOf(AdPlacement::Gameplay_Banner), AdObjectState::Showing) << "the overlay puts the banner away";
  EXPECT_FALSE(BannerBackgroundShown());
  ASSERT_TRUE(StepUntil([&] { return fake->ShowingFullScreenAd(); }));
  // More than the one-second delay, so a return set off by the end of the overlay would have
  // happened by now.
  world->StepSeconds(1.5);
  EXPECT_EQ(restores, 0) << "the overlay's end does not bring banners back over the ad";
  ASSERT_TRUE(fake->CloseShowingAd());
  ASSERT_TRUE(StepUntil([&] { return closed; }));

  // Slowed game time stretches the wait: 1 s of game time is 2 s of frames at half speed.
  engine::Time::SetTimeScale(0.5f);
  // At half speed 1.8 s of frames are 0.9 s of game time, just short of the second. The next 0.3 s
  // add 0.15 and bring it to 1.05, past it.
  world->StepSeconds(1.8);
  EXPECT_EQ(restores, 0);
  EXPECT_NE(StateOf(AdPlacement::Gameplay_Banner), AdObjectState::Showing);
  world->StepSeconds(0.3);
  EXPECT_EQ(restores, 1);
  // The time scale applies to the whole engine. No ASSERT stands between slowing it and this line,
  // so a failed check cannot skip the reset.
  engine::Time::SetTimeScale(1.f);
  ASSERT_TRUE(StepUntil([&] { return StateOf(AdPlacement::Gameplay_Banner) == AdObjectState::Showing; }));
  EXPECT_TRUE(BannerBackgroundShown());
}

TEST_F(AdMessages, BannersComeBackWhenTheOverlayEndsWithoutAnAd) {
  StartAds();
  // Shortens the wait for a rewarded ad, so the timeout comes after half a second.
  AdMobManager::SetTIMEOUT_LOADREWARDAD(0.5f);
  // Several silent loads are queued, so that a further request during the flow gets no ad either.
  fake->ScriptLoads(mobile_ads::AdFormat::Rewarded, std::vector<mobile_ads::LoadOutcome>(8, mobile_ads::LoadOutcome::NeverAnswers()));
  ShowBannerNow();
  int restores = 0;
  engine::Subscription counted = ShowAdOnAppResume::OnAllBannersRestored().Subscribe([&] { ++restores; });

  // A rewarded load that times out: the flow ends with the overlay alone.
  std::optional<RewardResult> answer;
  AdsManager::Reward(AdPlacement::Gacha_Freecoin_Rewarded, [&](RewardResult r) { answer = r; });
  // Checked before any frame: the overlay is up and the banner away as soon as the call returns.
  EXPECT_TRUE(Zel::View::Manager::LoadingActive());
  EXPECT_NE(StateOf(AdPlacement::Gameplay_Banner), AdObjectState::Showing);
  ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }));
  // A timeout is answered with Loading and not with LoadFailed, which is why a toast appears.
  EXPECT_EQ(answer->type, RewardResult::Type::Loading);
  EXPECT_FALSE(Zel::View::Manager::LoadingActive());
  ASSERT_TRUE(ToastMessageCustomManager::currentMessage().has_value());
  EXPECT_EQ(ToastMessageCustomManager::currentMessage()->message, "Loading...");
  // 0.9 s and then 0.2 s close in on the delay from both sides: nothing at 0.9, the signal by 1.1.
  world->StepSeconds(0.9);
  EXPECT_EQ(restores, 0);
  world->StepSeconds(0.2);
  EXPECT_EQ(restores, 1);
  ASSERT_TRUE(StepUntil([&] { return StateOf(AdPlacement::Gameplay_Banner) == AdObjectState::Showing; }));

  // A flow refused inside the call, with no network at all.
  Reachability::Fake()->Set(engine::NetworkReachability::NotReachable);
  // Poll follows Set so that the change is taken over right here, before the next line and without
  // a frame.
  Reachability::Poll();
  ASSERT_TRUE(AdsManager::HasNoInternet());
  // Without the reset, the answer of the timed-out flow would satisfy the check for the new one.
  answer.reset();
  AdsManager::Reward(AdPlacement::Gacha_Freecoin_Rewarded, [&](RewardResult r) { answer = r; });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->type, RewardResult::Type::LoadFailed);
  Reachability::Fake()->Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Reachability::Poll();
  // A flow refused at once brings the banners back after the same delay, so the signal count goes
  // from 1 to 2.
  world->StepSeconds(1.1);
  EXPECT_EQ(restores, 2);
  ASSERT_TRUE(StepUntil([&] { return StateOf(AdPlacement::Gameplay_Banner) == AdObjectState::Showing; }));
}

// Covers both ways a banner goes, destroyed or hidden, and that a banner shown after a destroy
// gets a strip again.
TEST_F(AdMessages, ABannerThatIsDestroyedTakesItsBackgroundAlong) {
  StartAds();
  ShowBannerNow();
  ASSERT_TRUE(BannerBackgroundShown());
  ads->DestroyBanner(AdPlacement::Gameplay_Banner);
  // The destroyed banner's strip is looked for one frame later; after HideBanner it has to be gone
  // within the call.
  world->Step();
  EXPECT_FALSE(BannerBackgroundShown());
  ShowBannerNow();
  EXPECT_TRUE(BannerBackgroundShown());
  ads->HideBanner(AdPlacement::Gameplay_Banner);
  EXPECT_FALSE(BannerBackgroundShown());
}

// Null when no controller is on top or when the top one is not a popup, so it doubles as the test
// for an open popup.
PopupController* OpenPopup() { return dynamic_cast<PopupController*>(Zel::View::Manager::TopController()); }

TEST_F(AdMessages, AFailedRewardedAdOpensTheOkPopupAndOneStillLoadingOnlyAToast) {
  AdsManager::ShowError(RewardResult(RewardResult::Type::Loading, "Loading Reward Ad."), "8");
  // Enough frames for a popup opened by mistake to come up before the check that there is none.
  world->Step(30);
  ASSERT_TRUE(ToastMessageCustomManager::currentMessage().has_value());
  EXPECT_EQ(ToastMessageCustomManager::currentMessage()->message, "Loading...");
  EXPECT_EQ(OpenPopup(), nullptr);

  // The reason is not shown as it came: it is turned into the player's wording, and the closing
  // sentence about trying again later is added to it.
  AdsManager::ShowError(RewardResult(RewardResult::Type::LoadFailed, "Ad loads failed. Please check internet connection."), "8");
  ASSERT_TRUE(StepUntil([] { return OpenPopup() != nullptr; }, 120));
  const PopupData* data = OpenPopup()->popupData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->type, PopupType::OK);
  EXPECT_EQ(data->text, "The video could not load. Please check your internet connection. Please try again later.");
  EXPECT_EQ(data->title, LocalizationController::Localize("NOTICE"));
}

TEST_F(AdMessages, ThePopupTextFollowsThePlayersLanguage) {
  struct LanguageCase {
    const char* language;
    const char* message;
    const char* text;
  };
  // An empty reason gets a general text. A known one is translated and then placed in that
  // language's closing sentence.
  const LanguageCase cases[] = {
      {"French", "No internet connection.", "Pas de connexion Internet. Veuillez réessayer plus tard."},
      {"Japanese", "Rewarded Ad self timeout.", "動画の読み込みに時間がかかりすぎました。しばらくしてからもう一度お試しください。"},
      {"English", "", "The video could not be shown. Please try again later."},
      // A reason nobody translated is shown as it came.
      {"English", "Code 3: No fill", "Code 3: No fill. Please try again later."},
  };
  for (const LanguageCase& c : cases) {
    // One operand has to be a std::string, since two char pointers cannot be added.
    SCOPED_TRACE(c.language + std::string(" / ") + c.message);
    // The new language takes effect at the next ErrorText call, with nothing to reload between
    // rows.
    engine::PlayerPrefs::SetString(LocalizationController::PREF_LANGUAGE, c.language);
    EXPECT_EQ(HandleAdsManagerMessage::ErrorText(RewardResult(RewardResult::Type::LoadFailed, std::string(c.message))), c.text);
  }
}

TEST(AdErrorText, ATranslationThatIsNotAFormatFallsBackToTheUntranslatedOne) {
  engine::Debug::SetConsoleEnabled(false);
  struct FormatCase {
    const char* format;
    const char* text;
  };
  // Four formats cannot be used and fall back: an unclosed brace, an index without an argument, a
  // lone closing brace and a name in place of a number. Doubled braces are escapes, so {{0}}
  // yields a literal {0}. A text without a placeholder is valid, and the reason is then left out.
  const FormatCase cases[] = {
      {"{0}. Réessaie plus tard.", "Sin red. Réessaie plus tard."},
      {"Réessaie plus tard ({0})", "Réessaie plus tard (Sin red)"},
      {"{0", "Sin red. Please try again later."},
      {"{1}. Later.", "Sin red. Please try again later."},
      {"0}. Later.", "Sin red. Please try again later."},
      {"{x}", "Sin red. Please try again later."},
      {"{{0}} stays", "{0} stays"},
      {"Try again later.", "Try again later."},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(HandleAdsManagerMessage::FormatErrorText(c.format, "Sin red"), c.text);
  }
  engine::Debug::SetConsoleEnabled(true);
}

}  // namespace

namespace {

class BannerStrip : public messages_test::MessagesWorld {
 protected:
  // Software rendering, so that the screen can be captured; the fixture's default renders nothing.
  BannerStrip() : MessagesWorld(TestWorld::Rendering::Software) {}
};

TEST_F(BannerStrip, TheStripSitsBehindTheTopBannerAcrossTheScreen) {
  StartAds();
  fake->ShowPanels(true);
  ShowBannerNow();
  world->Step(3);
  engine::GameObject* background = BannerBackgroundObject();
  ASSERT_NE(background, nullptr);
  EXPECT_TRUE(background->activeInHierarchy());
  auto* strip = background->GetComponent<BannerBackground>();
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(strip->strip.Get(), nullptr);
  const float banner = BannerBackground::BannerHeightPixels(Const::FullWidthBannerAdSize());
  EXPECT_FLOAT_EQ(strip->strip.Get()->sizeDelta().y, banner + BannerBackground::kMarginPixels);
  auto screen = world->CaptureScreen();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "ads_messages_banner_background");
  EXPECT_TRUE(picture::Shows(*screen, strip->strip.Get()->gameObject())) << "the banner shows on its strip";

  // Across a scene load the strip stays with its banner.
  Zel::View::Manager::Load("Loading");
  world->Step(30);
  EXPECT_TRUE(BannerBackgroundShown());
}

}  // namespace
