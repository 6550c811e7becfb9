/*
 * Times point queries against a board of 1,000 colliders of mixed shape and tilt. The board is
 * built once, and the loop then cycles through a few fixed points, reporting the share of queries
 * that hit.
 */
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_2d.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// A board like the hidden-object match: 1,000 thumbnails, each a tilted box or circle under
// a row object under the board, so every query walks three transforms per collider.
void BM_OverlapPointAmong1000Colliders(benchmark::State& state) {
  TestWorld tw;
  GameObject* board = GameObject::Create("Board");
  board->transform()->SetLocalPosition({-12, -8, 0});
  for (int row = 0; row < 40; ++row) {
    GameObject* line = GameObject::Create("Row", board->transform());
    line->transform()->SetLocalPosition({0, row * 0.6f, 0});
    for (int col = 0; col < 25; ++col) {
      GameObject* pick = GameObject::Create("Pick", line->transform());
      pick->transform()->SetLocalPosition({col * 1.f, 0, 0});
      // Tilts run from -30 to 29 degrees: row 1, column 10 gives 35 % 60 - 30 = 5.
      pick->transform()->SetLocalEulerAngles({0, 0, static_cast<float>((row * 25 + col) % 60 - 30)});
      // One pick in five is a circle: 200 circles and 800 boxes.
      if ((row + col) % 5 == 0)
        pick->AddComponent<CircleCollider2D>()->radius = 0.3f;
      else
        pick->AddComponent<BoxCollider2D>()->size = {0.8f, 0.5f};
    }
  }
  // The last point lies beyond the board and always misses. The index mask & 3 below needs exactly
  // four points.
  const Vector2 points[] = {{0.1f, 0.2f}, {-5.3f, 3.9f}, {7.7f, -6.1f}, {30.f, 30.f}};
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    Collider2D* hit = Physics2D::OverlapPoint(points[i++ & 3]);
    hits += hit != nullptr;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["colliders"] = static_cast<double>(Physics2D::colliderCount());
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapPointAmong1000Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
