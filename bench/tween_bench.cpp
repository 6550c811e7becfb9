/*
 * Measures what one update of the tween manager costs with 10,000 tweens set up in three different
 * ways. Each benchmark builds a test world, creates its endless tweens, then calls the manager's
 * Update itself rather than stepping the world, so other frame work stays out of the time. The
 * items figure counts tweens, which makes the three results comparable per tween.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.f / 60.f;

// One tween step of 10,000 running float tweens (yoyo for ever, so none ends).
void BM_TweenStep10000Floats(benchmark::State& state) {
  TestWorld tw;
  std::vector<float> values(kTweens, 0.f);
  for (int i = 0; i < kTweens; ++i) {
    // The tween keeps this raw pointer, which stays valid because the vector gets its full size up
    // front and is never resized.
    float* v = &values[static_cast<size_t>(i)];
    // Durations run from 0.5 to 1.1 seconds and the eases are dealt out in turn, so the tweens do
    // not all turn round in the same step; i = 8 gets 0.6 seconds.
    Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 0.5f + static_cast<float>(i % 7) * 0.1f)
        .SetEase(static_cast<EaseType>(i % kEaseTypeCount))
        .SetLoops(-1, LoopType::Yoyo);
  }
  TweenManager& manager = *TweenManager::Current();
  for (auto _ : state) {
    // Both time arguments get the same fixed sixtieth of a second, so the work does not depend on
    // how fast the machine runs.
    manager.Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStep10000Floats)->Unit(benchmark::kMicrosecond);

// One tween step of 10,000 local moves on 10,000 transforms, each checking its target.
void BM_TweenStep10000TransformMoves(benchmark::State& state) {
  TestWorld tw;
  for (int i = 0; i < kTweens; ++i) {
    GameObject* go = GameObject::Create("Coin");
    DOLocalMove(go->transform(), Vector3{static_cast<float>(i), 100.f, 0.f}, 1.f)
        .SetEase(EaseType::OutQuad)
        .SetLoops(-1, LoopType::Yoyo);
  }
  TweenManager& manager = *TweenManager::Current();
  for (auto _ : state) manager.Update(kFrame, kFrame);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStep10000TransformMoves)->Unit(benchmark::kMicrosecond);

// One tween step of 1,000 looping sequences of ten scale tweens each (10,000 parts).
void BM_TweenStep1000Sequences(benchmark::State& state) {
  TestWorld tw;
  // 1,000 sequences of ten parts make kTweens parts, which is why the items figure below still
  // uses kTweens.
  for (int i = 0; i < kTweens / 10; ++i) {
    Transform* t = GameObject::Create("Panel")->transform();
    Sequence s = Sequence::Create();
    // Even parts grow the panel to 1.2 and odd ones bring it back to 1, so a one-second round ends
    // at scale 1 and the next starts from there.
    for (int k = 0; k < 10; ++k) s.Append(DOScale(t, k % 2 == 0 ? 1.2f : 1.f, 0.1f));
    s.SetLoops(-1);
  }
  TweenManager& manager = *TweenManager::Current();
  for (auto _ : state) manager.Update(kFrame, kFrame);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStep1000Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace
