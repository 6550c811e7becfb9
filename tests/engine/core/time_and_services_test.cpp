/*
 * Checks the clocks, persistent singletons, cross-thread posting and application events that a
 * world provides. Each test builds its own world and moves time by hand, through Step or by
 * advancing the real clock, so the expected values are exact sums of 1/60 s frames. Static state
 * such as a singleton's wake counter outlives a world and is reset by the test that reads it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene_manager.h"
#include "engine/core/singleton.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

TEST(Time, ScaledDeltaIsCappedAndScaledWhileRealTimeRunsOn) {
  TestWorld tw;
  tw.Step();
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_NEAR(Time::deltaTime(), 1 / 60.f, 1e-6);

  tw.realClock().Advance(2.0);  // a long stall
  tw.Step();
  EXPECT_NEAR(Time::unscaledDeltaTime(), 2.0 + 1 / 60.0, 1e-5);
  // The frame really took about 2.017 s, but scaled time advances by at most 1/3 s per frame.
  // Unscaled time keeps the full length.
  EXPECT_NEAR(Time::deltaTime(), 1 / 3.f, 1e-6);

  Time::SetTimeScale(0.5f);
  tw.Step();
  EXPECT_NEAR(Time::deltaTime(), 1 / 120.f, 1e-6);
  float before = Time::time();
  Time::SetTimeScale(0.f);
  tw.Step(10);
  EXPECT_EQ(Time::time(), before);
  // The frames so far are 1 + 1 + 1 + 10 = 13, plus the 2 s stall. Neither the cap nor the time
  // scale touches this clock.
  EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0 + 13 / 60.0, 1e-4);
  EXPECT_EQ(Time::frameCount(), 13);
}

TEST(WallClock, FollowsTheInjectedClockAndTheCalendar) {
  TestWorld::Options options;
  options.localNow = DateTime(2026, 12, 31, 23, 30, 0);
  TestWorld tw(options);
  EXPECT_EQ(WallClock::Now().ToString(), "12/31/2026 23:30:00");
  EXPECT_EQ(WallClock::Today().ToString(), "12/31/2026 00:00:00");
  EXPECT_EQ(WallClock::Tomorrow().ToString(), "01/01/2027 00:00:00");
  // An hour after 23:30 is 00:30 on the next day, so Today moves across the year's end.
  tw.StepSeconds(3600);
  EXPECT_EQ(WallClock::Today().ToString(), "01/01/2027 00:00:00");
}

class AudioService : public Singleton<AudioService> {
 public:
  static constexpr const char* kTemplate = "AudioService";
  // Static, so it counts wake-ups over all copies, while updates belongs to one instance.
  static inline int woken = 0;
  int updates = 0;
  void Update() override { ++updates; }

 protected:
  void OnSingletonAwake() override { ++woken; }
};

TEST(Singleton, MadeOnFirstUseKeptAcrossLoadsAndSecondCopiesDestroyThemselves) {
  TestWorld tw;
  AudioService::woken = 0;
  tw.world().RegisterScene("A", [](Scene) {});
  // Loading B creates a second copy while the first is alive. The copy must remove itself without
  // running OnSingletonAwake, which keeps woken at 1.
  tw.world().RegisterScene("B", [](Scene) { GameObject::Create("stray")->AddComponent<AudioService>(); });
  SceneManager::LoadScene("A");
  tw.Step();
  AudioService* first = AudioService::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AudioService::Instance(), first);
  EXPECT_EQ(first->gameObject()->scene(), tw.world().PersistentScene());

  SceneManager::LoadScene("B");
  tw.Step(2);
  EXPECT_EQ(AudioService::Instance(), first);
  EXPECT_EQ(AudioService::woken, 1);
  EXPECT_EQ(tw.Find("B/stray"), nullptr) << "the copy destroyed its own object";
  EXPECT_GT(first->updates, 0);
}

TEST(MainThread, ActionsPostedFromOtherThreadsRunInTheNextFrame) {
  TestWorld tw;
  int ran = 0;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) MainThread::Post([&ran] { ++ran; });
  });
  // Joining first means all 100 posts are queued before the Step, and ran still being 0 shows that
  // none ran on the worker. The plain int is enough because only the stepping thread changes it.
  worker.join();
  EXPECT_EQ(ran, 0);
  tw.Step();
  EXPECT_EQ(ran, 100);
}

TEST(Application, ReportsFoldersLanguageAndEvents) {
  TestWorld tw;
  EXPECT_EQ(Application::persistentDataPath(), tw.dataPath());
  EXPECT_EQ(Application::systemLanguage(), "English");
  EXPECT_FALSE(Application::isMobilePlatform());
  struct Case {
    const char* locale;
    const char* language;
  };
  // A charset suffix is ignored, both separators work, and the region decides between the two
  // Chinese scripts. The old code "in" still maps to Indonesian.
  for (Case c : {Case{"vi_VN.UTF-8", "Vietnamese"}, Case{"zh_TW", "ChineseTraditional"}, Case{"zh_CN.UTF-8", "ChineseSimplified"},
                 Case{"pt-BR", "Portuguese"}, Case{"xx", "Unknown"}, Case{"in_ID", "Indonesian"}})
    EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.language) << c.locale;

  std::string link;
  auto sub = Application::deepLinkActivated().Subscribe([&](const std::string& url) { link = url; });
  Application::ActivateDeepLink("pellimore://DressRoom?item=12");
  EXPECT_EQ(link, "pellimore://DressRoom?item=12");
  EXPECT_EQ(Application::absoluteURL(), link);

  class Listener : public Behaviour {
   public:
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
  };
  tw.world().RegisterScene("S", [](Scene) { GameObject::Create("l")->AddComponent<Listener>(); });
  SceneManager::LoadScene("S");
  tw.Step();
  auto* listener = tw.Find("S/l")->GetComponent<Listener>();
  tw.world().SendApplicationFocus(false);
  tw.world().SendApplicationPause(true);
  tw.world().SendApplicationPause(false);
  tw.world().Quit();
  // The second call must add nothing: the expected list holds a single quit. The listener is read
  // afterwards, so its object has to survive Quit.
  tw.world().Quit();
  EXPECT_EQ(listener->seen, (std::vector<std::string>{"blur", "pause", "resume", "quit"}));
}

}  // namespace
