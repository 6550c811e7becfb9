#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/host/run_summary.h"
#include "engine/render/cpu_raster_workers.h"
#include "engine/render/cpu_render_backend.h"
#include "engine/render/render_system.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

TEST(CpuRasterWorkersTest, EveryPartRunsOnceAndThePoolGrowsOnlyToWhatJobsAsk) {
  struct Case {
    int maxHelpers;
    std::vector<std::pair<int, int>> jobs;  // parts, helpers asked
    int threads;                            // started after the jobs
  };
  const std::vector<Case> cases{
      {7, {{10, 0}, {1, 5}, {3, 0}}, 0},  // nothing asks for help, or there is nothing to share
      {7, {{24, 2}, {24, 1}}, 2},
      {7, {{5, 7}}, 4},  // no more helpers than parts besides the caller's
      {3, {{40, 7}, {40, 7}}, 3},
      {0, {{40, 7}}, 0},
  };
  for (const Case& c : cases) {
    CpuRasterWorkers workers(c.maxHelpers);
    for (const auto& [parts, helpers] : c.jobs) {
      std::vector<std::atomic<int>> calls(static_cast<size_t>(parts));
      workers.Run(parts, helpers, [&](int part) { calls[static_cast<size_t>(part)].fetch_add(1); });
      for (int i = 0; i < parts; ++i) EXPECT_EQ(calls[static_cast<size_t>(i)].load(), 1) << "part " << i;
    }
    EXPECT_EQ(workers.threadCount(), c.threads) << "most " << c.maxHelpers;
  }
}

// A full-size software screen with a large picture that moves a pixel a frame, so that every
// frame has shapes big enough for the helper threads.
class HelperIdleTest : public ::testing::Test {
 protected:
  static TestWorld::Options Options() {
    TestWorld::Options options;
    options.rendering = TestWorld::Rendering::Software;
    return options;
  }

  void SetUp() override {
    backend = dynamic_cast<CpuRenderBackend*>(&tw.renderSystem()->device());
    if (backend == nullptr) GTEST_SKIP() << "the helpers belong to the CPU backend";
    GameObject* camera = GameObject::Create("Main Camera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>()->orthographicSize = 9.6f;
    auto texture = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) texture->SetPixel32(x, y, Color32{uint8_t(4 * x), uint8_t(4 * y), 128, 255});
    texture->Apply();
    picture = GameObject::Create("picture");
    picture->transform()->SetLocalScale({12, 12, 1});
    picture->AddComponent<SpriteRenderer>()->sprite =
        std::make_shared<Sprite>(texture, Rect{0, 0, 64, 64}, Vector2{0.5f, 0.5f}, 100.f);
    tw.Step();
    if (backend->workers() == nullptr || backend->workers()->threadCount() == 0)
      GTEST_SKIP() << "no helper threads on this machine";
  }

  // CPU time the process uses while the test sleeps between frames `frames` times, with the
  // picture moved before each frame when `moving`.
  double CpuBetweenFrames(int frames, bool moving) {
    double between = 0;
    for (int i = 0; i < frames; ++i) {
      if (moving) picture->transform()->SetPosition({0.01f * static_cast<float>(i % 50), 0, 0});
      tw.Step();
      const double before = ProcessCpuSeconds();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      between += ProcessCpuSeconds() - before;
    }
    return between;
  }

  TestWorld tw{Options()};
  CpuRenderBackend* backend = nullptr;
  GameObject* picture = nullptr;
};

// A pool that keeps spinning uses its threads' whole time; one that sleeps uses next to none.
// The bounds allow for a busy machine, and are far below what one spinning thread uses.
TEST_F(HelperIdleTest, HelpersSleepBetweenFramesAndThroughAQuietSecond) {
  const int helpers = backend->workers()->threadCount();
  const double busyGaps = CpuBetweenFrames(30, true);
  EXPECT_GE(tw.renderSystem()->framesDrawn(), 30);
  EXPECT_LT(busyGaps, 0.03) << helpers << " helpers used CPU between frames that drew";

  const int64_t drawn = tw.renderSystem()->framesDrawn();
  const double start = ProcessCpuSeconds();
  CpuBetweenFrames(60, false);
  const double quiet = ProcessCpuSeconds() - start;
  EXPECT_EQ(tw.renderSystem()->framesDrawn(), drawn) << "frames with nothing new draw nothing";
  EXPECT_LT(quiet, 0.1) << "a quiet second, frames included, with " << helpers << " helpers";
  EXPECT_EQ(backend->workers()->sleepingCount(), helpers) << "every helper is asleep";
}

}  // namespace
