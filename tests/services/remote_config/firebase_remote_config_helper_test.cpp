#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "platform/analytics_client.h"
#include "platform/installations_client.h"
#include "platform/remote_config_client.h"
#include "services/firebase/firebase_manager.h"
#include "services/firebase/register_firebase.h"
#include "services/remote_config/cache_remote_config.h"
#include "services/remote_config/firebase_remote_config_helper.h"
#include "services/remote_config/get_remote_config.h"
#include "services/remote_config/register_remote_config.h"
#include "tests/support/test_world.h"

namespace {

using Kestrova::FirebaseManagerNS::CacheRemoteConfig;
using Kestrova::FirebaseManagerNS::CacheRemoteConfigData;
using Kestrova::FirebaseManagerNS::DefaultConfigValue;

constexpr const char* kNotInitialized = "Firebase Remote has not initialized successfully.";

// A start of the game with the analytics facade and the fakes of the cloud clients.
class RemoteConfigStart {
 public:
  // Stops short of making the helper, so that a test can register callbacks before one exists.
  explicit RemoteConfigStart(TestWorld& world) : m_world(world) {
    RegisterFirebase(world.world());
    RegisterRemoteConfig(world.world());
    CreateFirebaseObjects();
  }

  FakeAnalyticsClient& analytics() { return *AnalyticsClient::Fake(); }
  FakeRemoteConfigClient& remote() { return *RemoteConfigClient::Fake(); }
  FakeInstallationsClient& installations() { return *InstallationsClient::Fake(); }

  // With `cache` the service's own setup makes the helper, which then reads and writes the saved
  // cache. Without it a bare component is added, and saved values are not used.
  FirebaseRemoteConfigHelper* CreateHelper(bool cache) {
    if (cache) {
      CreateRemoteConfigObjects();
      return FirebaseRemoteConfigHelper::instance();
    }
    return engine::GameObject::Create("FirebaseRemoteConfigHelper")->AddComponent<FirebaseRemoteConfigHelper>();
  }

  // Zero is the usable status. The step after the answer lets the waiting helper act on it before
  // the test goes on.
  void AnswerReadiness(bool ready) {
    analytics().AnswerDependencies(ready ? 0 : AnalyticsClient::kStatusUnavailable);
    m_world.Step();
  }

  // Readiness good and the installation token given: the fetch is asked.
  void ReachFetch() {
    AnswerReadiness(true);
    // The token is requested only once readiness is good, so these two answers cannot change
    // places.
    installations().CompleteToken({TaskResult::State::Completed, "token-1"});
    m_world.Step();
  }

  void AnswerFetch(TaskResult result) {
    // A failed assertion returns from this method only; the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(remote().CompleteFetch(std::move(result)));
    m_world.Step();
  }
  void AnswerActivate(TaskResult result) {
    ASSERT_TRUE(remote().CompleteActivate(std::move(result)));
    m_world.Step();
  }
  // The whole good path in order; there is an activation to answer only after the fetch has
  // succeeded. Tests set the server's values before calling this, because the values are written
  // to the cache in the course of it.
  void Succeed() {
    ReachFetch();
    AnswerFetch(TaskResult::Success());
    AnswerActivate(TaskResult::Success());
  }

