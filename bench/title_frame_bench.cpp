#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/process_runs.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/tween/dotween.h"
#include "game/game.h"
#include "game/title/main_controller.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

bool StartShown(const MainController& controller) {
  if (controller.BtnStart.empty()) return false;
  for (const Ref<GameObject>& object : controller.BtnStart)
    if (!object || !object->activeSelf()) return false;
  return true;
}

// The title screen at the full logical size, drawn by the CPU backend, once its start-up is
// over, with the Start button's breathing and the loading bar's creep stopped: a screen
// where nothing moves. Each
// iteration steps one frame as the game does (nothing changed, so nothing is drawn) and one
// that draws in full, in turn; the benchmark's time is the still frame's, and
// "still_over_full" compares the two (the goal is 0.1 or less).
void BM_TitleStillFrameOverFullRedraw(benchmark::State& state) {
  process_runs::InstantServices services;
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = TestWorld::Rendering::Software;
  options.engineSystems = true;
  options.localServices = true;
  options.servicesPath = services.path();
  TestWorld tw(options);
  RegisterGame(tw.world());
  tw.world().LoadScene(kFirstScene, LoadSceneMode::Single);
  tw.Step();
  MainController* controller = FindObjectOfType<MainController>(true);
  for (int frame = 0; frame < 1200 && controller != nullptr && !StartShown(*controller); ++frame) tw.Step();
  if (controller == nullptr || !StartShown(*controller)) {
    state.SkipWithError("the title never showed its Start button");
    return;
  }
  DOTween::KillAll();
  controller->StopAllCoroutines();
  tw.Step(3);
  RenderSystem& rendering = *tw.renderSystem();
  double still = 0, full = 0;
  int64_t kept = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    tw.Step();
    const double a = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kept += rendering.lastFrameSkipped() ? 1 : 0;
    rendering.Invalidate();
    start = std::chrono::steady_clock::now();
    tw.Step();
    const double b = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    still += a;
    full += b;
    state.SetIterationTime(a);
  }
  if (state.iterations() == 0) return;
  const double n = static_cast<double>(state.iterations());
  state.counters["full_redraw_ms"] = full * 1e3 / n;
  state.counters["still_over_full"] = full > 0 ? still / full : 0;
  state.counters["kept"] = static_cast<double>(kept) / n;
}
BENCHMARK(BM_TitleStillFrameOverFullRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
