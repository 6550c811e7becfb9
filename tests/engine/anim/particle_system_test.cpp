/*
 * Tests a particle system's births, motion, deaths and drawing, using fixed frames of 1/60 s so
 * that counts can be worked out by hand. Most tests take a quiet system from MakeSystem, change a
 * few settings, and then either Play it and step the world or call Emit and Simulate directly,
 * which needs no frames. Drawing is checked twice: against a backend that records the triangles it
 * is given, and on a frame rendered in software with a camera. Seeded random numbers make the
 * random cases repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_context.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Keeps what a system draws: one call of triangles.
class RecordingBackend final : public IRenderBackend {
 public:
  int screenWidth() const override { return 100; }
  int screenHeight() const override { return 100; }
  void SetTarget(RenderTexture*) override {}
  void Clear(Color) override {}
  void SetClip(const IntRect*) override {}
  void DrawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount, const int*, int indexCount,
                     BlendMode blend) override {
    ++calls;
    lastTexture = texture;
    lastBlend = blend;
    // Copies the vertices so that a test can still read them after Draw has returned; for the
    // indices the count is enough.
    this->vertices.assign(vertices, vertices + vertexCount);
    indices = indexCount;
  }
  bool ReadPixels(IntRect, std::vector<Color32>&) override { return false; }
  void Present() override {}
  void ForgetTexture(uint64_t) override {}

  int calls = 0;
  int indices = 0;
  const Texture2D* lastTexture = nullptr;
  BlendMode lastBlend = BlendMode::None;
  std::vector<Vertex> vertices;
};

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.world().RegisterScene("S", [](Scene) {});
    SceneManager::LoadScene("S");
    tw.Step();
  }

  // A system that emits only what a test asks for, from a point, with long-lived particles.
  ParticleSystem* MakeSystem(const std::string& name = "Sparkles", bool playOnAwake = false) {
    GameObject* object = GameObject::Create(name);
    // Keeps the object inactive until its settings are in place, because activation is what starts
    // a system with playOnAwake. Activating first would start it with default settings.
    object->SetActive(false);
    auto* system = object->AddComponent<ParticleSystem>();
    system->playOnAwake = playOnAwake;
    system->rateOverTime = 0.f;
    system->shape = ParticleShape::Point;
    system->startLifetime = 100.f;
    system->startSpeed = 1.f;
    object->SetActive(true);
    return system;
  }

  TestWorld tw;
};

TEST_F(ParticleSystemTest, BurstsSpawnTheirCountAtTheirTimeInEveryCycle) {
  struct Case {
    std::vector<ParticleBurst> bursts;
    bool looping;
    float duration;
    float seconds;
    int expected;
  };
  // Each burst is a time within the cycle and a count. The half-second burst is sampled at 0.45
  // and 0.55 s, and the last looping case runs 0.05 s past the third cycle, so that rounding of
  // summed frame times cannot decide the result.
  const Case cases[] = {
      {{{0.f, 12}}, false, 5.f, 1.f / 60.f, 12},        // on the first frame
      {{{0.f, 12}}, false, 5.f, 2.f, 12},               // once only
      {{{0.5f, 7}}, false, 5.f, 0.45f, 0},
      {{{0.5f, 7}}, false, 5.f, 0.55f, 7},
      {{{0.f, 3}, {0.25f, 4}}, false, 1.f, 1.f, 7},
      {{{0.f, 5}}, true, 1.f, 2.5f, 15},                // cycles start at 0, 1 and 2
      {{{1.f, 2}}, true, 1.f, 3.05f, 6},                // a burst at the end of each cycle
  };
  for (const Case& c : cases) {
    ParticleSystem* system = MakeSystem();
    system->bursts = c.bursts;
    system->looping = c.looping;
    system->duration = c.duration;
    system->Play();
    tw.StepSeconds(c.seconds);
    EXPECT_EQ(system->particleCount(), c.expected) << "after " << c.seconds << " s";
    // Removes the system and runs a frame before the next case makes another one with the same
    // name.
    Destroy(system->gameObject());
    tw.Step();
  }
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsSteadilyUntilANonLoopingCycleEnds) {
  ParticleSystem* system = MakeSystem();
  system->rateOverTime = 10.f;
  system->duration = 1.f;
  system->looping = false;
  // Longer than the one-second cycle, so no particle dies while births are counted: 10 a second
  // gives 5 after 30 frames and 10 after 60.
  system->startLifetime = 1.5f;
  system->Play();
  tw.Step(30);
  EXPECT_EQ(system->particleCount(), 5);
  tw.Step(30);
  EXPECT_EQ(system->particleCount(), 10);
  EXPECT_FALSE(system->isEmitting());
  EXPECT_TRUE(system->isPlaying()) << "plays on while its particles live";
  // Brings the total to 2.6 s. The last birth is at about 1 s and lives 1.5 s, so everything is
  // gone by about 2.5 s.
  tw.StepSeconds(1.6);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_FALSE(system->isPlaying());
  EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, ParticlesDieAfterTheirLifetime) {
  ParticleSystem* system = MakeSystem();
  system->startLifetime = ParticleRange(0.2f, 1.f);
  system->bursts = {{0.f, 50}};
  system->Play();
  tw.Step();
  ASSERT_EQ(system->particleCount(), 50);
  int last = 50;
  // With the one burst already out, the count can only fall. These 60 frames and the one before
  // them pass the longest lifetime of 1 s, so none may be left.
  for (int frame = 0; frame < 60; ++frame) {
    tw.Step();
    // A particle is removed in the same frame in which its age reaches its lifetime, so a listed
    // one is still younger than that.
    for (const Particle& p : system->particles()) EXPECT_LT(p.age, p.lifetime);
    EXPECT_LE(system->particleCount(), last);
    last = system->particleCount();
  }
  EXPECT_EQ(system->particleCount(), 0);

  ParticleSystem* fixed = MakeSystem("Fixed");
  fixed->startLifetime = 0.5f;
  fixed->bursts = {{0.f, 10}};
  fixed->Play();
  tw.StepSeconds(0.45);
  EXPECT_EQ(fixed->particleCount(), 10);
  tw.StepSeconds(0.1);
  EXPECT_EQ(fixed->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndClearRemovesThem) {
  ParticleSystem* system = MakeSystem();
  system->rateOverTime = 20.f;
  system->startLifetime = 1.f;
  system->Play();
  tw.StepSeconds(0.5);
  const int live = system->particleCount();
  EXPECT_EQ(live, 10);
  // Stop ends isPlaying at once even though particles are still alive, unlike a cycle that runs
  // out, where isPlaying holds until the last one dies. IsAlive is what still tells of the
  // remaining particles.
  system->Stop();
  EXPECT_FALSE(system->isPlaying());
  EXPECT_FALSE(system->isEmitting());
  tw.Step();
  EXPECT_EQ(system->particleCount(), live) << "no births after Stop, and none has lived a second yet";
  EXPECT_TRUE(system->IsAlive());
  // The youngest particle was born by 0.5 s and lives for 1 s, so the frame above plus this second
  // outlasts it.
  tw.StepSeconds(1.0);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_FALSE(system->IsAlive());

  system->Play();
  tw.StepSeconds(0.5);
  EXPECT_GT(system->particleCount(), 0);
  system->Clear();
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_TRUE(system->isPlaying()) << "clearing does not stop emission";
  tw.StepSeconds(0.5);
  EXPECT_GT(system->particleCount(), 0);
}

TEST_F(ParticleSystemTest, DeterministicUnderASeedAndAFixedStep) {
  auto run = [&](int seed) {
    Random::InitState(seed);
    ParticleSystem* system = MakeSystem("Run");
    system->shape = ParticleShape::Cone;
    system->startSpeed = ParticleRange(1.f, 3.f);
    system->startSize = ParticleRange(0.1f, 0.4f);
    system->startRotation = ParticleRange(0.f, 360.f);
    system->startLifetime = ParticleRange(0.5f, 2.f);
    system->gravityModifier = 0.3f;
    system->rateOverTime = 40.f;
    system->bursts = {{0.f, 20}};
    system->Play();
    // Ninety frames are 1.5 s, longer than the shortest lifetime of 0.5 s, so deaths as well as
    // births take part in the comparison.
    tw.Step(90);
    // Copied because the system that owns the list is destroyed just below.
    std::vector<Particle> out = system->particles();
    Destroy(system->gameObject());
    tw.Step();
    return out;
  };
  // Compares floats exactly, without a tolerance: the same seed and the same steps must repeat
  // every value and also the order of the particles.
  auto same = [](const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!(a[i].position == b[i].position) || a[i].size != b[i].size || a[i].rotation != b[i].rotation ||
          a[i].lifetime != b[i].lifetime || a[i].age != b[i].age)
        return false;
    return true;
  };
  auto first = run(1234);
  ASSERT_GT(first.size(), 20u);
  EXPECT_TRUE(same(first, run(1234)));
  EXPECT_FALSE(same(first, run(4321)));
}

TEST_F(ParticleSystemTest, AFixedRandomSeedReplaysTheSameParticlesOnEveryPlay) {
  ParticleSystem* system = MakeSystem();
  system->useAutoRandomSeed = false;
  system->randomSeed = 99;
  system->startSize = ParticleRange(0.f, 1.f);
  system->bursts = {{0.f, 5}};
  std::vector<float> sizes[2];
  for (auto& out : sizes) {
    // The pointer difference is the index of the pass, so the global generator is seeded with 0
    // and then with 1. Sizes drawn from it would differ between the passes.
    Random::InitState(static_cast<int>(&out - sizes));  // the global sequence does not matter
    // The particles live for 100 s, so without Clear the second pass would also list the first
    // five. Stop ends the earlier play, so that Play starts again from randomSeed.
    system->Clear();
    system->Stop();
    system->Play();
    tw.Step();
    for (const Particle& p : system->particles()) out.push_back(p.size);
  }
  EXPECT_EQ(sizes[0], sizes[1]);
  EXPECT_EQ(sizes[0].size(), 5u);
}

TEST_F(ParticleSystemTest, ShapesSetWhereParticlesStartAndWhereTheyGo) {
  struct Case {
    ParticleShape shape;
    const char* what;
  };
  for (Case c : {Case{ParticleShape::Point, "point"}, Case{ParticleShape::Circle, "circle"},
                 Case{ParticleShape::Cone, "cone"}}) {
    ParticleSystem* system = MakeSystem();
    system->shape = c.shape;
    system->radius = 2.f;
    system->angle = 30.f;
    system->startSpeed = 3.f;
    // Emit creates the particles at once and no time passes afterwards, so the loop below sees
    // their start positions and start velocities.
    system->Emit(200);
    ASSERT_EQ(system->particleCount(), 200) << c.what;
    float minAngle = 360.f, maxAngle = -360.f;
    for (const Particle& p : system->particles()) {
      EXPECT_NEAR(p.velocity.magnitude(), 3.f, 1e-4f) << c.what;
      // The arguments are swapped from the usual y, x so that angles are measured from the up
      // axis, positive to the right: a velocity of (3, 0) gives 90.
      const float heading = std::atan2(p.velocity.x, p.velocity.y) * Mathf::Rad2Deg;  // 0 = up
      minAngle = std::min(minAngle, heading);
      maxAngle = std::max(maxAngle, heading);
      switch (c.shape) {
        case ParticleShape::Point:
          EXPECT_EQ(p.position, Vector3()) << c.what;
          break;
        case ParticleShape::Circle: {
          EXPECT_LE(p.position.magnitude(), 2.f + 1e-4f) << c.what;
          // Outwards: the velocity points the way the start point lies from the centre.
          const float dot = p.position.x * p.velocity.x + p.position.y * p.velocity.y;
          // The dot product equals the product of both lengths just when the two vectors point the
          // same way. A start 2 units out at speed 3 must give 6; a slanted velocity would give
          // less.
          EXPECT_NEAR(dot, p.position.magnitude() * 3.f, 1e-3f) << c.what;
          break;
        }
        case ParticleShape::Cone:
          EXPECT_LE(std::fabs(p.position.x), 2.f) << c.what;
          EXPECT_EQ(p.position.y, 0.f) << c.what;
          EXPECT_LE(std::fabs(heading), 30.f + 1e-3f) << c.what;
          // The edges of the base lean outwards.
          EXPECT_GE(p.position.x * heading, 0.f) << c.what;
          break;
      }
    }
    // Point and circle headings can fill the range from -180 to 180, while a cone of 30 degrees
    // allows at most 60 from edge to edge. The 200 samples make it likely enough that both spreads
    // come close to full.
    if (c.shape != ParticleShape::Cone) EXPECT_GT(maxAngle - minAngle, 300.f) << c.what << " goes every way";
    else EXPECT_GT(maxAngle - minAngle, 50.f) << "the cone opens";
    Destroy(system->gameObject());
    tw.Step();
  }
}

TEST_F(ParticleSystemTest, GravityPullsDownAndMaxParticlesCaps) {
  ParticleSystem* system = MakeSystem();
  system->startSpeed = 0.f;
  system->gravityModifier = 2.f;
  system->maxParticles = 8;
  // Asks for more than maxParticles allows; the surplus of 12 is not created.
  system->Emit(20);
  EXPECT_EQ(system->particleCount(), 8);
  // Simulate takes this as one step and updates velocity before position. Twice 9.81 for 0.5 s
  // gives a velocity of -9.81, and that new velocity times 0.5 s gives y = -4.905, not the -2.4525
  // of continuous motion.
  system->Simulate(0.5f);
  for (const Particle& p : system->particles()) {
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-4f);
    EXPECT_NEAR(p.position.y, -4.905f, 1e-3f);
  }
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAndLocalOnesFollow) {
  for (ParticleSimulationSpace space : {ParticleSimulationSpace::World, ParticleSimulationSpace::Local}) {
    ParticleSystem* system = MakeSystem();
    system->simulationSpace = space;
    system->startSpeed = 0.f;
    system->startSize = 0.5f;
    system->transform()->SetPosition({5, 1, 0});
    system->Emit(3);
    // Moves the system after the births. World particles keep the spot (5, 1) where they were
    // born, while local ones are carried along to (-2, 0). With a start speed of 0 nothing else
    // shifts the centre.
    system->transform()->SetPosition({-2, 0, 0});
    const Bounds b = system->bounds();
    const bool world = space == ParticleSimulationSpace::World;
    EXPECT_NEAR(b.center.x, world ? 5.f : -2.f, 1e-4f);
    EXPECT_NEAR(b.center.y, world ? 1.f : 0.f, 1e-4f);
    // All three particles share one point, so the extent comes from their size alone: the bounds
    // must cover the drawn squares and not just the centres.
    EXPECT_GE(b.size.x, 0.5f);
    Destroy(system->gameObject());
    tw.Step();
  }
}

TEST_F(ParticleSystemTest, ColourAndSizeFadeLinearlyOverALife) {
  ParticleSystem* system = MakeSystem();
  system->startSpeed = 0.f;
  system->startLifetime = 2.f;
  system->startSize = 10.f;
  system->startColor = Color(1.f, 0.5f, 0.f, 1.f);
  system->colorOverLifetimeEnd = Color(1.f, 1.f, 1.f, 0.f);
  system->sizeOverLifetimeEnd = 0.f;
  system->blendMode = BlendMode::Additive;
  system->Emit(1);
  system->Simulate(1.f);  // half way through its life

  RecordingBackend backend;
  RenderContext context;
  context.backend = &backend;
  context.targetWidth = context.targetHeight = 100;
  context.toPixels = Transform::Affine{1, 0, 0, -1, 50, 50, 0};  // one unit a pixel, y down
  system->Draw(context);
  ASSERT_EQ(backend.calls, 1);
  // One particle is one square: four corners, and six indices for its two triangles.
  ASSERT_EQ(backend.vertices.size(), 4u);
  EXPECT_EQ(backend.indices, 6);
  EXPECT_EQ(backend.lastBlend, BlendMode::Additive);
  EXPECT_EQ(backend.lastTexture, ParticleSystem::DefaultDotSprite()->texture().get()) << "the soft dot";
  const Vertex& v = backend.vertices[0];
  // The lifetime colour multiplies the start colour and goes from white to its end value. At half
  // life the factor is (1, 1, 1, 0.5), so green stays 0.5; blending from the start colour to the
  // end colour would give 0.75.
  EXPECT_EQ(v.color, Color32::From(Color(1.f, 0.5f, 0.f, 0.5f)));
  // Size 10 at birth, 0 at death: 5 at half life, around the centre (50, 50).
  EXPECT_NEAR(backend.vertices[1].x - backend.vertices[0].x, 5.f, 1e-4f);
  EXPECT_NEAR(backend.vertices[0].x, 47.5f, 1e-4f);
  // Vertex 0 is the lower left corner. As pixel y grows downwards, 2.5 units below the centre is
  // 50 + 2.5.
  EXPECT_NEAR(backend.vertices[0].y, 52.5f, 1e-4f);

  // The shared dot is made once, not again for every frame that draws it.
  const uint64_t dotId = backend.lastTexture->id();
  system->Draw(context);
  EXPECT_EQ(backend.lastTexture->id(), dotId);

  // Brings the age to exactly the lifetime of 2 s, which already counts as dead.
  system->Simulate(1.f);
  backend.calls = 0;
  system->Draw(context);
  EXPECT_EQ(backend.calls, 0) << "a dead particle draws nothing";
}

TEST_F(ParticleSystemTest, PlaysOnAwakeInScaledTimeUnlessToldOtherwise) {
  ParticleSystem* system = MakeSystem("Auto", true);
  EXPECT_TRUE(system->isPlaying());
  // Set after playing has begun, and read on the frames that follow. At 60 a second each frame of
  // 1/60 s owes one particle, so ten unscaled frames give 10.
  system->rateOverTime = 60.f;
  Time::SetTimeScale(0.f);
  tw.Step(10);
  EXPECT_EQ(system->particleCount(), 0);
  system->useUnscaledTime = true;
  tw.Step(10);
  EXPECT_EQ(system->particleCount(), 10);
  Time::SetTimeScale(1.f);
  // Switching off stops and empties it; switching on again plays afresh.
  system->gameObject()->SetActive(false);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_FALSE(system->isPlaying());
  system->gameObject()->SetActive(true);
  EXPECT_TRUE(system->isPlaying());
}

TEST(ParticleRenderTest, AHeadlessFrameShowsTheParticles) {
  TestWorld::Options options;
  options.rendering = TestWorld::Rendering::Software;
  options.screenWidth = 216;
  options.screenHeight = 384;  // 20 pixels a unit; the world origin is pixel (108, 192)
  TestWorld tw(options);
  tw.world().RegisterScene("S", [](Scene) {});
  SceneManager::LoadScene("S");
  tw.Step();
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->backgroundColor = Color(0.05f, 0.05f, 0.15f, 1.f);

  // Fixes the random speeds and sizes, so the pixel counts below come out the same on each run.
  Random::InitState(7);
  GameObject* object = GameObject::Create("Stars");
  object->SetActive(false);
  auto* system = object->AddComponent<ParticleSystem>();
  system->shape = ParticleShape::Circle;
  system->radius = 0.5f;
  system->startSpeed = ParticleRange(1.f, 4.f);
  system->startSize = ParticleRange(0.4f, 1.f);
  system->startLifetime = 3.f;
  system->startColor = Color(1.f, 0.85f, 0.3f, 1.f);
  system->colorOverLifetimeEnd = Color(1.f, 0.3f, 0.8f, 0.f);
  system->rateOverTime = 0.f;
  system->bursts = {{0.f, 120}};
  system->gravityModifier = 0.1f;
  object->SetActive(true);
  // A quarter of the 3 s lifetime, so all 120 particles are still alive and have faded only in
  // part.
  tw.StepSeconds(0.75);
  ASSERT_EQ(system->particleCount(), 120);
  auto screen = tw.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(tw.SavePng(*screen, "particles_burst").empty());

  int bright = 0;
  for (int y = 0; y < screen->height(); ++y)
    for (int x = 0; x < screen->width(); ++x) {
      Color32 c = screen->GetPixel32(x, y);
      // The background is about (13, 13, 38), far below the red and green limits, so only pixels
      // covered by particles are counted.
      if (c.r > 120 && c.g > 60 && c.b < 200) ++bright;
    }
  EXPECT_GT(bright, 200) << "warm particle pixels";
  // Far corners stay the background.
  Color32 corner = screen->GetPixel32(2, 2);
  // Sideways a centre gets at most 0.5 + 4 * 0.75 = 3.5 units, or 70 pixels, from the middle, and
  // this pixel is 106 away. It must therefore still show the background, with red about 13 and
  // blue about 38.
  EXPECT_LT(corner.r, 30);
  EXPECT_GT(corner.b, 25);
  EXPECT_TRUE(system->isVisible());

  // The burst at time 0 has already fired, so after Clear the next frame should show the
  // background alone. Its red of about 13 makes the red limit sufficient below.
  system->Clear();
  tw.Step();
  auto empty = tw.CaptureScreen();
  int left = 0;
  for (int y = 0; y < empty->height(); ++y)
    for (int x = 0; x < empty->width(); ++x)
      if (empty->GetPixel32(x, y).r > 120) ++left;
  EXPECT_EQ(left, 0);
}

}  // namespace
