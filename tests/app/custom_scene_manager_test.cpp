#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/loading/custom_scene_manager.h"
#include "app/loading/loading_anywhere.h"
#include "app/loading/loading_content.h"
#include "app/loading/loading_controller.h"
#include "app/loading/loading_screen.h"
#include "app/loading/scene_loading_controller.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "tests/app/navigation_harness.h"

namespace nav_test {
namespace {

using Zel::View::Manager;
using State = Zel::View::ManagerObject::State;

// "Main" shown through the navigation, "Showroom" a heavy main screen reached through the
// transition, the game's loading content registered.
class SceneChange : public ::testing::Test {
 protected:
  SceneChange() : w(Options()) {}

  // Static because the constructor calls it while the members are still being initialised.
  static TestWorld::Options Options() {
    TestWorld::Options options = NavigationOptions();
    options.packagePath = TestWorld::BakedPackage();
    return options;
  }

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    RegisterLoadingContent(w.world());
    LoadingAnywhere::SetDefaultLoadingScreenPrefab("Loading_default");
    RegisterScreen(w.world(), "Main", journal, ScreenOptions::Main());
    RegisterScreen(w.world(), "Showroom", journal, ScreenOptions::Main());
    RegisterScreen(w.world(), "Studio", journal, ScreenOptions::Main());
    Manager::Load("Main");
    ASSERT_TRUE(StepUntil([&] { return journal.Has("Main.OnShown"); }));
    journal.Clear();
  }
  void TearDown() override {
    engine::Debug::SetConsoleEnabled(true);
  }

  // Tests the condition before each frame, so no frame runs if it already holds, and once more
  // after the last one. The default limit of 300 frames is 5 seconds. The condition may record
  // things as it goes, since it is called once per frame until it succeeds.
  bool StepUntil(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      w.Step();
    }
    return done();
  }
  // A screen that has not been created yet counts as down, just like one that exists but is
  // inactive.
  bool OverlayUp() {
    ILoadingScreen* screen = LoadingAnywhere::Screen();
    return screen != nullptr && screen->GetGameObject()->activeInHierarchy();
  }

  TestWorld w;
  Journal journal;
};

TEST_F(SceneChange, GoesThroughTheTransitionAndReachesItsScreenOnceWithItsData) {
  int64_t start = engine::Time::frameCount();
  CustomSceneManager::LoadSceneAsync("Showroom", std::string("characters"));
  // These checks run before any frame, so the busy flag, the target name and the overlay must be
  // set within the call itself.
  EXPECT_TRUE(CustomSceneManager::isLoadingScene());
  EXPECT_EQ(CustomSceneManager::sceneLoadingName(), "Showroom");
  EXPECT_TRUE(OverlayUp()) << "the overlay is up at once";
  EXPECT_TRUE(w.Logged(engine::LogType::Log, "Load Scene Async Showroom"));

  CustomSceneManager::LoadSceneAsync("Studio", std::string("ignored"));  // dropped while one runs

  bool sawTransition = false;
  int64_t overlayGone = -1;
  ASSERT_TRUE(StepUntil([&] {
    // The transition's controller exists for only part of the change, so seeing it once is
    // remembered. In the same way, overlayGone keeps the first frame without the overlay and is
    // not moved by later ones.
    sawTransition = sawTransition || SceneLoadingController::Instance() != nullptr;
    if (overlayGone < 0 && !OverlayUp()) overlayGone = engine::Time::frameCount();
    // Waits for both events, because the target screen and the end of the overlay need not fall in
    // the same frame.
    return journal.Has("Showroom.OnShown") && overlayGone >= 0;
  }));
  EXPECT_TRUE(sawTransition) << "passed through \"SceneLoading\"";
  EXPECT_EQ(journal.Count("Showroom.OnActive(characters)"), 1);
  EXPECT_EQ(journal.Count("Showroom.OnShown"), 1);
  EXPECT_FALSE(journal.Has("Studio.OnActive(ignored)"));
  EXPECT_EQ(journal.Count("Main.OnHidden"), 1);
  EXPECT_EQ(Manager::MainController()->SceneName(), "Showroom");
  // The old main screen is replaced and not covered: one entry is left on the stack, and "Main"
  // was hidden once.
  EXPECT_EQ(Manager::stackCount(), 1);
  EXPECT_FALSE(CustomSceneManager::isLoadingScene());
  EXPECT_FALSE(LoadingAnywhere::Loading());
  EXPECT_TRUE(w.Logged(engine::LogType::Log, "Loading Time Showroom/Time: "));
  // 0.4 s at 60 frames a second is 24 frames. The next check asks for 42 frames, or 0.7 s, before
  // the overlay is really gone.
  EXPECT_GE(engine::Time::frameCount() - start, 24) << "the overlay was up at least 0.4 s";
  EXPECT_GE(overlayGone - start, 24 + 18);

  // Nothing arrives later.
  w.Step(120);
  EXPECT_EQ(journal.Count("Showroom.OnActive(characters)"), 1);
  EXPECT_EQ(Manager::MainController()->SceneName(), "Showroom");
}

TEST_F(SceneChange, TheOverlayIsToldToHide50MsAfterThePreloadIsReady) {
  CustomSceneManager::LoadSceneAsync("Showroom", std::string("a"));
  // StepUntil stops at the first frame on which the log line is there, so the frame count read
  // next marks the moment the preload is ready.
  ASSERT_TRUE(StepUntil([&] { return w.Logged(engine::LogType::Log, "Loading Time Showroom/Time: "); }));
  int64_t ready = engine::Time::frameCount();
  EXPECT_TRUE(LoadingAnywhere::Loading());
  ASSERT_TRUE(StepUntil([&] { return !CustomSceneManager::isLoadingScene(); }));
  int64_t told = engine::Time::frameCount();
  // A frame lasts about 16.7 ms, so 50 ms is 3 frames. The fourth is allowed for a delay that ends
  // just after a frame boundary.
  EXPECT_GE(told - ready, 3) << "50 ms at 60 frames a second";
  EXPECT_LE(told - ready, 4);
  EXPECT_FALSE(LoadingAnywhere::Loading());
  EXPECT_TRUE(OverlayUp()) << "it finishes its own hide";
  EXPECT_FALSE(journal.Has("Showroom.OnShown")) << "the target is not in yet";
  ASSERT_TRUE(StepUntil([&] { return journal.Has("Showroom.OnShown"); }));
}

TEST_F(SceneChange, ARefusedTransitionClearsTheChangeSoLaterOnesWork) {
  Manager::Load("Studio");
  // Stops in the middle of the navigation's own change to "Studio". While that runs, a second
  // change cannot start, which is what provokes the refusal below.
  ASSERT_TRUE(StepUntil([&] { return Manager::Object()->GetState() == State::SHIELD_FADE_IN; }));
  CustomSceneManager::LoadSceneAsync("Showroom", std::string("first"));
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "Load Scene Async Showroom refused"));
  // A refusal has to undo the busy flag and the loading state at once. If either stayed set, later
  // requests would be dropped as if a change were still running.
  EXPECT_FALSE(CustomSceneManager::isLoadingScene());
  EXPECT_FALSE(LoadingAnywhere::Loading());
  // The change that was already under way is not disturbed by the refused one and still reaches
  // its screen.
  ASSERT_TRUE(StepUntil([&] { return journal.Has("Studio.OnShown") && !OverlayUp(); }));
  EXPECT_FALSE(journal.Has("Showroom.OnActive(first)"));

  CustomSceneManager::LoadSceneAsync("Showroom", std::string("second"));
  EXPECT_TRUE(CustomSceneManager::isLoadingScene());
  ASSERT_TRUE(StepUntil([&] { return journal.Has("Showroom.OnShown"); }));
  EXPECT_EQ(journal.Count("Showroom.OnActive(second)"), 1);
}

TEST_F(SceneChange, AnUnknownTargetIsRefusedBeforeAnythingMoves) {
  CustomSceneManager::LoadSceneAsync("Nowhere");
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "Load Scene Async Nowhere refused"));
  EXPECT_FALSE(CustomSceneManager::isLoadingScene());
  // A second's worth of frames gives a wrongly started change time to show itself.
  w.Step(60);
  EXPECT_EQ(Manager::MainController()->SceneName(), "Main");
  EXPECT_FALSE(OverlayUp());
}

TEST_F(SceneChange, TheLoadingSceneIsTheNavigationsBusyIndicator) {
  Manager::SetLoadingSceneName(LoadingController::SCENE_NAME);
  w.Step(2);
  Manager::LoadingAnimation(true);
  engine::GameObject* root = w.Find("Loading/LoadingController");
  ASSERT_EQ(root, nullptr) << "kept across loads, so it lives in the persistent scene";
  auto* loading = engine::FindObjectOfType<LoadingController>(true);
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->SceneName(), "Loading");
  EXPECT_EQ(loading->Canvas()->sortingOrder, 98);
  EXPECT_TRUE(loading->gameObject()->activeInHierarchy());
  auto* spinner = loading->GetComponentInChildren<LoadingSpinner>();
  ASSERT_NE(spinner, nullptr);
  float before = spinner->transform()->localEulerAngles().z;
  // With the time scale at 0, scaled time stands still, so any turn seen over these frames must
  // come from unscaled time. The scale goes back to 1 before the scene change that follows.
  engine::Time::SetTimeScale(0.f);
  w.Step(6);
  EXPECT_NE(spinner->transform()->localEulerAngles().z, before) << "spins in real time";
  engine::Time::SetTimeScale(1.f);
  Manager::LoadingAnimation(false);
  EXPECT_FALSE(loading->gameObject()->activeInHierarchy());

  CustomSceneManager::LoadSceneAsync("Showroom");
  ASSERT_TRUE(StepUntil([&] { return journal.Has("Showroom.OnShown"); }));
  // Comparing the pointers shows that it is the same object, and not a new one built after the
  // load.
  EXPECT_EQ(engine::FindObjectOfType<LoadingController>(true), loading) << "survives main-screen loads";
}

}  // namespace
}  // namespace nav_test
