/*
 * Runs particle effects from birth to drawing. Enabled systems register with a single stepper,
 * which the world calls once per frame in the animation phase, and each call ages and moves the
 * live particles, drops the expired ones and then emits new ones. Births draw from the system's
 * own random state in a fixed order, which is what lets a seed replay the same particles. Drawing
 * reads the resulting list and turns it into one batch of textured quads without changing any
 * particle.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// Looping with a duration of 0 would give EmitOverCycle slices of zero length, and its loop would
// never use up the frame's time.
constexpr double kShortestCycle = 1e-3;

// Steps the enabled particle systems of the current world in the animation phase. The
// world's frame hook holds the only strong reference, so the stepper ends with its world.
class ParticleStepper {
 public:
  // A system already listed is left alone, otherwise it would be simulated twice per frame.
  void Add(ParticleSystem* system) {
    if (std::find(m_systems.begin(), m_systems.end(), system) == m_systems.end()) m_systems.push_back(system);
  }
  void Remove(ParticleSystem* system) {
    auto it = std::find(m_systems.begin(), m_systems.end(), system);
    if (it == m_systems.end()) return;
    // Erasing during Step would shift later systems into slots already passed and make the saved
    // count too large, so the slot is only emptied here and swept out once the loop ends.
    if (m_stepping)
      *it = nullptr;
    else
      m_systems.erase(it);
  }
  void Step() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    m_stepping = true;
    // Systems added by a callback during the loop land beyond this count and first step next
    // frame. Indexing stays valid even if such an add reallocates the vector.
    const size_t count = m_systems.size();
    for (size_t i = 0; i < count; ++i) {
      ParticleSystem* system = m_systems[i];
      if (system == nullptr) continue;
      // A standard exception is logged per system, so the others still step and m_stepping is
      // cleared afterwards.
      try {
        system->Simulate(system->useUnscaledTime ? unscaled : scaled);
      } catch (const std::exception& e) {
        Debug::LogException(e);
      }
    }
    m_stepping = false;
    std::erase(m_systems, nullptr);
  }

 private:
  std::vector<ParticleSystem*> m_systems;  // not owning
  bool m_stepping = false;
};

std::weak_ptr<ParticleStepper> g_stepper;

// Once a world has dropped its hook, the lock fails and the next system to be enabled hooks a
// fresh stepper into the current world.
std::shared_ptr<ParticleStepper> InstallStepper() {
  if (auto current = g_stepper.lock()) return current;
  auto stepper = std::make_shared<ParticleStepper>();
  World::Get().AddFrameHook(FramePhase::Animation, [stepper] { stepper->Step(); });
  g_stepper = stepper;
  return stepper;
}

// The seeding rule of engine::Random, so a seed means the same thing in both.
Random::State StateFromSeed(uint32_t seed) {
  // The added 1 keeps the state from ever being all zeros, which the xorshift in NextValue could
  // not leave: seed 0 gives x = 0 but y = 1.
  Random::State s;
  s.x = seed;
  s.y = s.x * 1812433253u + 1u;
  s.z = s.y * 1812433253u + 1u;
  s.w = s.z * 1812433253u + 1u;
  return s;
}

Vector2 Rotate(Vector2 v, float degrees) {
  const float r = degrees * Mathf::Deg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// Emit works before any Play, and its particles then come from seed 0's sequence.
ParticleSystem::ParticleSystem() : m_random(StateFromSeed(0)) {}

// The stepper holds plain pointers, so a system must leave the list before its memory goes.
ParticleSystem::~ParticleSystem() {
  if (auto stepper = g_stepper.lock()) stepper->Remove(this);
}

void ParticleSystem::OnEnable() {
  InstallStepper()->Add(this);
  if (playOnAwake) Play();
}

// Particles are cleared as well as stopped, so enabling the system again starts with an empty
// list.
void ParticleSystem::OnDisable() {
  if (auto stepper = g_stepper.lock()) stepper->Remove(this);
  Stop();
  Clear();
}

// One xorshift step over four words. The low 23 bits are divided by 2^23 - 1, so both 0 and 1 can
// come out.
float ParticleSystem::NextValue() {
  Random::State& s = m_random;
  uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  return static_cast<float>(s.w & 0x7FFFFFu) / 8388607.0f;
}

float ParticleSystem::Pick(const ParticleRange& range) {
  // A constant uses up no random value. Turning it into a real range therefore shifts every later
  // pick of the same seed.
  if (range.min == range.max) return range.min;
  return range.min + (range.max - range.min) * NextValue();
}

// A one-shot system still counts as playing while its last particles live, so Play does nothing
// then; call Stop first to restart it. Particles already alive are kept.
void ParticleSystem::Play() {
  if (m_playing) return;
  m_random = StateFromSeed(useAutoRandomSeed ? Random::NextUInt() : randomSeed);
  m_playing = true;
  m_emitting = true;
  m_cycleStart = true;
  m_time = 0.0;
  m_emitCarry = 0.0;
}

void ParticleSystem::Stop() {
  m_playing = false;
  m_emitting = false;
}

void ParticleSystem::Clear() { m_particles.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

// The order of the picks (shape, lifetime, speed, size, rotation) is part of what a seed means;
// reordering them changes every replay. A birth refused at maxParticles uses up no values.
void ParticleSystem::Spawn() {
  if (static_cast<int>(m_particles.size()) >= maxParticles) return;
  Vector2 position, direction;
  switch (shape) {
    case ParticleShape::Point: {
      direction = Rotate({1.f, 0.f}, NextValue() * 360.f);
      break;
    }
    case ParticleShape::Circle: {
      const float turn = NextValue() * 360.f;
      // Area grows with the square of the distance, so the root spreads births evenly instead of
      // crowding the centre: a value of 0.25 lands at half the radius.
      const float distance = std::sqrt(NextValue()) * radius;
      direction = Rotate({1.f, 0.f}, turn);
      position = direction * distance;
      break;
    }
    case ParticleShape::Cone: {
      // Points towards the base's edges lean out as far as the cone opens.
      const float across = NextValue() * 2.f - 1.f;
      // With radius 1 and angle 25, across = 1 starts at x = 1 and leans 25 degrees to the right,
      // while across = 0 goes straight up from the middle.
      position = {across * radius, 0.f};
      direction = Rotate({0.f, 1.f}, -across * angle);
      break;
    }
  }
  Particle p;
  // Draw divides age by lifetime, so the lifetime must stay above zero.
  p.lifetime = std::max(1e-4f, Pick(startLifetime));
  const float speed = Pick(startSpeed);
  p.size = Pick(startSize);
  p.rotation = Pick(startRotation);
  p.color = startColor;
  p.position = position;
  p.velocity = Vector3(direction * speed);
  if (simulationSpace == ParticleSimulationSpace::World && gameObject() != nullptr) {
    p.position = transform()->TransformPoint(p.position);
    p.velocity = transform()->TransformVector(p.velocity);
  }
  m_particles.push_back(p);
}

// Cuts the time at cycle ends so that a long frame passes through each cycle in turn. With a
// looping duration of 1 and m_time at 0.75, 0.5 seconds become a slice of 0.25 to the end and one
// of 0.25 in the next cycle.
void ParticleSystem::EmitOverCycle(double seconds) {
  const double cycle = std::max(static_cast<double>(duration), kShortestCycle);
  while (m_emitting && seconds > 0.0) {
    const double slice = std::min(seconds, cycle - m_time);
    const double from = m_time, to = m_time + slice;
    for (const ParticleBurst& burst : bursts) {
      const double at = burst.time;
      // Each slice excludes its start and includes its end, so a burst on the boundary between two
      // slices fires once. Only the first slice of a cycle includes its start, which lets a burst
      // at time 0 fire.
      if ((at > from || (m_cycleStart && at == from)) && at <= to) Emit(burst.count);
    }
    m_emitCarry += std::max(0.f, rateOverTime) * slice;
    // A hair of slack keeps 60 frames of 1/60 s at 10 per second at 10 births.
    const auto births = static_cast<int>(std::floor(m_emitCarry + 1e-6));
    // The slack can round up a carry just short of a whole number, which would leave a tiny
    // negative remainder.
    m_emitCarry = std::max(0.0, m_emitCarry - births);
    Emit(births);
    m_cycleStart = false;
    m_time = to;
    seconds -= slice;
    if (m_time >= cycle) {
      if (looping) {
        m_time = 0.0;
        m_cycleStart = true;
      } else {
        m_emitting = false;
      }
    }
  }
}

// Births come after movement, so new particles are first drawn at their birthplace with age 0. A
// step of zero, as when time is paused, changes nothing.
void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0.f) return;
  // Gravity is given in world axes; local particles need it turned into the object's space so they
  // still fall down the world when the object is rotated.
  Vector3 gravity{0.f, -kGravity * gravityModifier, 0.f};
  if (simulationSpace == ParticleSimulationSpace::Local && gravityModifier != 0.f && gameObject() != nullptr)
    gravity = transform()->InverseTransformVector(gravity);
  for (Particle& p : m_particles) {
    p.age += seconds;
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
  }
  std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  EmitOverCycle(seconds);
  if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
}

// The box is flat, taking its z from the first particle. With no particles it has zero size at the
// object's position.
Bounds ParticleSystem::bounds() const {
  const Transform* t = gameObject() != nullptr ? transform() : nullptr;
  const Vector3 origin = t != nullptr ? t->position() : Vector3();
  if (m_particles.empty()) return Bounds{origin, Vector3()};
  const bool local = simulationSpace == ParticleSimulationSpace::Local && t != nullptr;
  const Transform::Affine m = local ? t->localToWorld() : Transform::Affine{};
  // Size changes linearly over life, so its largest magnitude is at one of the two ends.
  const float grow = std::max(std::fabs(sizeOverLifetimeStart), std::fabs(sizeOverLifetimeEnd));
  float aspect = 1.f;
  if (sprite && sprite->rect().height > 0.f) aspect = std::max(1.f, sprite->rect().width / sprite->rect().height);
  Vector3 lo = m.Apply(m_particles.front().position), hi = lo;
  float reach = 0.f;
  for (const Particle& p : m_particles) {
    const Vector3 q = m.Apply(p.position);
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), lo.z};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), hi.z};
    reach = std::max(reach, std::fabs(p.size));
  }
  // A rotated quad reaches at most half its diagonal from its centre.
  float scale = 1.f;
  if (local) scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  // The factor is just above half the square root of 2. A square particle of size 2 at scale 1
  // reaches 1.4144; a wide sprite is treated as a square of its width, so the box may be larger
  // than needed.
  const float half = reach * grow * aspect * 0.7072f * scale;
  lo = lo - Vector3(half, half, 0.f);
  hi = hi + Vector3(half, half, 0.f);
  return Bounds{(lo + hi) / 2, hi - lo};
}

void ParticleSystem::Draw(const RenderContext& context) {
  if (m_particles.empty() || context.backend == nullptr) return;
  if (!sprite && !m_dot) m_dot = DefaultDotSprite();
  const std::shared_ptr<Sprite>& look = sprite ? sprite : m_dot;
  if (!look || !look->texture()) return;
  const Texture2D& texture = *look->texture();
  if (texture.width() == 0 || texture.height() == 0) return;
  const Rect& r = look->rect();
  const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
  // Backend texture rows run downwards; sprite rectangles count from the bottom.
  const float u0 = r.x / tw, u1 = r.xMax() / tw;
  const float vBottom = 1.f - r.y / th, vTop = 1.f - r.yMax() / th;
  const float aspect = r.height > 0.f ? r.width / r.height : 1.f;
  const bool local = simulationSpace == ParticleSimulationSpace::Local;
  const Transform::Affine m = local ? transform()->localToWorld() : Transform::Affine{};

  m_vertices.clear();
  m_indices.clear();
  m_vertices.reserve(m_particles.size() * 4);
  m_indices.reserve(m_particles.size() * 6);
  for (const Particle& p : m_particles) {
    const float life = Mathf::Clamp01(p.age / p.lifetime);
    const Color over = Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, life);
    const Color tint{p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
    const Color32 c = Color32::From(tint);
    // Without blending, even a fully transparent quad overwrites pixels, so it is skipped only in
    // the blending modes.
    if (c.a == 0 && blendMode != BlendMode::None) continue;
    const float size = p.size * Mathf::LerpUnclamped(sizeOverLifetimeStart, sizeOverLifetimeEnd, life);
    // Half-axes of the quad: size is the sprite's height, and the width follows from its aspect.
    // Rotation happens here, before the object's transform, so local particles also turn and scale
    // with the object.
    Vector2 hx{size * aspect * 0.5f, 0.f};
    Vector2 hy{0.f, size * 0.5f};
    if (p.rotation != 0.f) {
      const float r = p.rotation * Mathf::Deg2Rad;
      const float cs = std::cos(r), sn = std::sin(r);
      hx = {hx.x * cs, hx.x * sn};
      hy = {-hy.y * sn, hy.y * cs};
    }
    const Vector2 centre = p.position.xy();
    // Corners run bottom-left, bottom-right, top-right, top-left; the texture coordinates and the
    // two triangles below rely on that order.
    const Vector2 corners[4] = {centre - hx - hy, centre + hx - hy, centre + hx + hy, centre - hx + hy};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {vBottom, vBottom, vTop, vTop};
    const int base = static_cast<int>(m_vertices.size());
    for (int i = 0; i < 4; ++i) {
      const Vector2 px = context.ToPixels(m.Apply(Vector3(corners[i].x, corners[i].y, p.position.z)));
      m_vertices.push_back(Vertex{px.x, px.y, us[i], vs[i], c});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + i);
  }
  if (m_indices.empty()) return;
  context.backend->DrawTriangles(&texture, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                                 static_cast<int>(m_indices.size()), blendMode);
}

// The cache is weak, so the dot is freed with its last user and rebuilt on the next request.
std::shared_ptr<Sprite> ParticleSystem::DefaultDotSprite() {
  static std::weak_ptr<Sprite> cached;
  if (auto dot = cached.lock()) return dot;
  constexpr int kSize = 64;
  auto texture = std::make_shared<Texture2D>(kSize, kSize, TextureFormat::RGBA32);
  texture->name = "ParticleDot";
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres map to -1..1, so column 0 is at -0.984 and column 63 at 0.984.
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.f - 1.f;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.f - 1.f;
      const float edge = Mathf::Clamp01(1.f - std::sqrt(dx * dx + dy * dy));
      // A smoothstep fades the rim without a hard edge: halfway out, edge is 0.5 and alpha becomes
      // 128.
      const float alpha = edge * edge * (3.f - 2.f * edge);
      texture->SetPixel32(x, y, Color32{255, 255, 255, static_cast<uint8_t>(std::lround(alpha * 255.f))});
    }
  }
  texture->Apply();
  auto dot = std::make_shared<Sprite>(texture, Rect{0, 0, kSize, kSize}, Vector2{0.5f, 0.5f}, 100.f, "ParticleDot");
  cached = dot;
  return dot;
}

}  // namespace engine
