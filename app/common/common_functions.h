#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {
class GameObject;
}

// A generator of its own, seeded once, drawing the same sequence as the engine's random
// generator seeded with the same number. It borrows the engine's generator for each draw
// and puts the global state back, so the game's shared sequence is left untouched.
class SeededRandom {
 public:
  explicit SeededRandom(int seed);
  // a inclusive, b exclusive, as engine::Random::Range.
  int Range(int a, int b);

 private:
  engine::Random::State m_state;
};

class CommonFunctions {
 public:
  // Shuffles in place: each index i from the first to the one before last swaps with an index
  // drawn from i to the last. Without a generator a fresh one is seeded from the engine's
  // random value, so each call gives another order.
  template <class T>
  static void Shuffle(std::vector<T>& list, SeededRandom* random = nullptr) {
    if (list.size() < 2) return;
    std::optional<SeededRandom> own;
    if (random == nullptr) own.emplace(NewSeed());
    SeededRandom& rng = random != nullptr ? *random : *own;
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count - 1; ++i) {
      const int j = rng.Range(i, count);
      using std::swap;
      swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }

  static engine::Vector3 SetY(engine::Vector3 vector, float y) { return {vector.x, y, vector.z}; }
  // Moves the object to the root of its scene and keeps it across scene loads.
  static void SetRootThenDontDestroy(engine::GameObject* object);

  // The engine's random value (0..1) times 1,000,000, truncated.
  static int NewSeed();
};
