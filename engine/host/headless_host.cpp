#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/host/host.h"
#include "engine/host/screenshot.h"
#include "engine/render/cpu_render_backend.h"
#include "engine/render/render_system.h"

namespace engine {

RunSummary HeadlessHost::Run(World& world) {
  RunSummary summary;
  std::unique_ptr<RenderSystem> rendering;
  if (RenderSystem::Current() == nullptr)
    rendering = std::make_unique<RenderSystem>(
        world, CreateHeadlessRenderBackend(world.app().screenWidth, world.app().screenHeight));
  const bool bounded = m_options.frames >= 0 || m_options.seconds >= 0.0;
  const double seconds = bounded ? m_options.seconds : 10.0;
  // Options come checked from the command line; a step that would not move the clock (or
  // move it without end) would make a run by seconds last for ever.
  const double step = m_options.step > 0.0 && m_options.step <= 1.0 ? m_options.step : 1.0 / 60.0;
  const auto started = std::chrono::steady_clock::now();
  const double startCpu = ProcessCpuSeconds();
  const int64_t startDrawn = RenderSystem::Current() != nullptr ? RenderSystem::Current()->framesDrawn() : 0;
  const double startTime = world.time().time;
  for (;;) {
    if (m_options.frames >= 0 && summary.frames >= m_options.frames) break;
    if (seconds >= 0.0 && world.time().unscaledTime >= seconds - 1e-9 && summary.frames > 0) break;
    if (m_clock != nullptr) {
      // The stand-ins' threads answer everything due by the new time before the frame runs.
      m_clock->Advance(step);
    } else {
      // Real time: keep to the target frame rate.
      int fps = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
      std::this_thread::sleep_for(std::chrono::microseconds(1'000'000 / fps));
    }
    const auto frameStart = std::chrono::steady_clock::now();
    world.RunFrame();
    ++summary.frames;
    const double frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
    if (frameSeconds > summary.slowestFrameSeconds) {
      summary.slowestFrameSeconds = frameSeconds;
      summary.slowestFrame = summary.frames;
    }
    if (world.QuitRequested()) {
      summary.quitByGame = true;
      break;
    }
  }
  if (!m_options.screenshot.empty())
    if (RenderSystem* system = RenderSystem::Current()) WriteScreenshot(*system, m_options.screenshot);
  if (RenderSystem* system = RenderSystem::Current()) summary.framesDrawn = system->framesDrawn() - startDrawn;
  world.Quit();
  summary.gameSeconds = world.time().time - startTime;
  summary.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  summary.cpuSeconds = ProcessCpuSeconds() - startCpu;
  return summary;
}

}  // namespace engine
