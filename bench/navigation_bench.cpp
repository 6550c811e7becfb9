#include <benchmark/benchmark.h>

#include "engine/core/debug.h"
#include "engine/ui/event_system.h"
#include "tests/app/navigation_harness.h"

namespace {

const char* const kPopups[] = {"PopupA", "PopupB", "PopupC"};

// A world with a main screen and three popup screens registered; no drawing, so the figures
// are the framework's and the engine's own costs.
struct Screens {
  Screens() : w(Options()) {
    engine::Debug::SetConsoleEnabled(false);
    nav_test::RegisterScreen(w.world(), "Main", journal, nav_test::ScreenOptions::Main());
    for (const char* popup : kPopups) nav_test::RegisterScreen(w.world(), popup, journal);
  }
  ~Screens() { engine::Debug::SetConsoleEnabled(true); }
  static TestWorld::Options Options() {
    TestWorld::Options options = nav_test::NavigationOptions();
    options.rendering = TestWorld::Rendering::None;
    return options;
  }
  TestWorld w;
  nav_test::Journal journal;
};

// A frame of the screen framework at rest: the main screen with three popups stacked on it.
void BM_IdleNavigationWithThreePopups(benchmark::State& state) {
  Screens screens;
  Zel::View::Manager::Load("Main");
  screens.w.Step(40);
  for (const char* popup : kPopups) {
    Zel::View::Manager::Add(popup);
    screens.w.Step(40);
  }
  if (Zel::View::Manager::stackCount() != 4) state.SkipWithError("the popups did not open");
  for (auto _ : state) screens.w.Step();
}
BENCHMARK(BM_IdleNavigationWithThreePopups)->Unit(benchmark::kMicrosecond);

// The same screens loaded without the navigation, with an event system as the game has:
// what the engine's frame (layout, raycasts) costs around the framework.
void BM_IdleScreensWithoutNavigation(benchmark::State& state) {
  Screens screens;
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::SceneManager::LoadScene("Main");
  for (const char* popup : kPopups) engine::SceneManager::LoadScene(popup, engine::LoadSceneMode::Additive);
  screens.w.Step(40);
  for (auto _ : state) screens.w.Step();
}
BENCHMARK(BM_IdleScreensWithoutNavigation)->Unit(benchmark::kMicrosecond);

}  // namespace
