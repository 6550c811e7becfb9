#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/renderer.h"

namespace engine {

class Sprite;

// A start value picked at each particle's birth, uniformly between min and max; a single
// number is a constant.
struct ParticleRange {
  float min = 0.f;
  float max = 0.f;
  constexpr ParticleRange() = default;
  constexpr ParticleRange(float constant) : min(constant), max(constant) {}  // NOLINT: a constant reads as a range
  constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

// `count` particles at once, `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0.f;
  int count = 0;
};

enum class ParticleShape {
  Point,   // from the origin, in any direction
  Circle,  // from anywhere inside `radius`, outwards from the centre
  Cone,    // from a base `radius` wide across local x, upwards (local +y) within `angle` of it
};

// Local: particles move with the object; World: once born they stay where the world is.
enum class ParticleSimulationSpace { Local, World };

struct Particle {
  Vector3 position;  // in the simulation space
  Vector3 velocity;  // units per second, in the simulation space
  float age = 0.f;
  float lifetime = 1.f;
  float size = 1.f;      // start size, world units
  float rotation = 0.f;  // degrees, counter-clockwise
  Color color;           // start colour
};

// Emits, moves and draws small sprites: sparkles, stars, confetti. Stepped once a frame in
// the animation phase (scaled time unless useUnscaledTime). Its own random sequence is
// seeded from engine::Random at each Play (or from randomSeed), so a seeded game replays
// the same particles under a fixed time step.
class ParticleSystem : public Renderer {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  // Seconds of one emission cycle; a looping system starts the next one at its end, else
  // emission stops and the system stops playing once its particles are gone.
  float duration = 5.f;
  bool looping = true;
  bool playOnAwake = true;  // plays whenever it is enabled
  ParticleRange startLifetime{5.f};
  ParticleRange startSpeed{5.f};
  ParticleRange startSize{1.f};
  ParticleRange startRotation{0.f};
  Color startColor = Color::white();
  float gravityModifier = 0.f;  // times 9.81 units/s² towards world -y
  int maxParticles = 1000;      // births beyond this are skipped
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  bool useUnscaledTime = false;

  float rateOverTime = 10.f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;

  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.f;
  float angle = 25.f;  // degrees either side of the cone's axis

  // Multipliers of the start colour and size, linear from birth to death.
  Color colorOverLifetimeStart = Color::white();
  Color colorOverLifetimeEnd = Color::white();
  float sizeOverLifetimeStart = 1.f;
  float sizeOverLifetimeEnd = 1.f;

  std::shared_ptr<Sprite> sprite;  // null: a soft round dot
  BlendMode blendMode = BlendMode::Alpha;

  bool useAutoRandomSeed = true;  // false: every Play replays randomSeed's particles
  uint32_t randomSeed = 0;

  // Starts emitting from the top of a cycle; a playing system goes on as it is.
  void Play();
  // Stops emitting; live particles go on until their lifetime ends.
  void Stop();
  // Removes every live particle at once.
  void Clear();
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  // Moves the system on by `seconds`, as one frame of that length would.
  void Simulate(float seconds);

  bool isPlaying() const { return m_playing; }
  bool isEmitting() const { return m_emitting; }
  bool IsAlive() const { return m_playing || !m_particles.empty(); }
  int particleCount() const { return static_cast<int>(m_particles.size()); }
  float time() const { return static_cast<float>(m_time); }  // seconds into the current cycle
  const std::vector<Particle>& particles() const { return m_particles; }

  Bounds bounds() const override;
  void Draw(const RenderContext& context) override;

  void OnEnable() override;
  void OnDisable() override;

  // The soft white dot drawn when no sprite is set; shared while anything holds it.
  static std::shared_ptr<Sprite> DefaultDotSprite();

 private:
  float NextValue();  // 0..1, both ends inclusive
  float Pick(const ParticleRange& range);
  void Spawn();
  void EmitOverCycle(double seconds);

  std::vector<Particle> m_particles;
  Random::State m_random;
  bool m_playing = false;
  bool m_emitting = false;
  bool m_cycleStart = true;  // a burst exactly at the cycle time still fires
  double m_time = 0.0;
  double m_emitCarry = 0.0;  // the part of a particle the rate has owed since the last birth
  std::shared_ptr<Sprite> m_dot;  // held so the shared dot is made once, not every frame
  std::vector<Vertex> m_vertices;
  std::vector<int> m_indices;
};

}  // namespace engine