 private:
  TestWorld& m_world;
};

TestWorld::Options OptionsOver(const std::filesystem::path& package) {
  TestWorld::Options options;
  options.packagePath = package;
  return options;
}

// A package folder of the test's own, optionally with a "DefaultConfigValue" asset.
class FixturePackage {
 public:
  // The random number in the name keeps the folders of different tests apart. Without `defaults`
  // the folder stays empty, which stands for a package that has no seed asset.
  explicit FixturePackage(const std::optional<std::string>& defaults = std::nullopt) {
    std::random_device device;
    m_path = std::filesystem::temp_directory_path() / ("pellimore-remote-package-" + std::to_string(device()));
    std::filesystem::create_directories(m_path);
    if (defaults) std::ofstream(m_path / "DefaultConfigValue.json", std::ios::binary) << *defaults;
  }
  ~FixturePackage() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Called before the helper is made, so that the text is already there when the cache loads.
void SaveCache(const std::string& text) {
  engine::PlayerPrefs::SetString(CacheRemoteConfig::PREF_KEY, text);
  engine::PlayerPrefs::Save();
}

enum class Fetch { Pending, Failed, Succeeded };

const char* Name(Fetch fetch) {
  switch (fetch) {
    case Fetch::Pending: return "pending";
    case Fetch::Failed: return "failed";
    case Fetch::Succeeded: return "succeeded";
  }
  return "";
}

// Twelve combinations: three fetch states, cache on or off, key cached or not. The expected values
// start as the caller's defaults and are replaced by the server's after a success, or else by the
// cached ones, which count only when the cache is both on and filled. `number` is therefore 42
// after a success, 7 from the cache and 3 otherwise.
TEST(RemoteConfigHelperTest, GettersAnswerServerThenCacheThenDefault) {
  // Left empty on purpose: seeds would otherwise answer for a key that is not cached.
  FixturePackage package;
  for (Fetch fetch : {Fetch::Pending, Fetch::Failed, Fetch::Succeeded}) {
    for (bool cacheOn : {false, true}) {
      for (bool cached : {false, true}) {
        SCOPED_TRACE(std::string("fetch ") + Name(fetch) + ", cache " + (cacheOn ? "on" : "off") + ", key " +
                     (cached ? "cached" : "not cached"));
        TestWorld world(OptionsOver(package.path()));
        if (cached)
          SaveCache(R"({"configData":{"number":{"Key":"number","Data":"7"},"fraction":{"Key":"fraction","Data":"0.25"},)"
                    R"("flag":{"Key":"flag","Data":"false"},"text":{"Key":"text","Data":"cached"}}})");
        RemoteConfigStart start(world);
        start.CreateHelper(cacheOn);
        start.remote().values = {{"number", "42"}, {"fraction", "2.5"}, {"flag", "true"}, {"text", "server"}};
        if (fetch == Fetch::Failed) {
          start.ReachFetch();
          start.AnswerFetch(TaskResult::Fault(1, "offline"));
        } else if (fetch == Fetch::Succeeded) {
          start.Succeed();
        }

        int number = 3;
        float fraction = 0.5f;
        bool flag = true;
        std::string text = "default";
        if (fetch == Fetch::Succeeded) {
          number = 42, fraction = 2.5f, flag = true, text = "server";
        } else if (cacheOn && cached) {
          number = 7, fraction = 0.25f, flag = false, text = "cached";
        }
        EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("number", 3), number);
        EXPECT_FLOAT_EQ(FirebaseRemoteConfigHelper::GetFloat("fraction", 0.5f), fraction);
        EXPECT_EQ(FirebaseRemoteConfigHelper::GetBool("flag", true), flag);
        EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("text", "default"), text);
        // Asking before a success logs the error even when the cache supplies the answer.
        EXPECT_EQ(world.Logged(engine::LogType::Error, kNotInitialized), fetch != Fetch::Succeeded);
      }
    }
  }
}

// After a success the caller's default no longer counts: a key that the server does not have gives
// 0, 0.0, false or an empty text.
TEST(RemoteConfigHelperTest, AfterASuccessAKeyTheServerLacksAnswersTheStaticValue) {
  TestWorld world;
  RemoteConfigStart start(world);
  start.CreateHelper(false);
  start.Succeed();
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("absent", 5), 0);
  EXPECT_FLOAT_EQ(FirebaseRemoteConfigHelper::GetFloat("absent", 5.f), 0.f);
  EXPECT_FALSE(FirebaseRemoteConfigHelper::GetBool("absent", true));
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("absent", "x"), "");
}

