/*
 * Times whole frames in which many looping clips play, and the simulation and drawing of one full
 * particle system. Each benchmark builds its own TestWorld, loads an empty scene and creates its
 * objects before the timed loop, so the setup stays out of the figures. The clip case drives
 * complete world steps, while the particle case calls the system directly.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/animation_player.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_context.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

void LoadEmptyScene(TestWorld& tw) {
  tw.world().RegisterScene("S", [](Scene) {});
  SceneManager::LoadScene("S");
  tw.Step();
}

// A popup's show clip: scale, a slide of a child, a rotation and a stepped flag, with an event.
std::shared_ptr<AnimationClip> PopupClip() {
  auto clip = std::make_shared<AnimationClip>("Show");
  // Looping keeps the players busy however many frames the benchmark runs; a clip that ended would
  // make later frames cheaper.
  clip->SetWrapMode(WrapMode::Loop);
  clip->SetCurve("", AnimatedProperty::LocalScaleX,
                 AnimationCurve({{0, 0, 0, 0, KeyInterpolation::Smooth}, {0.3f, 1.1f, 0, 0, KeyInterpolation::Smooth}, {0.5f, 1}}));
  clip->SetCurve("", AnimatedProperty::LocalScaleY,
                 AnimationCurve({{0, 0, 0, 0, KeyInterpolation::Smooth}, {0.3f, 1.1f, 0, 0, KeyInterpolation::Smooth}, {0.5f, 1}}));
  // The paths must match the names of the objects the benchmark creates: Panel under the root and
  // Icon under Panel.
  clip->SetCurve("Panel", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, -300, 0.5f, 0));
  clip->SetCurve("Panel", AnimatedProperty::LocalEulerAnglesZ, AnimationCurve::Linear(0, -10, 0.5f, 0));
  clip->SetCurve("Panel/Icon", AnimatedProperty::LocalPositionZ, AnimationCurve::Constant(0, 0.5f, 1));
  clip->AddEvent({0.5f, "Shown"});
  return clip;
}

// A frame of 1,000 clip players, five curves each, all playing.
void BM_FrameWith1000ClipPlayers(benchmark::State& state) {
  TestWorld tw;
  LoadEmptyScene(tw);
  // One clip is shared by all 1,000 players.
  auto clip = PopupClip();
  for (int i = 0; i < 1000; ++i) {
    GameObject* root = GameObject::Create("Popup");
    GameObject* panel = GameObject::Create("Panel", root->transform());
    GameObject::Create("Icon", panel->transform());
    auto* player = root->AddComponent<AnimationPlayer>();
    player->AddClip(clip);
    player->AddEventHandler("Shown", [](const AnimationEvent&) {});
    player->Play("Show");
  }
  tw.Step(2);
  for (auto _ : state) tw.Step();
}
BENCHMARK(BM_FrameWith1000ClipPlayers)->Unit(benchmark::kMillisecond);

// A system with 1,000 live particles: one simulated frame and one draw into a null backend.
void BM_ParticleSystem1000(benchmark::State& state) {
  TestWorld tw;
  LoadEmptyScene(tw);
  Random::InitState(1);
  GameObject* object = GameObject::Create("Sparkles");
  // Kept inactive while the fields are set, so that playOnAwake is already false when the object
  // is activated.
  object->SetActive(false);
  auto* system = object->AddComponent<ParticleSystem>();
  system->maxParticles = 1000;
  // At 1/60 s per iteration, 1000 s lasts about 60,000 iterations, and the zero rate adds no
  // particles after Emit.
  system->startLifetime = 1000.f;
  system->startSpeed = ParticleRange(0.f, 0.01f);
  system->startRotation = ParticleRange(0.f, 360.f);
  system->rateOverTime = 0.f;
  system->playOnAwake = false;
  object->SetActive(true);
  system->Emit(1000);
  NullRenderBackend backend(1080, 1920);
  RenderContext context;
  context.backend = &backend;
  context.targetWidth = 1080;
  context.targetHeight = 1920;
  // 100 pixels per unit with y flipped and the origin at the screen's centre: (1, 1) lands on
  // (640, 860).
  context.toPixels = Transform::Affine{100, 0, 0, -100, 540, 960, 0};
  for (auto _ : state) {
    system->Simulate(1.f / 60.f);
    system->Draw(context);
    benchmark::DoNotOptimize(system->bounds());
  }
  state.counters["particles"] = system->particleCount();
}
BENCHMARK(BM_ParticleSystem1000)->Unit(benchmark::kMicrosecond);

}  // namespace
