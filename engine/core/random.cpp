#include "engine/core/random.h"

#include <cmath>
#include <cstdint>

#include "engine/core/clock.h"
#include "engine/core/world.h"

namespace engine {
namespace {

constexpr uint32_t kSeedMultiplier = 1812433253u;

Random::State g_state;
bool g_seeded = false;

Random::State StateFromSeed(int seed) {
  Random::State s;
  s.x = static_cast<uint32_t>(seed);
  // The + 1 keeps seed 0 from giving an all-zero state, which xorshift can never leave: x = 0
  // leads to y = 1.
  s.y = s.x * kSeedMultiplier + 1u;
  s.z = s.y * kSeedMultiplier + 1u;
  s.w = s.z * kSeedMultiplier + 1u;
  return s;
}

// Unseeded, the generator starts from the moment it is first used, read on the current
// world's clocks (a stepped run's start the same way every time); without a world, on the
// system's.
void EnsureSeeded() {
  if (g_seeded) return;
  uint64_t ticks = 0;
  if (World* world = World::Current()) {
    const double real = world->realClock().Now();
    ticks = static_cast<uint64_t>(world->wallClock().UtcNow().Ticks()) ^
            static_cast<uint64_t>(std::fmod(real, 1e6) * 1e6);
  } else {
    ticks = static_cast<uint64_t>(SystemWallClock().UtcNow().Ticks());
  }
  g_state = StateFromSeed(static_cast<int>(ticks ^ (ticks >> 32)));
  g_seeded = true;
}

}  // namespace

void Random::InitState(int seed) {
  g_state = StateFromSeed(seed);
  g_seeded = true;
}

Random::State Random::state() {
  EnsureSeeded();
  return g_state;
}

void Random::SetState(State state) {
  g_state = state;
  g_seeded = true;
}

uint32_t Random::NextUInt() {
  EnsureSeeded();
  State& s = g_state;
  uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  return s.w;
}

int Random::Range(int a, int b) {
  uint32_t next = NextUInt();
  // Unsigned arithmetic keeps spans wider than INT_MAX exact; the conversion back wraps.
  if (a < b) return static_cast<int>(static_cast<uint32_t>(a) + next % (static_cast<uint32_t>(b) - static_cast<uint32_t>(a)));
  // Range(5, 2) subtracts 0, 1 or 2 and so answers 5, 4 or 3.
  if (a > b) return static_cast<int>(static_cast<uint32_t>(a) - next % (static_cast<uint32_t>(a) - static_cast<uint32_t>(b)));
  return a;
}

float Random::value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

Vector2 Random::insideUnitCircle() {
  float angle = value() * 2.f * Mathf::PI;
  // Without the root, half the points would land within radius 0.5, which is only a quarter of the
  // area.
  float radius = std::sqrt(value());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace engine