// 4294967301 is 2^32 + 5, so simply cutting it to 32 bits would give 5; the answer 9 shows that
// the value is refused and the default used. The lowest 32-bit integer still fits and is returned.
TEST(RemoteConfigHelperTest, ServerNumbersThatDoNotFitAnIntegerAnswerTheDefault) {
  TestWorld world;
  RemoteConfigStart start(world);
  start.CreateHelper(false);
  start.remote().values = {{"huge", "4294967301"}, {"low", "-2147483648"}};
  start.Succeed();
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("huge", 9), 9);
  EXPECT_TRUE(world.Logged(engine::LogType::Error, "huge"));
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("low", 9), -2147483647 - 1);
}

// A callback given before the result waits for it, and one given afterwards is answered within the
// call itself. The one registered inside the early callback must also be heard just once, and not
// again by the raise that is still going on.
TEST(RemoteConfigHelperTest, CallbacksBeforeAndAfterTheResultAreCalledExactlyOnce) {
  for (bool success : {true, false}) {
    SCOPED_TRACE(success ? "success" : "failure");
    TestWorld world;
    RemoteConfigStart start(world);
    std::vector<std::string> heard;
    FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([&](engine::Object* sender, bool ok) {
      EXPECT_EQ(sender, nullptr);
      heard.push_back(std::string("early ") + (ok ? "true" : "false"));
      // Registered from inside the raise: the result is known, so it answers at once.
      FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig(
          [&](engine::Object*, bool inner) { heard.push_back(std::string("nested ") + (inner ? "true" : "false")); });
    });
    start.CreateHelper(true);
    start.ReachFetch();
    EXPECT_TRUE(heard.empty());
    start.AnswerFetch(success ? TaskResult::Success() : TaskResult::Fault(2, "server"));
    if (success) start.AnswerActivate(TaskResult::Success());
    const std::string result = success ? "true" : "false";
    EXPECT_EQ(heard, (std::vector<std::string>{"early " + result, "nested " + result}));

    // Starts as the opposite of the expected answer, so a callback that did not run could not pass
    // the check.
    bool late = !success;
    int lateCalls = 0;
    FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([&](engine::Object*, bool ok) {
      late = ok;
      ++lateCalls;
    });
    EXPECT_EQ(lateCalls, 1);
    EXPECT_EQ(late, success);
    world.Step(5);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(lateCalls, 1);
  }
}

// Without readiness the start ends as a failure: no token is requested, no defaults are set and no
// fetch begins, yet callers who waited and callers who come later are told false. Calling
// `FetchData` by hand changes nothing about that.
TEST(RemoteConfigHelperTest, ReadinessFalseFetchesNothingAndTellsEveryCaller) {
  TestWorld world;
  RemoteConfigStart start(world);
  int earlyCalls = 0;
  bool early = true;
  FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([&](engine::Object*, bool ok) {
    ++earlyCalls;
    early = ok;
  });
  start.CreateHelper(true);
  start.AnswerReadiness(false);
  EXPECT_EQ(earlyCalls, 1);
  EXPECT_FALSE(early);
  EXPECT_EQ(start.installations().pending(), 0);
  EXPECT_EQ(start.remote().fetchCount, 0);
  EXPECT_EQ(start.remote().setDefaultsCount, 0);

  bool late = true;
  FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([&](engine::Object*, bool ok) { late = ok; });
  EXPECT_FALSE(late);
  FirebaseRemoteConfigHelper::FetchData();
  EXPECT_EQ(start.remote().fetchCount, 0);
  world.Step(3);
  EXPECT_EQ(earlyCalls, 1);
}

// Readiness alone starts no fetch; the token has to arrive first. Setting the defaults and
// fetching then follow within one step, once each. The defaults handed to the client are empty,
// which fits the static values that absent keys give after a success.
TEST(RemoteConfigHelperTest, StartsAfterTheTokenWithEmptyDefaultsAndOneFetch) {
  TestWorld world;
  RemoteConfigStart start(world);
  FirebaseRemoteConfigHelper* helper = start.CreateHelper(false);
  start.AnswerReadiness(true);
  EXPECT_EQ(start.installations().requests, (std::vector<bool>{false}));
  EXPECT_EQ(start.remote().fetchCount, 0);
  start.installations().CompleteToken({TaskResult::State::Completed, "token-7"});
  world.Step();
  EXPECT_EQ(helper->firebaseInstanceId, "token-7");
  EXPECT_TRUE(world.Logged(engine::LogType::Log, "Firebase ready: True"));
  EXPECT_TRUE(world.Logged(engine::LogType::Log, "Fetching data..."));
  EXPECT_EQ(start.remote().setDefaultsCount, 1);
  EXPECT_TRUE(start.remote().defaults.empty());
  EXPECT_EQ(start.remote().fetchCount, 1);

  // The first fetch is still unanswered, so another call must not ask a second time.
  FirebaseRemoteConfigHelper::FetchData();
  EXPECT_EQ(start.remote().fetchCount, 1);
}

