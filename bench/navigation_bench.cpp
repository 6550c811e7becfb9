#include <benchmark/benchmark.h>

#include "engine/core/debug.h"
#include "engine/ui/event_system.h"
#include "tests/app/navigation_harness.h"

namespace {

// A frame of the screen framework at rest: a main screen with three popups stacked on it,
// nothing moving (no drawing, so the figure is the framework's own cost).
void BM_IdleNavigationWithThreePopups(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  Zel::View::Manager::Reset();
  TestWorld::Options options = nav_test::NavigationOptions();
  options.rendering = TestWorld::Rendering::None;
  TestWorld w(options);
  nav_test::Journal journal;
  nav_test::RegisterScreen(w.world(), "Main", journal, nav_test::ScreenOptions::Main());
  for (const char* popup : {"PopupA", "PopupB", "PopupC"}) nav_test::RegisterScreen(w.world(), popup, journal);
  Zel::View::Manager::Load("Main");
  w.Step(40);
  for (const char* popup : {"PopupA", "PopupB", "PopupC"}) {
    Zel::View::Manager::Add(popup);
    w.Step(40);
  }
  if (Zel::View::Manager::stackCount() != 4) state.SkipWithError("the popups did not open");
  for (auto _ : state) w.Step();
  engine::Debug::SetConsoleEnabled(true);
}
BENCHMARK(BM_IdleNavigationWithThreePopups)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same screens loaded without the navigation, with an event system as the game has:
// what the engine's frame (layout, raycasts) costs around the framework.
void BM_IdleScreensWithoutNavigation(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  Zel::View::Manager::Reset();
  TestWorld::Options options = nav_test::NavigationOptions();
  options.rendering = TestWorld::Rendering::None;
  TestWorld w(options);
  nav_test::Journal journal;
  nav_test::RegisterScreen(w.world(), "Main", journal, nav_test::ScreenOptions::Main());
  for (const char* popup : {"PopupA", "PopupB", "PopupC"}) nav_test::RegisterScreen(w.world(), popup, journal);
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::SceneManager::LoadScene("Main");
  for (const char* popup : {"PopupA", "PopupB", "PopupC"})
    engine::SceneManager::LoadScene(popup, engine::LoadSceneMode::Additive);
  w.Step(40);
  for (auto _ : state) w.Step();
  engine::Debug::SetConsoleEnabled(true);
}
BENCHMARK(BM_IdleScreensWithoutNavigation)->Unit(benchmark::kMicrosecond);

}  // namespace
