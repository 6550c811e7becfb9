/*
 * Drives ads over a fake network and checks which analytics events come out, in what order and
 * with which parameters, and how long error texts are cut before they are logged. The fixture's
 * tests script the network's loads and shows, call the ads manager, step the world until a
 * callback or an event arrives, then read the events the fake analytics client has recorded. That
 * list keeps growing, so Clear has to run before a part that compares it exactly. The cutting
 * function is also tested alone, without a world.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "ads/admob/admob_manager.h"
#include "ads/game/firebase_event_name.h"
#include "ads/game/handle_admob_manager_message.h"
#include "services/attribution/tracking_event.h"
#include "tests/ads/messages/messages_fixture.h"

namespace {

using Kestrova::AdMob::HandleAdmobManagerMessage;
using Kestrova::AdsMediation::AdsManager;
using messages_test::MessagesWorld;

// Real time slept between a request and the frames that deliver its answer, so that the measured
// loading_time has a known floor of 30 ms.
constexpr auto kLoadPause = std::chrono::milliseconds(30);
// Real time slept after a load has been answered. It also serves as the upper bound for
// loading_time: a watch that ran on until the show would go past it.
constexpr auto kShowPause = std::chrono::milliseconds(150);

// The analytics events of the ads, by name, since the last Clear.
class AdAnalytics : public MessagesWorld {
 protected:
  // The base comes first: it finds the message handler that StartAds then checks.
  void SetUp() override {
    MessagesWorld::SetUp();
    StartAds();
    world->Step(30);  // the core's own first loads settle
  }
  // Pointers from Events and references from Only lead into this list, so neither may be used
  // after a Clear.
  void Clear() { analytics->events.clear(); }
  std::vector<std::string> AdEventNames() const {
    std::vector<std::string> names;
    // rfind with position 0 matches at the start alone, so this is a prefix test. Other events the
    // game logs meanwhile are left out, which lets the tests compare the whole list; AdsError_8,
    // for one, has none of the three prefixes.
    for (const auto& event : analytics->events)
      if (event.name.rfind("Admob", 0) == 0 || event.name.rfind("paid_ad_", 0) == 0 || event.name.rfind("ad_", 0) == 0)
        names.push_back(event.name);
    return names;
  }
  // Fails the test unless exactly one event has the name, yet still returns something to read: the
  // first of several, or an empty event when there is none, so the checks that follow fail instead
  // of crashing.
  const FakeAnalyticsClient::Event& Only(const std::string& name) const {
    const auto found = Events(name);
    EXPECT_EQ(found.size(), 1u) << name;
    // Static because a reference to it is returned and has to outlive the call.
    static const FakeAnalyticsClient::Event none;
    return found.empty() ? none : *found.front();
  }
};

// Keeps the order in which the parameters were sent, so comparing the result checks their order
// too.
std::vector<std::string> ParameterNames(const FakeAnalyticsClient::Event& event) {
  std::vector<std::string> names;
  for (const auto& p : event.parameters) names.push_back(p.name);
  return names;
}
// Gives -1 when the parameter is missing or holds another type, so a comparison checks the type as
// well: 12000 sent as a double would read as -1 here.
int64_t Integer(const FakeAnalyticsClient::Event& event, const std::string& name) {
  const AnalyticsParameter* p = event.Parameter(name);
  return p != nullptr && std::holds_alternative<int64_t>(p->value) ? std::get<int64_t>(p->value) : -1;
}
// The counterpart for doubles: an integer 12000 would read as -1.0.
double Double(const FakeAnalyticsClient::Event& event, const std::string& name) {
  const AnalyticsParameter* p = event.Parameter(name);
  return p != nullptr && std::holds_alternative<double>(p->value) ? std::get<double>(p->value) : -1.0;
}

// Compared as a whole, so an added, dropped or moved parameter fails the test.
const std::vector<std::string> kRevenueParameters = {"placement_id",   "ad_unit_id",     "precision_type", "revenue_micro",
                                                     "ad_source_id",   "ad_source_name", "loading_time"};

// Checks the values of a revenue event except loading_time, which depends on real time; here that
// one is checked by name alone, and callers test its range where it matters.
void ExpectRevenue(const FakeAnalyticsClient::Event& event, const std::string& placement, const std::string& unit,
                   const std::string& precision, int64_t micros) {
  EXPECT_EQ(ParameterNames(event), kRevenueParameters);
  EXPECT_EQ(event.Text("placement_id"), placement);
  EXPECT_EQ(event.Text("ad_unit_id"), unit);
  EXPECT_EQ(event.Text("precision_type"), precision);
  EXPECT_EQ(Integer(event, "revenue_micro"), micros);
  EXPECT_EQ(event.Text("ad_source_id"), "5450213213286189855");
  EXPECT_EQ(event.Text("ad_source_name"), "AdMob Network");
}

// The event must carry these two parameters and no others, in this order.
void ExpectUnitAndPlacement(const FakeAnalyticsClient::Event& event, const std::string& unit, const std::string& placement) {
  EXPECT_EQ(ParameterNames(event), (std::vector<std::string>{"ad_unit_id", "placement_id"}));
  EXPECT_EQ(event.Text("ad_unit_id"), unit);
  EXPECT_EQ(event.Text("placement_id"), placement);
}

// The parts run one after the other in the same world, and each clears the events first so that
// its list starts with its own ad.
TEST_F(AdAnalytics, EveryAdKindIsWalkedThroughItsEventsWithTheirParameters) {
  mobile_ads::ShowScript clicked;
  clicked.click = true;
  clicked.durationSeconds = 0.5;
  // A clicked show is scripted for the three full-screen formats, which is why ad_click_custom
  // stands in their lists and not in the banner's.
  fake->ScriptShows(mobile_ads::AdFormat::Interstitial, {clicked});
  fake->ScriptShows(mobile_ads::AdFormat::Rewarded, {clicked});
  fake->ScriptShows(mobile_ads::AdFormat::AppOpen, {clicked});

  {
    SCOPED_TRACE("interstitial");
    Clear();
    bool loaded = false;
    ads->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, [&](bool ok) { loaded = ok; }, false);
    // The answer arrives while the world steps, so sleeping before the first step puts the pause
    // inside the measured load.
    std::this_thread::sleep_for(kLoadPause);
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    std::this_thread::sleep_for(kShowPause);  // the watch stopped at the load: the show adds nothing
    bool closed = false;
    ads->ShowInterstitial(AdPlacement::BackShowroom_Interstitial, [&](bool) { closed = true; });
    ASSERT_TRUE(StepUntil([&] { return closed; }));
    // The number that ends a name is the placement's: 2 here, the same text that
    // paid_ad_interstitial carries as placement_id.
    EXPECT_EQ(AdEventNames(), (std::vector<std::string>{"AdmobLoaded_2", "AdmobOpen_2", "AdmobImpression_2", "AdmobPaid_2",
                                                         "paid_ad_interstitial", "ad_click_custom", "AdmobClosed_2"}));
    const auto& paid = Only("AdmobPaid_2");
    EXPECT_EQ(ParameterNames(paid), (std::vector<std::string>{"currency_code", "precision", "value"}));
    EXPECT_EQ(paid.Text("currency_code"), "USD");
    EXPECT_EQ(paid.Text("precision"), "Precise");
    // The amount is in micros here too: 12000.0 as a double, next to the integer 12000 in
    // revenue_micro.
    EXPECT_EQ(Double(paid, "value"), 12000.0);
    const auto& revenue = Only(Kestrova::AdMob::FirebaseEventName::PAID_AD_INTERSTITIAL);
    ExpectRevenue(revenue, "2", "unit/inter", "Precise", 12000);
    EXPECT_GE(Integer(revenue, "loading_time"), 30);
    // If the wait before the show were counted, the value would be at least 30 + 150 = 180.
    EXPECT_LT(Integer(revenue, "loading_time"), kShowPause.count());
    ExpectUnitAndPlacement(Only("ad_click_custom"), "unit/inter", "2");
  }
  {
    SCOPED_TRACE("rewarded");
    Clear();
    std::optional<RewardResult> reward;
    AdsManager::Reward(AdPlacement::Gacha_Freecoin_Rewarded, [&](RewardResult r) { reward = r; });
    ASSERT_TRUE(StepUntil([&] { return reward.has_value(); }));
    ASSERT_TRUE(reward->IsFinished());
    // Extra frames for the load that follows the close: it is the second AdmobLoaded_8, at the end
    // of the list.
    world->Step(10);
    // The impression reads as a second open; the revenue has no "AdmobPaid_" of its own.
    EXPECT_EQ(AdEventNames(), (std::vector<std::string>{"AdmobLoaded_8", "AdmobOpen_8", "AdmobOpen_8", "paid_ad_rewarded",
                                                         "ad_click_custom", "AdmobUserEarnReward_8", "ad_reward_completion",
                                                         "AdmobClosed_8", "AdmobLoaded_8"}));
    ExpectRevenue(Only("paid_ad_rewarded"), "8", "unit/rewarded", "Precise", 12000);
    ExpectUnitAndPlacement(Only("ad_reward_completion"), "unit/rewarded", "8");
    ExpectUnitAndPlacement(Only("ad_click_custom"), "unit/rewarded", "8");
  }
  {
    SCOPED_TRACE("app-open, shown under the shared key");
    Clear();
    bool loaded = false;
    // Loaded for placement 10 but shown for 1005, so the load's event ends in _10 and the events
    // of the show in _1005.
    ads->RequestAppOpenAd(AdPlacement::GameResume_AppOpenAD, [&](bool ok) { loaded = ok; }, false);
    ASSERT_TRUE(StepUntil([&] { return loaded; }));
    bool closed = false;
    ads->ShowAppOpenAd(AdPlacement::App_Open_Ad, [&](bool) { closed = true; });
    ASSERT_TRUE(StepUntil([&] { return closed; }));
    EXPECT_EQ(AdEventNames(), (std::vector<std::string>{"AdmobLoaded_10", "AdmobOpen_1005", "AdmobImpression_1005",
                                                         "AdmobPaid_1005", "paid_ad_open_ads", "ad_click_custom",
                                                         "AdmobClosed_1005"}));
    // The shared key has no unit of its own: the ad's unit is reported.
    ExpectRevenue(Only("paid_ad_open_ads"), "1005", "unit/open", "Precise", 12000);
    ExpectUnitAndPlacement(Only("ad_click_custom"), "unit/open", "1005");
  }
  {
    SCOPED_TRACE("banner and its refresh");
    Clear();
    // Set before the banner is shown, and short, so that a second revenue report comes within the
    // wait below.
    fake->bannerRefreshSeconds = 1.0;
    ads->ShowBanner(AdPlacement::Gameplay_Banner, TopBanner(), nullptr);
    std::this_thread::sleep_for(kLoadPause);
    ASSERT_TRUE(StepUntil([&] { return Events("paid_ad_banner").size() == 1u; }));
    ASSERT_TRUE(StepUntil([&] { return Events("paid_ad_banner").size() == 2u; }, 120));
    EXPECT_EQ(AdEventNames(), (std::vector<std::string>{"AdmobLoaded_1", "AdmobPaid_1", "paid_ad_banner", "AdmobLoaded_1",
                                                         "AdmobPaid_1", "paid_ad_banner"}));
    // Two reports are expected, so Only would fail here. The pointers stay good because no frame
    // runs between this line and the reads.
    const auto revenue = Events("paid_ad_banner");
    ExpectRevenue(*revenue[0], "1", "unit/banner", "Estimated", 800);
    ExpectRevenue(*revenue[1], "1", "unit/banner", "Estimated", 800);
    EXPECT_GE(Integer(*revenue[0], "loading_time"), 30) << "the first report carries the load";
    EXPECT_EQ(Integer(*revenue[1], "loading_time"), 0) << "a refresh made no request";
  }
}

TEST_F(AdAnalytics, FailedLoadsAndShowsReportTheSdksMessageCutBetweenCharacters) {
  // 98 letters, an emoji of two UTF-16 units and a last letter make 98 + 2 + 1 = 101 units, one
  // over the limit. A cut at 99 would leave half of the emoji, so it is dropped and the 98 letters
  // remain.
  const std::string cut101(98, 'a');
  fake->ScriptLoads(mobile_ads::AdFormat::Interstitial,
                    {mobile_ads::LoadOutcome::Error(3, "com.google.android.gms.ads", cut101 + "\xF0\x9F\x98\x80" + "b")});
  mobile_ads::ShowScript fails;
  fails.presentFails = true;
  // The accented letter takes two bytes but one unit, so these 101 bytes are 98 + 1 + 1 = 100
  // units, which still go out whole.
  fails.presentError.Message = std::string(98, 'c') + "\xC3\xA9" + "d";  // 100 units
  fake->ScriptShows(mobile_ads::AdFormat::Interstitial, {fails});
  Clear();

  // Optional, so that a load not yet answered differs from one answered with false.
  std::optional<bool> loaded;
  ads->RequestInterstitialNoShow(AdPlacement::BackShowroom_Interstitial, [&](bool ok) { loaded = ok; }, false);
  ASSERT_TRUE(StepUntil([&] { return loaded.has_value(); }));
  EXPECT_FALSE(*loaded);
  EXPECT_EQ(Only("AdmobFailLoad_2").Text("message"), cut101) << "101 units: the emoji across the cut goes whole";
  EXPECT_TRUE(world->Logged(engine::LogType::Log, "Message longer than 100 characters, message will be trimmed."));

  // The scripted error was used up by the load above. This one has to succeed, or the failing show
  // would not be reached.
  LoadInterstitial(AdPlacement::BackShowroom_Interstitial);
  bool closed = false;
  // The callback runs for a show that fails as well, so it can be waited for here.
  ads->ShowInterstitial(AdPlacement::BackShowroom_Interstitial, [&](bool) { closed = true; });
  ASSERT_TRUE(StepUntil([&] { return closed; }));
  EXPECT_EQ(Only("AdmobFailShow_2").Text("message"), fails.presentError.Message);
}

TEST(AdMessageCut, SdkMessagesKeepAtMostNinetyNineUnitsOfAnyLongerText) {
  // The console switch is global and is turned back on at the end. The loop uses EXPECT and not
  // ASSERT, so a failing row cannot return early and leave it off.
  engine::Debug::SetConsoleEnabled(false);
  struct Case {
    const char* what;
    std::string message;
    std::string logged;
  };
  const std::string a98(98, 'a');
  const std::string a99(99, 'a');
  // The limit and the cut differ by one: 100 units pass unchanged, while 101 or more come down to
  // 99. With the three-byte character the text has 98 + 1 + 2 = 101 units, and that character is
  // the 99th, so it is kept.
  const Case cases[] = {
      {"100 ASCII units stay", std::string(100, 'a'), std::string(100, 'a')},
      {"101 ASCII units become 99", std::string(101, 'a'), a99},
      {"a two-byte letter counts one unit", a98 + "\xC3\xA9" + "b", a98 + "\xC3\xA9" + "b"},
      {"a letter after the 99th unit goes", a99 + "\xC3\xA9" + "b", a99},
      {"a surrogate pair is never split", a98 + "\xF0\x9F\x98\x80" + "b", a98},
      {"a three-byte character at the cut", a98 + "\xE3\x81\x82" + "xy", a98 + "\xE3\x81\x82"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HandleAdmobManagerMessage::CheckMessageTooLong(c.message), c.logged);
  }
  engine::Debug::SetConsoleEnabled(true);
}



// Tighter than for SDK messages and without the gap: 39 units stay and 40 already become 39.
TEST_F(AdAnalytics, CoreErrorsAreLoggedUnderTheirPlacementAndCutBelowFortyUnits) {
  struct Case {
    const char* what;
    // Having no message is a case of its own: the event still goes out, with an empty text, and an
    // exception is recorded besides.
    std::optional<std::string> message;
    std::string logged;
    bool warned;
  };
  const std::string a38(38, 'a');
  // The emoji fills units 39 and 40, so a cut after 39 would split it and 38 remain. The Thai
  // letter has three bytes but is one unit, which makes 39: no cut and no warning.
  const Case cases[] = {
      {"39 units stay", std::string(39, 'a'), std::string(39, 'a'), false},
      {"40 units become 39", std::string(40, 'a'), std::string(39, 'a'), true},
      {"a pair across the cut goes whole", a38 + "\xF0\x9F\x98\x80", a38, true},
      {"a Thai letter at the cut stays", a38 + "\xE0\xB8\x81", a38 + "\xE0\xB8\x81", false},
      {"no message at all", std::nullopt, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    // Logs and exceptions are kept apart from the events, so Clear does not empty them; a warning
    // left from an earlier row would spoil the next one.
    world->ClearLogs();
    analytics->exceptions.clear();
    AdsManager::LogError(c.message, "8");
    const auto& event = Only("AdsError_8");
    EXPECT_EQ(event.Text("message"), c.logged);
    EXPECT_EQ(world->Logged(engine::LogType::Warning, "Error message is longer than 40 characters. Excess characters will be trimmed"),
              c.warned);
    if (!c.message) {
      ASSERT_EQ(analytics->exceptions.size(), 1u);
      EXPECT_EQ(analytics->exceptions[0].message, "AdsManager trying to log error but the message is null");
    } else {
      EXPECT_TRUE(analytics->exceptions.empty());
    }
  }
}

}  // namespace