// The expiry is passed along with the fetch, so the build flag has to be set before `ReachFetch`.
// In a release build it is 12 * 60 * 60 = 43200 seconds. The flag is static, which is why each
// round puts the old value back.
TEST(RemoteConfigHelperTest, CacheExpiryIsZeroInDebugBuildsAndTwelveHoursOtherwise) {
  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug ? "debug" : "release");
    TestWorld world;
    const bool wasDebug = engine::Debug::isDebugBuild();
    engine::Debug::SetDebugBuild(debug);
    RemoteConfigStart start(world);
    start.CreateHelper(false);
    start.ReachFetch();
    EXPECT_EQ(start.remote().cacheExpiries, (std::vector<int64_t>{debug ? 0 : 12 * 60 * 60}));
    engine::Debug::SetDebugBuild(wasDebug);
  }
}

// A good fetch is not enough. Unless activation succeeds too, callers are told false, the saved
// text stays exactly as it was, and the cached `christmas` is answered although the server holds
// `halloween`.
TEST(RemoteConfigHelperTest, AFailedOrCancelledActivationIsNoSuccessAndKeepsTheCache) {
  const std::string saved = R"({"configData":{"theme_ui":{"Key":"theme_ui","Data":"christmas"}}})";
  for (TaskResult activation : {TaskResult::Fault(3, "activation broke"), TaskResult::Cancel()}) {
    SCOPED_TRACE(activation.state == TaskResult::State::Cancelled ? "cancelled" : "faulted");
    TestWorld world;
    SaveCache(saved);
    RemoteConfigStart start(world);
    std::optional<bool> heard;
    FirebaseRemoteConfigHelper::CheckAndHandleFetchConfig([&](engine::Object*, bool ok) { heard = ok; });
    start.CreateHelper(true);
    start.remote().values = {{"theme_ui", "halloween"}};
    start.ReachFetch();
    start.AnswerFetch(TaskResult::Success());
    start.AnswerActivate(activation);
    EXPECT_EQ(heard, std::optional<bool>(false));
    EXPECT_FALSE(FirebaseRemoteConfigHelper::HasInitialized(false));
    EXPECT_EQ(engine::PlayerPrefs::GetString(CacheRemoteConfig::PREF_KEY, ""), saved);
    EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("theme_ui", "default"), "christmas");
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "Fetch async failed."));
    EXPECT_FALSE(world.Logged(engine::LogType::Log, "Fetch async done"));
  }
}

