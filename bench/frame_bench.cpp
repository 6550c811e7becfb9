/*
 * Times the engine's frame loop under three loads: many Update calls, many resumed coroutines, and
 * the loading of a large scene. Scenes are registered as builder functions, requested through
 * SceneManager and brought in by stepping the world.
 */
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class Spinner : public Behaviour {
 public:
  float angle = 0.f;
  void Update() override { angle += 1.f; }
};

// Has no Update of its own; it serves as a coroutine host and as plain scene content.
class Idle : public Behaviour {};

// A frame of 10,000 behaviours, each doing a trivial Update.
void BM_FrameWith10kBehaviours(benchmark::State& state) {
  TestWorld tw;
  tw.world().RegisterScene("Busy", [](Scene) {
    for (int i = 0; i < 10'000; ++i) GameObject::Create("spinner")->AddComponent<Spinner>();
  });
  SceneManager::LoadScene("Busy");
  tw.Step(2);
  for (auto _ : state) tw.Step();
  state.counters["behaviours"] = static_cast<double>(tw.world().UpdateListSize());
}
BENCHMARK(BM_FrameWith10kBehaviours)->Unit(benchmark::kMillisecond);

// Never finishes: each resume runs to the next co_await, so all 10,000 routines are still waiting
// at every step.
Routine Forever() {
  for (;;) co_await NextFrame();
}

// 10,000 routines resumed in one frame.
void BM_Resume10kRoutines(benchmark::State& state) {
  TestWorld tw;
  tw.world().RegisterScene("S", [](Scene) {});
  SceneManager::LoadScene("S");
  tw.Step();
  auto* host = GameObject::Create("host")->AddComponent<Idle>();
  for (int i = 0; i < 10'000; ++i) host->StartCoroutine(Forever());
  tw.Step();
  for (auto _ : state) tw.Step();
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMillisecond);

// Loading a scene of 1,000 objects (single mode, so the previous copy unloads too).
void BM_LoadSceneOf1000Objects(benchmark::State& state) {
  TestWorld tw;
  tw.world().RegisterScene("Big", [](Scene) {
    GameObject* root = GameObject::Create("root");
    // With the root this makes 1,000 objects.
    for (int i = 0; i < 999; ++i) {
      GameObject* go = GameObject::Create("item", root->transform());
      go->AddComponent<Idle>();
    }
  });
  tw.world().RegisterScene("Empty", [](Scene) {});
  for (auto _ : state) {
    state.PauseTiming();
    // Going through Empty with the clock stopped unloads the previous Big there, so the timed step
    // replaces only an empty scene.
    SceneManager::LoadScene("Empty");
    tw.Step();
    SceneManager::LoadScene("Big");
    state.ResumeTiming();
    tw.Step();
  }
}
BENCHMARK(BM_LoadSceneOf1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
