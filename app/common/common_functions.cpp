/*
 * Provides random draws that leave the engine's shared sequence undisturbed, and helpers for
 * persistent objects and seeds. SeededRandom swaps its own state into the engine's generator and
 * restores the global one afterwards.
 */
#include "app/common/common_functions.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"

SeededRandom::SeededRandom(int seed) {
  const engine::Random::State global = engine::Random::state();
  engine::Random::InitState(seed);
  m_state = engine::Random::state();
  engine::Random::SetState(global);
}

int SeededRandom::Range(int a, int b) {
  const engine::Random::State global = engine::Random::state();
  engine::Random::SetState(m_state);
  const int drawn = engine::Random::Range(a, b);
  // Saved after the draw so that the next call continues the sequence instead of repeating this
  // number.
  m_state = engine::Random::state();
  engine::Random::SetState(global);
  return drawn;
}

void CommonFunctions::SetRootThenDontDestroy(engine::GameObject* object) {
  if (object == nullptr) return;
  object->transform()->SetParent(nullptr);
  engine::DontDestroyOnLoad(object);
}

int CommonFunctions::NewSeed() { return static_cast<int>(engine::Random::value() * 1000000.f); }