TEST(RemoteConfigHelperTest, FetchErrorsReachTheLogAnalyticsAndCrashReporter) {
  struct Case {
    std::string name;
    TaskResult fetch;
    bool errorCodeEvent;
    std::string crashLine;  // empty: none
    bool exception;
  };
  // An error of another type than the client's own, built apart: g++ 12 at -O3 takes the
  // optional inside a braced temporary of this table for uninitialized.
  TaskResult foreignError;
  foreignError.state = TaskResult::State::Faulted;
  foreignError.error = TaskResult::Error{false, 5, "disk full"};
  const std::vector<Case> cases = {
      {"code 1", TaskResult::Fault(1, "no network"), true, "", false},
      {"other code", TaskResult::Fault(8003, "throttled"), false, "Firebase Error: code 8003, throttled", true},
      {"foreign error", foreignError, false, "", true},
      {"cancelled", TaskResult::Cancel(), false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    RemoteConfigStart start(world);
    start.CreateHelper(false);
    start.ReachFetch();
    start.AnswerFetch(c.fetch);
    FakeAnalyticsClient& analytics = start.analytics();
    const FakeAnalyticsClient::Event* event = analytics.Last("FirebaseRCH_Fetch_ErrorCode_1");
    EXPECT_EQ(event != nullptr, c.errorCodeEvent);
    if (event != nullptr) {
      EXPECT_EQ(event->Text("message"), "no network");
    }
    if (c.crashLine.empty()) {
      EXPECT_TRUE(analytics.crashLogs.empty());
    } else {
      EXPECT_EQ(analytics.crashLogs, (std::vector<std::string>{c.crashLine}));
    }
    EXPECT_EQ(analytics.exceptions.size(), c.exception ? 1u : 0u);
    EXPECT_EQ(start.remote().activateCount, 0);
    EXPECT_FALSE(FirebaseRemoteConfigHelper::HasInitialized(false));
    if (c.fetch.error && c.fetch.error->remoteConfigError) {
      EXPECT_TRUE(world.Logged(engine::LogType::Warning, "Firebase Error: code "));
    }
  }
}

TEST(RemoteConfigHelperTest, ASecondHelperDestroysItselfAndStartsNoSecondFetch) {
  TestWorld world;
  RemoteConfigStart start(world);
  FirebaseRemoteConfigHelper* first = start.CreateHelper(true);
  // A raw pointer would dangle once the extra helper has destroyed its object; the `Ref` tests
  // false instead.
  engine::Ref<engine::GameObject> second = engine::GameObject::Create("Second");
  second->AddComponent<FirebaseRemoteConfigHelper>();
  start.Succeed();
  EXPECT_FALSE(second);
  EXPECT_EQ(FirebaseRemoteConfigHelper::instance(), first);
  EXPECT_EQ(start.installations().requests.size(), 1u);
  EXPECT_EQ(start.remote().fetchCount, 1);
  EXPECT_EQ(start.remote().activateCount, 1);
}

// Asking for the instance makes a helper when there is none, with its cache off, and asking again
// returns the same one. This helper goes through the usual start, so it fetches as well.
TEST(RemoteConfigHelperTest, InstanceMakesATemporaryHelperWhenNoneLives) {
  TestWorld world;
  RemoteConfigStart start(world);
  FirebaseRemoteConfigHelper* helper = FirebaseRemoteConfigHelper::instance();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->gameObject()->name(), "FirebaseRemoteConfigHelper Temp");
  EXPECT_EQ(helper->_cacheConfig, FirebaseRemoteConfigHelper::CacheSetting::No);
  EXPECT_TRUE(world.Logged(engine::LogType::Warning, "No FirebaseRemoteConfigHelper instance found, new instance will be created."));
  EXPECT_EQ(FirebaseRemoteConfigHelper::instance(), helper);
  start.ReachFetch();
  EXPECT_EQ(start.remote().fetchCount, 1);
}

