/*
 * Drives the placement configuration from JSON text through fake analytics, installations and
 * remote config clients into a table keyed by placement id, then checks what the ads core sees
 * through its two hooks. AdsConfigStart keeps the order: server text, core object, dependencies
 * and token, then a fetch that succeeds or fails, with world steps between the answers. A
 * TestWorld must exist first, because the helper holds a reference to it. Results are read from
 * the component, the core's hooks and the world's log, which is cleared where an earlier line
 * could satisfy a later check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_network.h"
#include "ads/ads_manager.h"
#include "ads/register_ads_core.h"
#include "ads/remote_config_ads_placement.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "platform/analytics_client.h"
#include "platform/installations_client.h"
#include "platform/remote_config_client.h"
#include "services/firebase/register_firebase.h"
#include "services/remote_config/cache_remote_config.h"
#include "services/remote_config/firebase_remote_config_helper.h"
#include "services/remote_config/register_remote_config.h"
#include "tests/support/test_world.h"

namespace {

using Kestrova::AdsMediation::AD_NETWORK;
using Kestrova::FirebaseManagerNS::DefaultConfigValue;
using Kestrova::AdsMediation::AdsManager;
using Kestrova::AdsMediation::RemoteConfigAdsPlacement;
using Kestrova::AdsMediation::RemoteConfigAdsPlacementData;

// The fake server, the seed file and the shipped settings hold the text under this key. Log lines
// about unusable text can name it too, so tests count those lines by it.
constexpr const char* kKey = "ads_placement_config_2";
constexpr const char* kNotInitialized = "Remote config for ads manager has not initialized successfully.";

using Networks = std::vector<AD_NETWORK>;

// The game's remote configuration over the test fakes, and the ads core's object with the
// placement configuration beside it.
class AdsConfigStart {
 public:
  // The three modules are registered before any of their objects are created, and before
  // CreateCore loads the core's template. Reachability is set to a local network, so the fetch
  // outcome in a test depends on the answers given to the fakes.
  explicit AdsConfigStart(TestWorld& world) : m_world(world) {
    RegisterFirebase(world.world());
    RegisterRemoteConfig(world.world());
    RegisterAdsCore(world.world());
    CreateFirebaseObjects();
    CreateRemoteConfigObjects();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }

  // The core's object, made from its template; the placement configuration starts a frame later.
  engine::GameObject* CreateCore() {
    engine::GameObject* object =
        engine::Instantiate(engine::Resources::Load<engine::Template>(AdsManager::kTemplate));
    // In a fresh world this frame starts the component while no fetch has been answered, which
    // lets a test look at the core before its hooks exist.
    m_world.Step();
    return object;
  }

  // Changes the fake's stored value and starts no fetch. It has to run before the component reads
  // the text, which is why Start calls it first.
  void SetServerText(const std::string& text) { RemoteConfigClient::Fake()->values[kKey] = text; }

  // Answers the two requests that precede the fetch: the dependency check with 0, then the
  // installation token. The step after each answer gives the game a frame to act on it before the
  // next fake is answered. Afterwards a fetch should be pending, which Succeed and Fail verify
  // through the result of CompleteFetch.
  void ReachFetch() {
    AnalyticsClient::Fake()->AnswerDependencies(0);
    m_world.Step();
    InstallationsClient::Fake()->CompleteToken({TaskResult::State::Completed, "token-1"});
    m_world.Step();
  }
  // Fetch and activation are separate answers with a frame between them, and both must be pending
  // when completed. A failed ASSERT leaves this helper but not the calling test, so the test's own
  // checks still run afterwards.
  void Succeed() {
    ReachFetch();
    ASSERT_TRUE(RemoteConfigClient::Fake()->CompleteFetch(TaskResult::Success()));
    m_world.Step();
    ASSERT_TRUE(RemoteConfigClient::Fake()->CompleteActivate(TaskResult::Success()));
    m_world.Step();
  }
  // A failed fetch has no activation to answer, so one completion and one frame end the setup.
  void Fail() {
    ReachFetch();
    ASSERT_TRUE(RemoteConfigClient::Fake()->CompleteFetch(TaskResult::Fault(1, "offline")));
    m_world.Step();
  }

  // The server gives `text`, the fetch succeeds and the core's object is up.
  RemoteConfigAdsPlacement* Start(const std::string& text) {
    // The core exists before the fetch is answered, so the component is already waiting when the
    // result arrives. The returned pointer can be null when the setup went wrong, so tests assert
    // it before use.
    SetServerText(text);
    CreateCore();
    Succeed();
    return RemoteConfigAdsPlacement::instance();
  }

 private:
  TestWorld& m_world;
};

// Counts log entries, not occurrences: a message holding the part twice adds one. Tests use it
// where exactly one line, or none, is the requirement.
int Count(const TestWorld& world, engine::LogType type, const std::string& part) {
  int count = 0;
  for (const TestWorld::LogEntry& entry : world.logs())
    if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
  return count;
}

// The keys are strings, kept in the order configData yields them. Expected lists therefore follow
// text order, where "10" stands before "8" and "-5" before both.
std::vector<std::string> Keys(const RemoteConfigAdsPlacement& placement) {
  std::vector<std::string> keys;
  for (const auto& [key, data] : placement.configData()) keys.push_back(key);
  return keys;
}

// Both hooks must be set; one alone gives false, and so does a missing core. A false result
// therefore does not prove that a core exists.
bool HooksAttached() {
  AdsManager* core = AdsManager::InstanceIfExists();
  return core != nullptr && core->configPlacementHideAds && core->configPlacementAdsNetworkPriority;
}

TEST(RemoteConfigAdsPlacementDataTest, NetworksKeepTheirOrderAndUnknownNumbers) {
  // A default entry is hidden and has no priority at all, so an entry must say show: true to be
  // visible.
  RemoteConfigAdsPlacementData data;
  EXPECT_FALSE(data.show) << "a missing show hides";
  EXPECT_FALSE(data.GetAdNetworkPriority().has_value());
  EXPECT_EQ(data.ToString(), "0: show:False, priority:none");
  data.placementID = 3;
  data.show = true;
  // The numbers map straight to the enum: 5 is AppLovinMAX and 3 is GoogleAdmob. The repeated 3
  // stays twice, and 42 is cast as it is instead of being dropped, so the result has four elements
  // in the given order.
  data.priority = std::vector<int>{5, 3, 3, 42};
  EXPECT_EQ(data.GetAdNetworkPriority(),
            (Networks{AD_NETWORK::AppLovinMAX, AD_NETWORK::GoogleAdmob, AD_NETWORK::GoogleAdmob,
                      static_cast<AD_NETWORK>(42)}));
  EXPECT_EQ(data.ToString(), "3: show:True, priority:[5, 3, 3, 42]");
  // An empty list is not the same as a missing one: the result has a value that names no network.
  // A missing priority leaves the core its default order, while an empty one leaves it nothing to
  // ask.
  data.priority = std::vector<int>{};
  EXPECT_EQ(data.GetAdNetworkPriority(), Networks{});
}

TEST(RemoteConfigAdsPlacementTest, OnlyTheLastMemberIsUsedAndTheHooksReachTheCore) {
  TestWorld world;
  AdsConfigStart start(world);
  // Placement 2 appears in both members with opposite show values, and 9 only in "old". The result
  // thus tells a replaced table from a merged one: merging would keep 9. The unknown member "note"
  // must not cause the entry to be skipped.
  start.SetServerText(
      R"({"old": [{"placementID": 2, "show": false}, {"placementID": 9, "show": true}],)"
      R"( "current": [{"placementID": 2, "show": true, "priority": [3]},)"
      R"( {"placementID": 3, "show": false, "priority": [5, 3], "timeBetweenShow": 30, "note": "ignored"}]})");
  start.CreateCore();
  AdsManager* core = AdsManager::InstanceIfExists();
  ASSERT_NE(core, nullptr);
  EXPECT_FALSE(core->configPlacementHideAds) << "no hooks before the setup";
  EXPECT_FALSE(core->configPlacementAdsNetworkPriority);
  start.Succeed();

  RemoteConfigAdsPlacement* placement = RemoteConfigAdsPlacement::instance();
  ASSERT_NE(placement, nullptr);
  EXPECT_EQ(Keys(*placement), (std::vector<std::string>{"2", "3"}));
  EXPECT_FLOAT_EQ(placement->GetPlacementConfigData(3)->timeBetweenShow, 30.f);
  EXPECT_FALSE(placement->CheckHideAds(2));
  EXPECT_TRUE(placement->CheckHideAds(3));
  EXPECT_EQ(placement->GetAdsNetworkPriority(3), (Networks{AD_NETWORK::AppLovinMAX, AD_NETWORK::GoogleAdmob}));
  EXPECT_TRUE(RemoteConfigAdsPlacement::HasInitialized(false));

  // The same answers are now asked through the core. The hooks must agree with the component: 3 is
  // hidden, 2 is not, and the priority keeps the listed order 5, 3.
  ASSERT_TRUE(HooksAttached());
  EXPECT_TRUE(core->configPlacementHideAds(3));
  EXPECT_FALSE(core->configPlacementHideAds(2));
  EXPECT_EQ(core->configPlacementAdsNetworkPriority(2), Networks{AD_NETWORK::GoogleAdmob});
  EXPECT_EQ(core->GetAdsNetworkPriority(3), (Networks{AD_NETWORK::AppLovinMAX, AD_NETWORK::GoogleAdmob}));

  // Clearing the log ties the following error to this lookup. An unknown id gives null plus an
  // error, so callers must check the pointer before reading the entry.
  world.ClearLogs();
  EXPECT_EQ(placement->GetPlacementConfigData(9), nullptr) << "entries of the earlier member are dropped";
  EXPECT_TRUE(world.Logged(engine::LogType::Error, "Config for placement 9 not found"));
  world.ClearLogs();
  // Through the hook an unknown id gives no value instead of an empty list, so the core is not
  // told to use zero networks.
  EXPECT_FALSE(core->configPlacementAdsNetworkPriority(7).has_value());
  EXPECT_TRUE(world.Logged(engine::LogType::Error, "Config for placement 7 not found"));
  EXPECT_TRUE(world.Logged(engine::LogType::Error, "Config for placement 7 not found. Check Firebase remote config."));
}

TEST(RemoteConfigAdsPlacementTest, ShowFalseHidesThatPlacementOnly) {
  TestWorld world;
  AdsConfigStart start(world);
  RemoteConfigAdsPlacement* placement = start.Start(R"({"placements": [{"placementID": 2, "show": false}]})");
  ASSERT_NE(placement, nullptr);
  // The table holds id 2 alone. The second placement has no entry, and a missing entry does not
  // hide an ad, although an entry without a show member would.
  EXPECT_TRUE(placement->CheckHideAds(AdPlacement::BackShowroom_Interstitial));
  EXPECT_FALSE(placement->CheckHideAds(AdPlacement::DressroomBG_ClickSave_Interstitial));
  EXPECT_FALSE(placement->GetAdsNetworkPriority(2).has_value()) << "no priority: the core's default order";

  AdsManager* core = AdsManager::InstanceIfExists();
  ASSERT_NE(core, nullptr);
  // From here the decision is checked one level up: the remote hide must reach DoNotShowAds for
  // placement 2 and leave the other placements showable.
  core->Initialize();
  EXPECT_TRUE(core->IsAdsHiddenRemoteConfig(2));
  EXPECT_TRUE(core->DoNotShowAds(AdPlacement::BackShowroom_Interstitial));
  EXPECT_FALSE(core->IsAdsHiddenRemoteConfig(3));
  EXPECT_FALSE(core->DoNotShowAds(AdPlacement::DressroomBG_ClickSave_Interstitial));
  EXPECT_FALSE(core->DoNotShowAds(AdPlacement::Gacha_Freecoin_Rewarded));
}

TEST(RemoteConfigAdsPlacementTest, AFailedFetchWithCachedTextStillBuildsTheTable) {
  // The random suffix keeps test processes running at the same time from sharing, and deleting,
  // one folder.
  std::random_device device;
  const std::filesystem::path package =
      std::filesystem::temp_directory_path() / ("pellimore-ads-placement-" + std::to_string(device()));
  std::filesystem::create_directories(package);
  const std::string text = R"({"p": [{"placementID": 5, "show": false, "priority": [3]}]})";
  // The braces build an object whose "configValues" is a list with one Key/Data object. The stream
  // is a temporary, so the file is flushed and closed at the end of this statement, before the
  // world below reads the package.
  std::ofstream(package / "DefaultConfigValue.json", std::ios::binary)
      << nlohmann::json{{"configValues", {{{"Key", kKey}, {"Data", text}}}}}.dump();
  {
    TestWorld::Options options;
    options.packagePath = package;
    TestWorld world(options);
    AdsConfigStart start(world);
    start.CreateCore();
    std::vector<bool> heard;
    // Registered while the fetch is still open, so the callback has to wait. No server text is set
    // in this test; the table can come only from the seed file in the package.
    RemoteConfigAdsPlacement::CheckAndHandleFetchConfig([&](bool success) { heard.push_back(success); });
    start.Fail();

    // The caller hears the fetch result, false, even though a usable table was built from the
    // seeds.
    EXPECT_EQ(heard, std::vector<bool>{false});
    RemoteConfigAdsPlacement* placement = RemoteConfigAdsPlacement::instance();
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(Keys(*placement), std::vector<std::string>{"5"});
    EXPECT_TRUE(HooksAttached());
    EXPECT_TRUE(placement->CheckHideAds(AdPlacement::Dressroom_Nopose_Unlockitem_Rewarded));
    // HasInitialized reports the failed fetch, not the state of the table, so it is false while
    // the hooks work. Its argument decides about logging: false stays silent and true writes the
    // error, hence the silent call is checked first.
    world.ClearLogs();
    EXPECT_FALSE(RemoteConfigAdsPlacement::HasInitialized(false));
    EXPECT_FALSE(world.Logged(engine::LogType::Error, kNotInitialized));
    EXPECT_FALSE(RemoteConfigAdsPlacement::HasInitialized(true));
    EXPECT_TRUE(world.Logged(engine::LogType::Error, kNotInitialized));
  }
  // The world has left its scope by now, so nothing in it still uses the folder. The error_code
  // overload reports a failed removal instead of throwing, which keeps cleanup from failing the
  // test.
  std::error_code ignored;
  std::filesystem::remove_all(package, ignored);
}

TEST(RemoteConfigAdsPlacementTest, CallersBeforeTheSetupWaitAndLaterOnesAnswerInsideTheCall) {
  for (bool success : {true, false}) {
    SCOPED_TRACE(success ? "fetch succeeded" : "fetch failed");
    TestWorld world;
    AdsConfigStart start(world);
    start.SetServerText(R"({"p": [{"placementID": 1, "show": true}]})");
    std::vector<std::string> heard;
    // No component exists yet, so the request must be kept outside any instance until a setup
    // finishes.
    RemoteConfigAdsPlacement::CheckAndHandleFetchConfig(
        [&](bool ok) { heard.push_back(std::string("early ") + (ok ? "true" : "false")); });
    // A null callback must be accepted here and must not break the later round that notifies the
    // waiting callers.
    RemoteConfigAdsPlacement::CheckAndHandleFetchConfig(nullptr);
    EXPECT_FALSE(RemoteConfigAdsPlacement::HasInitialized(false));
    start.CreateCore();
    // The core is running but the fetch is unanswered, so the early caller must have heard nothing
    // so far.
    EXPECT_TRUE(heard.empty());
    if (success)
      start.Succeed();
    else
      start.Fail();
    const std::string result = success ? "true" : "false";
    ASSERT_EQ(heard, std::vector<std::string>{"early " + result});

    world.ClearLogs();
    // After the setup the answer comes before the call returns; no frame is stepped between this
    // call and the check. With a failed fetch the same call also logs the error.
    RemoteConfigAdsPlacement::CheckAndHandleFetchConfig(
        [&](bool ok) { heard.push_back(std::string("late ") + (ok ? "true" : "false")); });
    EXPECT_EQ(heard, (std::vector<std::string>{"early " + result, "late " + result}));
    EXPECT_EQ(world.Logged(engine::LogType::Error, kNotInitialized), !success);
    world.Step(5);
    EXPECT_EQ(heard.size(), 2u) << "the late caller is not kept";

    // A new live copy runs the setup again: the waiting caller hears it again.
    engine::Destroy(RemoteConfigAdsPlacement::instance()->gameObject());
    // The destroyed object goes away during a frame, and the instance pointer is null only after
    // it.
    world.Step();
    EXPECT_EQ(RemoteConfigAdsPlacement::instance(), nullptr);
    start.CreateCore();
    EXPECT_NE(RemoteConfigAdsPlacement::instance(), nullptr);
    // No new fetch is answered here: the new copy announces the known result as it starts. The
    // order early, late, early shows that the waiting caller stays registered and the late one was
    // not stored.
    EXPECT_EQ(heard, (std::vector<std::string>{"early " + result, "late " + result, "early " + result}));
  }
}

TEST(RemoteConfigAdsPlacementTest, HooksOfADestroyedCopyHideNothing) {
  TestWorld world;
  AdsConfigStart start(world);
  start.Start(R"({"p": [{"placementID": 2, "show": false, "priority": [3]}]})");
  ASSERT_TRUE(HooksAttached());
  // The hooks are copied out of the core so that they can be called after the component behind
  // them is gone.
  const AdsManager::ConfigPlacementHideAds hide = AdsManager::InstanceIfExists()->configPlacementHideAds;
  const AdsManager::ConfigPlacementAdsNetworkPriority priority =
      AdsManager::InstanceIfExists()->configPlacementAdsNetworkPriority;
  EXPECT_TRUE(hide(2));
  EXPECT_EQ(priority(2), Networks{AD_NETWORK::GoogleAdmob});
  engine::Destroy(RemoteConfigAdsPlacement::instance()->gameObject());
  world.Step();
  // With the component destroyed the hooks fall back to "not hidden" and "no priority", so the
  // core goes on with its defaults although entry 2 said hide.
  EXPECT_FALSE(hide(2));
  EXPECT_FALSE(priority(2).has_value());
}

TEST(RemoteConfigAdsPlacementTest, ASecondCopyDestroysItselfAndKeepsTheFirst) {
  TestWorld world;
  AdsConfigStart start(world);
  start.CreateCore();
  RemoteConfigAdsPlacement* first = RemoteConfigAdsPlacement::instance();
  ASSERT_NE(first, nullptr);
  engine::GameObject* other = engine::GameObject::Create("Extra");
  // The reference turns false once its object is destroyed, which makes it usable after the step.
  // The raw pointer must not be touched by then.
  engine::Ref<engine::GameObject> otherRef = other;
  other->AddComponent<RemoteConfigAdsPlacement>();
  world.Step();
  // The first copy stays the instance, and the extra copy takes its whole game object with it, not
  // just the component.
  EXPECT_EQ(RemoteConfigAdsPlacement::instance(), first);
  EXPECT_FALSE(otherRef);
}

// Text the setup cannot use, or entries it skips: the setup always finishes and tells
// every waiting caller the fetch result.
TEST(RemoteConfigAdsPlacementTest, BadTextNeverStopsTheSetup) {
  // The note adds 1,048,576 characters to a member the table ignores, so size alone must not cost
  // entry 4 its place.
  std::string huge = R"({"p": [{"placementID": 4, "show": true, "note": ")" + std::string(1 << 20, 'x') + R"("}]})";
  // The 5000 opening and 5000 closing brackets balance, so the text is valid JSON and the depth is
  // the only unusual thing about it.
  std::string deep = R"({"p": [{"placementID": 4, "show": true, "deep": )" + std::string(5000, '[') +
                     std::string(5000, ']') + "}]}";
  // A row with hooks false expects no table and one error. A row with hooks true expects a table,
  // possibly empty, and no error from this class; skipped or repeated entries show up as warnings
  // instead.
  const struct {
    const char* name;
    std::string text;
    bool hooks;                     // a table was built
    std::vector<std::string> keys;  // of the table, when built
    const char* error;              // a part of the one error line, or null
    int warnings;                   // lines naming the key
  } cases[] = {
      {"empty", "", false, {}, "RemoteConfigAdsPlacement: ads_placement_config is null", 0},
      {"malformed", R"({"p": [{"placementID": 1,)", false, {}, "is not valid JSON", 0},
      {"a list", R"([{"placementID": 1}])", false, {}, "is not a JSON object", 0},
      {"a number", "42", false, {}, "is not a JSON object", 0},
      {"null", "null", false, {}, "is not a JSON object", 0},
      {"no member", "{}", false, {}, "has no member", 0},
      {"last member not a list", R"({"p": [{"placementID": 1, "show": true}], "q": {"placementID": 2}})", false, {},
       "that is not a list of entries", 0},
      {"empty list", R"({"p": []})", true, {}, nullptr, 0},
      {"bad entries skipped",
       R"({"p": [1, "x", null, [], {"placementID": "2"}, {"placementID": 2.5}, {"placementID": 3, "show": "yes"},)"
       R"( {"placementID": 4, "priority": 3}, {"placementID": 5, "priority": [3, "x"]},)"
       R"( {"placementID": 6, "timeBetweenShow": "30"}, {"placementID": 9999999999},)"
       R"( {"placementID": 18446744073709551615}, {"placementID": 8, "priority": [1e40]}, {"placementID": 7, "show": true}]})",
       true, {"7"}, nullptr, 13},
      {"duplicates: the last wins",
       R"({"p": [{"placementID": 2, "show": true}, {"placementID": 1, "show": true}, {"placementID": 2, "show": false}]})",
       true, {"1", "2"}, nullptr, 1},
      {"negative, big and fractional numbers",
       R"({"p": [{"placementID": -5, "show": true, "priority": [-1, 2147483647], "timeBetweenShow": -3},)"
       R"( {"placementID": 8.0, "show": true, "timeBetweenShow": 1e3}, {"placementID": 9, "show": true, "timeBetweenShow": 1e300},)"
       R"( {"placementID": 10, "show": true, "timeBetweenShow": 0.25}]})",
       true, {"-5", "10", "8"}, nullptr, 1},
      {"null members keep their defaults", R"({"p": [{"placementID": 3, "show": null, "priority": null}]})", true,
       {"3"}, nullptr, 0},
      {"a name given twice: the last in the text",
       R"({"a": [{"placementID": 1, "show": true}], "b": [{"placementID": 2, "show": true}], "a": [{"placementID": 3, "show": true}]})",
       true, {"3"}, nullptr, 0},
      {"huge text", huge, true, {"4"}, nullptr, 0},
      {"deep nesting", deep, true, {"4"}, nullptr, 0},
  };
  // Each row gets its own world, so log counts and waiting callers do not carry over to the next
  // row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    AdsConfigStart start(world);
    std::vector<bool> heard;
    RemoteConfigAdsPlacement::CheckAndHandleFetchConfig([&](bool ok) { heard.push_back(ok); });
    start.Start(c.text);
    // The callback reports that the fetch worked, so it is true even for text that could not be
    // parsed.
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(RemoteConfigAdsPlacement::HasInitialized(false));
    RemoteConfigAdsPlacement* placement = RemoteConfigAdsPlacement::instance();
    ASSERT_NE(placement, nullptr);
    // An empty list still attaches the hooks, while text that gives no list attaches none. Both
    // leave the key list empty, so the hooks are what tells them apart.
    EXPECT_EQ(HooksAttached(), c.hooks);
    // In the row with unusual numbers 8.0 becomes key "8", while 9 is dropped because 1e300 does
    // not fit a float. That leaves "-5", "10", "8" in text order.
    EXPECT_EQ(Keys(*placement), c.keys);
    if (c.error != nullptr) {
      EXPECT_EQ(Count(world, engine::LogType::Error, c.error), 1);
      // The error expected for empty text says ads_placement_config without the _2 ending, so the
      // full key is looked for only with other texts.
      if (!c.text.empty()) {
        EXPECT_EQ(Count(world, engine::LogType::Error, kKey), 1) << "the error names the key";
      }
    } else {
      EXPECT_EQ(Count(world, engine::LogType::Error, "RemoteConfigAdsPlacement"), 0);
    }
    // One warning per skipped or repeated entry. The row of bad entries lists fourteen elements:
    // thirteen are unusable, from the bare 1 to the priority 1e40, and only placement 7 remains.
    EXPECT_EQ(Count(world, engine::LogType::Warning, kKey), c.warnings);
  }
}

// True when the text is well-formed UTF-8: every multi-byte character is whole.
bool WholeCharacters(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 0x6, so two bytes; 0xF0 >> 3 is
    // 0x1E, so four. A continuation byte such as 0xA9 matches no pattern and gives 0.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Tested before the loop below, so that loop cannot read past the end when the text stops
    // inside a character.
    if (length == 0 || i + length > text.size()) return false;
    // Every following byte must have the form 10xxxxxx; anything else means the character was cut
    // or broken.
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

TEST(RemoteConfigAdsPlacementTest, LongRemoteTextInTheLogIsCutBetweenCharacters) {
  std::string accents;
  // Each round adds a two-byte and a four-byte character, so the text is 1800 bytes long.
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9\xF0\x9F\x91\x97";
  // Character borders repeat every six bytes, at offsets 0 and 2. Shifting by 0, 1 and 2 moves a
  // fixed byte limit over three neighbouring offsets, at least one of which lies inside a
  // character.
  for (size_t shift = 0; shift < 3; ++shift) {
    const std::string text = std::string(shift, 'x') + accents;
    // The two configs bring remote text into the log by different routes: as part of an entry with
    // an unusable placementID, and as the name of a member that is not a list.
    for (const std::string& config :
         {R"({"p": [{"note": ")" + text + R"(", "placementID": "one"}]})", R"({")" + text + R"(": 5})"}) {
      SCOPED_TRACE(shift);
      TestWorld world;
      AdsConfigStart start(world);
      start.Start(config);
      int lines = 0;
      for (const TestWorld::LogEntry& entry : world.logs()) {
        if (entry.message.find(kKey) == std::string::npos) continue;
        ++lines;
        EXPECT_TRUE(WholeCharacters(entry.message)) << entry.message;
        EXPECT_LT(entry.message.size(), 1000u);
      }
      // Without this count the loop could pass by finding no line to check at all.
      EXPECT_EQ(lines, 1);
    }
  }
}

TEST(RemoteConfigAdsPlacementTest, DuplicateEntryKeepsTheLastValues) {
  TestWorld world;
  AdsConfigStart start(world);
  RemoteConfigAdsPlacement* placement = start.Start(
      R"({"p": [{"placementID": 2, "show": true, "priority": [3]}, {"placementID": 2, "show": false, "priority": [5]}]})");
  ASSERT_NE(placement, nullptr);
  // The later entry replaces the earlier one as a whole: show and priority both come from it, with
  // no mix of 3 and 5.
  EXPECT_TRUE(placement->CheckHideAds(2));
  EXPECT_EQ(placement->GetAdsNetworkPriority(2), Networks{AD_NETWORK::AppLovinMAX});
  EXPECT_TRUE(world.Logged(engine::LogType::Warning, "placement 2 more than once"));
}

TEST(RemoteConfigAdsPlacementTest, ANewCopyReadingBrokenTextHasNoTableAndNoHooks) {
  TestWorld world;
  AdsConfigStart start(world);
  // The first copy gets a good table that hides placement 2, so anything left over from it would
  // show in the checks below.
  start.Start(R"({"p": [{"placementID": 2, "show": false}]})");
  ASSERT_NE(RemoteConfigAdsPlacement::instance(), nullptr);
  // A new copy reads the value again: the server now sends broken text.
  RemoteConfigClient::Fake()->values[kKey] = "{broken";
  engine::Destroy(RemoteConfigAdsPlacement::instance()->gameObject());
  world.Step();
  // No second fetch is answered; the new copy reads the changed value as it starts.
  start.CreateCore();
  RemoteConfigAdsPlacement* placement = RemoteConfigAdsPlacement::instance();
  ASSERT_NE(placement, nullptr);
  EXPECT_TRUE(placement->configData().empty()) << "a new copy starts without a table";
  EXPECT_FALSE(HooksAttached());
  // Without a table nothing is hidden, not even the placement the earlier copy hid.
  EXPECT_FALSE(placement->CheckHideAds(2));
}

TEST(RemoteConfigAdsPlacementTest, TheShippedValueCoversEveryPlacement) {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  TestWorld world(options);
  std::ifstream in(TestWorld::BakedPackage() / "Services" / "remote_config.json");
  // The last argument turns exceptions off: a missing or broken file gives a discarded value,
  // which fails the is_object check instead of throwing.
  const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(settings.is_object());
  const std::string text = settings["values"][kKey].get<std::string>();
  // The seeds of a first start without network carry the same table.
  std::optional<DefaultConfigValue> seeds = DefaultConfigValue::Load();
  ASSERT_TRUE(seeds.has_value());
  const auto seed = std::find_if(seeds->configValues.begin(), seeds->configValues.end(),
                                 [](const auto& value) { return value.Key == kKey; });
  // Must hold before the iterator is dereferenced on the next line.
  ASSERT_NE(seed, seeds->configValues.end());
  EXPECT_EQ(seed->Data, text);
  AdsConfigStart start(world);
  RemoteConfigAdsPlacement* placement = start.Start(text);
  ASSERT_NE(placement, nullptr);
  // Exactly 18 entries, together with ids 1 to 18 all being found below, leaves no room for an
  // extra id.
  ASSERT_EQ(placement->configData().size(), 18u);
  for (int id = 1; id <= 18; ++id) {
    SCOPED_TRACE(id);
    const RemoteConfigAdsPlacementData* data = placement->GetPlacementConfigData(id);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetAdNetworkPriority(), Networks{AD_NETWORK::GoogleAdmob});
    EXPECT_GE(data->timeBetweenShow, 0.f);
    // Wish_Rewarded may be shipped shown or hidden, so its value is left unchecked.
    if (id != AdPlacement::Wish_Rewarded) {
      EXPECT_TRUE(data->show);
    }
  }
  // Entries of all log types are searched, so even a warning about a skipped or repeated entry in
  // the shipped text fails the test.
  for (const TestWorld::LogEntry& entry : world.logs())
    EXPECT_EQ(entry.message.find("RemoteConfigAdsPlacement"), std::string::npos) << entry.message;
}

}  // namespace
