#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// The one process-wide random generator: xorshift128 with a fixed seeding rule, so that
// a seed replays the same sequence on every platform and standard library.
// Main thread only: the state is shared and unguarded.
// Until InitState or SetState is called, the generator seeds itself from the clock at first use.
class Random {
 public:
  struct State {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t w = 0;
    bool operator==(const State&) const = default;
  };

  // x = seed, and each further word = previous * 1812433253 + 1, in 32-bit arithmetic.
  static void InitState(int seed);
  static State state();
  static void SetState(State state);

  // The raw generator output; every other call is built on it.
  static uint32_t NextUInt();

  // a inclusive, b exclusive; either order (a > b answers in (b, a]). a == b answers a.
  // Consumes exactly one output, even for an empty range.
  static int Range(int a, int b);
  // Both ends inclusive; one output.
  static float Range(float a, float b);
  // 0..1, both ends inclusive; one output.
  static float value();
  // A point inside the unit circle, uniform by area: two outputs, the angle first
  // (value() * 2 pi), then the radius (sqrt(value())).
  static Vector2 insideUnitCircle();

  // Fisher-Yates from the last index down to 1, swapping i with Range(0, i + 1).
  template <class T>
  static void Shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i-- > 1;) {
      size_t j = static_cast<size_t>(Range(0, static_cast<int>(i + 1)));
      using std::swap;
      swap(items[i], items[j]);
    }
  }
};

}  // namespace engine