// Cached text is read strictly. A flag counts in lower case as `true` or `false`, so `TRUE` and
// `1` are refused. A number may have no trailing letters, leading space or comma, and
// 9223372036854775808 is one more than a signed 64-bit integer can hold.
TEST(RemoteConfigHelperTest, CachedTextOfTheWrongTypeIsLoggedAndAnswersTheDefault) {
  struct Case {
    std::string data;
    std::string log;
  };
  const std::vector<Case> flags = {{"TRUE", "ConfigValue 'TRUE' is not a boolean value"}, {"1", "ConfigValue '1' is not a boolean value"},
                                   {"", "ConfigValue '' is not a boolean value"}};
  const std::vector<Case> numbers = {{"12abc", "'12abc'"}, {" 5", "' 5'"}, {"1,5", "'1,5'"}, {"", "''"}, {"9223372036854775808", "'9223372036854775808'"}};
  FixturePackage package;
  for (const Case& c : flags) {
    SCOPED_TRACE("flag '" + c.data + "'");
    TestWorld world(OptionsOver(package.path()));
    SaveCache(R"({"configData":{"enable_gdpr":{"Key":"enable_gdpr","Data":")" + c.data + R"("}}})");
    RemoteConfigStart start(world);
    start.CreateHelper(true);
    // Both defaults are tried, since a wrongly parsed flag could match one of them by chance.
    EXPECT_TRUE(FirebaseRemoteConfigHelper::GetBool("enable_gdpr", true));
    EXPECT_FALSE(FirebaseRemoteConfigHelper::GetBool("enable_gdpr", false));
    EXPECT_TRUE(world.Logged(engine::LogType::Error, c.log));
  }
  for (const Case& c : numbers) {
    SCOPED_TRACE("number '" + c.data + "'");
    TestWorld world(OptionsOver(package.path()));
    SaveCache(R"({"configData":{"time_between_inter_ad":{"Key":"time_between_inter_ad","Data":")" + c.data + R"("}}})");
    RemoteConfigStart start(world);
    start.CreateHelper(true);
    EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("time_between_inter_ad", 18), 18);
    // This text is too large for an integer but is a valid float, so the float check does not
    // apply to it.
    if (c.data != "9223372036854775808") {
      EXPECT_FLOAT_EQ(FirebaseRemoteConfigHelper::GetFloat("time_between_inter_ad", 1.5f), 1.5f);
    }
    EXPECT_TRUE(world.Logged(engine::LogType::Error, c.log));
  }
}

// The keys are expected in alphabetical order, not in the order they are listed here, and the
// quotes inside a value are escaped.
TEST(RemoteConfigCacheTest, SavesTheExactJsonTextAfterASuccessfulFetch) {
  TestWorld world;
  RemoteConfigStart start(world);
  start.CreateHelper(true);
  start.remote().values = {{"theme_ui", "christmas"}, {"disable_cosmetic_item", "[12,\"x\"]"}, {"enable_gdpr", "true"}};
  start.Succeed();
  EXPECT_EQ(engine::PlayerPrefs::GetString(CacheRemoteConfig::PREF_KEY, ""),
            R"({"configData":{"disable_cosmetic_item":{"Key":"disable_cosmetic_item","Data":"[12,\"x\"]"},)"
            R"("enable_gdpr":{"Key":"enable_gdpr","Data":"true"},"theme_ui":{"Key":"theme_ui","Data":"christmas"}}})");
}

// Here the order is that of the `Add` calls, so `zeta` stays before `alpha`. Comparing the text
// after a round trip covers order, escaping and the empty value at once; `é` is written as it is
// and not as an escape.
TEST(RemoteConfigCacheTest, JsonTextKeepsInsertionOrderAndReadsBack) {
  TestWorld world;
  CacheRemoteConfigData record;
  record.Add({"zeta", "1"});
  record.Add({"alpha", "é \"q\"\n"});
  record.Add({"empty", ""});
  const std::string text = CacheRemoteConfig::ToJson(record);
  EXPECT_EQ(text, "{\"configData\":{\"zeta\":{\"Key\":\"zeta\",\"Data\":\"1\"},\"alpha\":{\"Key\":\"alpha\",\"Data\":\"é \\\"q\\\"\\n\"},"
                  "\"empty\":{\"Key\":\"empty\",\"Data\":\"\"}}}");
  EXPECT_EQ(CacheRemoteConfig::ToJson(CacheRemoteConfigData{}), R"({"configData":{}})");
  std::optional<CacheRemoteConfigData> back = CacheRemoteConfig::FromJson(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(CacheRemoteConfig::ToJson(*back), text);
}

TEST(RemoteConfigCacheTest, AFailedFetchLeavesTheSavedCacheAlone) {
  TestWorld world;
  const std::string saved = R"({"configData":{"theme_ui":{"Key":"theme_ui","Data":"christmas"}}})";
  SaveCache(saved);
  RemoteConfigStart start(world);
  start.CreateHelper(true);
  start.ReachFetch();
  start.AnswerFetch(TaskResult::Fault(1, "offline"));
  EXPECT_EQ(engine::PlayerPrefs::GetString(CacheRemoteConfig::PREF_KEY, ""), saved);
}

// The samples are text that is not JSON, JSON of the wrong outer type, and wrong types further in.
// In each case the bad text is saved again under a new key and the seeds take over, so the old
// content can still be looked up.
TEST(RemoteConfigCacheTest, BadSavedTextIsKeptAsideAndTheCacheStartsFromTheSeeds) {
  for (const std::string& bad : std::vector<std::string>{"{not json", "[1,2]", R"({"configData":[1]})", R"({"configData":{"k":{"Key":"k","Data":5}}})"}) {
    SCOPED_TRACE(bad);
    FixturePackage package(R"({"configValues":[{"Key":"theme_ui","Data":"seeded"}]})");
    TestWorld world(OptionsOver(package.path()));
    SaveCache(bad);
    RemoteConfigStart start(world);
    start.CreateHelper(true);
    EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("theme_ui", "default"), "seeded");
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "REMOTE_CONFIG_CACHE_CORRUPT_"));
    std::string backup;
    // The name of the backup key is known only from the log. `kept under ` is 11 characters long,
    // so the name begins at `at + 11`.
    for (const TestWorld::LogEntry& entry : world.logs())
      if (size_t at = entry.message.find("kept under "); at != std::string::npos) backup = entry.message.substr(at + 11);
    // `rfind` with position 0 is a test for a prefix; the rest of the name is left open.
    EXPECT_EQ(backup.rfind("REMOTE_CONFIG_CACHE_CORRUPT_20260314", 0), 0u) << backup;
    EXPECT_EQ(engine::PlayerPrefs::GetString(backup, ""), bad);
  }
}

