#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/host/host.h"
#include "engine/host/run_summary.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Moves its object for the first `frames` frames, then stands still.
class Mover : public Behaviour {
 public:
  int frames = 0;
  void Update() override {
    if (frames-- > 0) transform()->SetPosition(transform()->position() + Vector3{0.1f, 0, 0});
  }
};

TEST(RunSummary, TheClosingLineHasEveryFigureAndTheyAddUp) {
  TestWorld::Options worldOptions;
  worldOptions.rendering = TestWorld::Rendering::Software;
  worldOptions.screenWidth = 270;
  worldOptions.screenHeight = 480;
  TestWorld tw(worldOptions);
  tw.world().RegisterScene("S", [](Scene) {
    GameObject* camera = GameObject::Create("cam");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    auto texture = std::make_shared<Texture2D>(32, 32);
    texture->Fill(Color32{200, 60, 90, 255});
    texture->Apply();
    GameObject* picture = GameObject::Create("picture");
    picture->AddComponent<SpriteRenderer>()->sprite = std::make_shared<Sprite>(texture, Rect{0, 0, 32, 32});
    picture->AddComponent<Mover>()->frames = 9;
  });
  SceneManager::LoadScene("S");
  HostOptions options;
  options.frames = 40;
  const RunSummary summary = HeadlessHost(options, &tw.realClock()).Run(tw.world());

  EXPECT_EQ(summary.frames, 40);
  EXPECT_NEAR(summary.gameSeconds, 40 / 60.0, 1e-9);
  // The picture moves from the frame its scene loads, nine frames, then stands still.
  EXPECT_EQ(summary.framesDrawn, 9) << "still frames draw nothing";
  EXPECT_GT(summary.realSeconds, 0.0);
  EXPECT_GT(summary.cpuSeconds, 0.0);
  EXPECT_LT(summary.cpuSeconds, summary.realSeconds * 16 + 0.05) << "no more CPU than the threads could use";
  EXPECT_GT(summary.slowestFrameSeconds, 0.0);
  EXPECT_LE(summary.slowestFrameSeconds, summary.realSeconds);
  EXPECT_GE(summary.slowestFrameSeconds * summary.frames, summary.realSeconds * 0.5)
      << "the slowest frame is no shorter than a typical one";
  EXPECT_GE(summary.slowestFrame, 1);
  EXPECT_LE(summary.slowestFrame, 40);

  const std::string line = FrameTimeLine(summary);
  for (const std::string& part : {std::string("frames 40 (9 drawn)"), std::string("game time 0.67 s"),
                                  std::string("wall time "), std::string("CPU time "), std::string(" x wall)"),
                                  std::string("slowest frame "), std::string("(frame ")})
    EXPECT_NE(line.find(part), std::string::npos) << "'" << part << "' in: " << line;
}

TEST(RunSummary, TheLineLeavesOutWhatWasNotMeasured) {
  struct Case {
    RunSummary summary;
    std::string expected;
  };
  RunSummary bare;
  bare.frames = 3;
  bare.gameSeconds = 0.05;
  RunSummary full = bare;
  full.framesDrawn = 2;
  full.realSeconds = 0.5;
  full.cpuSeconds = 0.6;
  full.slowestFrameSeconds = 0.0214;
  full.slowestFrame = 1;
  const std::vector<Case> cases{
      {bare, "frames 3, game time 0.05 s, wall time 0.00 s, CPU time 0.00 s"},
      {full,
       "frames 3 (2 drawn), game time 0.05 s, wall time 0.50 s, CPU time 0.60 s (1.20 x wall), slowest frame 21.4 ms "
       "(frame 1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameTimeLine(c.summary), c.expected);
}

}  // namespace