// Three entries remain: the first `theme_ui`, `require_internet` and `enable_daily_reward`. A
// repeated key is logged and the first one wins, an entry without `Data` counts as empty text, and
// an entry without a key or one that is not an object is dropped.
TEST(RemoteConfigCacheTest, SeedsSkipRepeatedKeysAndBadEntries) {
  FixturePackage package(
      R"({"configValues":[{"Key":"theme_ui","Data":"first"},{"Key":"theme_ui","Data":"second"},)"
      R"({"Key":"require_internet"},{"Data":"no key"},7,{"Key":"enable_daily_reward","Data":"0"}]})");
  TestWorld world(OptionsOver(package.path()));
  RemoteConfigStart start(world);
  start.CreateHelper(true);
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("theme_ui", "default"), "first");
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("enable_daily_reward", 1), 0);
  EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("require_internet", "x"), "");
  EXPECT_TRUE(world.Logged(engine::LogType::Error, "'theme_ui'"));
  EXPECT_EQ(CacheRemoteConfig::data().configData.size(), 3u);
}

// A missing asset is an ordinary case and logs no error about it, while one with the wrong content
// does. Both leave the cache empty, so the caller's default is answered.
TEST(RemoteConfigCacheTest, AMissingOrBadSeedAssetLeavesTheCacheEmpty) {
  for (const std::optional<std::string>& asset : {std::optional<std::string>(), std::optional<std::string>("{\"configValues\": 3}")}) {
    FixturePackage package(asset);
    TestWorld world(OptionsOver(package.path()));
    RemoteConfigStart start(world);
    start.CreateHelper(true);
    EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("enable_daily_reward", 4), 4);
    EXPECT_TRUE(CacheRemoteConfig::data().configData.empty());
    EXPECT_EQ(world.Logged(engine::LogType::Error, "DefaultConfigValue"), asset.has_value());
  }
}

// Three starts share one world, and the player preferences live on through `Restart`. The first
// start is offline and falls back on the seeds, the second saves the server's three values, and
// the third is offline again and answers from those.
TEST(RemoteConfigCacheTest, ASecondStartWithoutNetworkServesTheFirstStartsValues) {
  TestWorld world(OptionsOver(TestWorld::BakedPackage()));
  {
    RemoteConfigStart start(world);
    start.CreateHelper(true);
    // The very first start, offline: the seeds of the package.
    start.ReachFetch();
    start.AnswerFetch(TaskResult::Fault(1, "offline"));
    EXPECT_TRUE(FirebaseRemoteConfigHelper::GetBool("enable_gdpr", false));
    EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("time_between_inter_ad", 0), 18);
    EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("theme_ui", ""), "default");
    EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("disable_cosmetic_item", ""), "[]");
  }
  world.Restart();
  {
    RemoteConfigStart start(world);
    start.CreateHelper(true);
    start.remote().values = {{"enable_gdpr", "false"}, {"time_between_inter_ad", "25"}, {"theme_ui", "christmas"}};
    start.Succeed();
  }
  world.Restart();
  {
    RemoteConfigStart start(world);
    start.CreateHelper(true);
    start.ReachFetch();
    start.AnswerFetch(TaskResult::Fault(1, "offline"));
    EXPECT_FALSE(FirebaseRemoteConfigHelper::GetBool("enable_gdpr", true));
    EXPECT_EQ(FirebaseRemoteConfigHelper::GetInt("time_between_inter_ad", 18), 25);
    EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("theme_ui", "default"), "christmas");
    // Keys the server did not send are gone from the cache: the caller default again.
    EXPECT_EQ(FirebaseRemoteConfigHelper::GetString("disable_cosmetic_item", "none"), "none");
  }
}

// Fails when a key, its default or the order of the seeds changes in the baked package. The one
// long value is shortened to `<table>` only if it is not empty, so an empty table would still be
// noticed.
TEST(RemoteConfigCacheTest, TheSeedAssetDefinesEveryRemoteKey) {
  TestWorld world(OptionsOver(TestWorld::BakedPackage()));
  std::optional<DefaultConfigValue> seeds = DefaultConfigValue::Load();
  ASSERT_TRUE(seeds.has_value());
  std::vector<std::string> keys;
  // The ads placement table's contents are checked by the ads configuration tests.
  for (const auto& value : seeds->configValues)
    keys.push_back(value.Key + "=" + (value.Key == "ads_placement_config_2" && !value.Data.empty() ? "<table>" : value.Data));
  EXPECT_EQ(keys, (std::vector<std::string>{"enable_gdpr=true", "reward_ad_instant_timeout=false", "theme_ui=default",
                                            "disable_cosmetic_item=[]", "using_halloween_loading=false", "time_between_inter_ad=18",
                                            "enable_daily_reward=1", "dressroom_same_bg_showroom=0", "ab_test_dressup_tips=0",
                                            "config_popup_dresstip=", "auto_collapsible_banner=0", "require_internet=false",
                                            "device_id_debug=", "ads_placement_config_2=<table>"}));
}

// An absent key hides the object just as a zero does, because after a success the helper answers 0
// for a key the server does not have.
TEST(GetRemoteConfigTest, HidesItsObjectWhenTheRemoteNumberIsZero) {
  struct Case {
    std::optional<std::string> server;  // nullopt: key not on the server
    bool active;
  };
  for (const Case& c : {Case{"0", false}, Case{"1", true}, Case{"2", true}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.server.value_or("absent"));
    TestWorld world;
    RemoteConfigStart start(world);
    start.CreateHelper(false);
    if (c.server) start.remote().values["show_offer"] = *c.server;
    start.Succeed();
    engine::GameObject* offer = engine::GameObject::Create("Offer");
    offer->AddComponent<GetRemoteConfig>()->RMCFkey = "show_offer";
    world.Step();
    EXPECT_EQ(offer->activeSelf(), c.active);
  }
}

// The helper gets no answer at all here, so the result stays open, and an unknown number must not
// hide the object the way a zero would.
TEST(GetRemoteConfigTest, StaysShownBeforeAnyResult) {
  TestWorld world;
  RemoteConfigStart start(world);
  start.CreateHelper(false);
  engine::GameObject* offer = engine::GameObject::Create("Offer");
  offer->AddComponent<GetRemoteConfig>()->RMCFkey = "show_offer";
  world.Step();
  EXPECT_TRUE(offer->activeSelf());
}

}  // namespace
