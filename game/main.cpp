#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "game/game.h"
#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/host/command_line.h"
#include "engine/host/engine_systems.h"
#include "engine/input/input.h"
#include "engine/host/host.h"

namespace {

constexpr int kSteppedRunSeed = 20240314;

std::filesystem::path PackageFolder(const engine::HostOptions& options) {
  if (!options.packageDir.empty()) return options.packageDir;
  if (const char* env = std::getenv("PELLIMORE_PACKAGE"); env != nullptr && env[0] != '\0') return env;
  return PELLIMORE_DEFAULT_PACKAGE_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  engine::HostOptions options = engine::ParseCommandLine(argc, argv);
  if (options.errors.empty()) engine::CheckPaths(options);
  if (options.help) {
    std::fputs(engine::HelpText("pellimore").c_str(), stdout);
    return 0;
  }
  if (!options.errors.empty()) {
    for (const auto& error : options.errors) std::fprintf(stderr, "pellimore: %s\n", error.c_str());
    std::fputs(engine::HelpText("pellimore").c_str(), stderr);
    return 2;
  }

  bool headless = options.headless || !engine::WindowHost::DisplayAvailable();
  if (!options.headless && headless)
    std::fprintf(stderr, "pellimore: no display found; running headless (see --help)\n");

  std::unique_ptr<engine::FakeRealClock> steppedClock;
  std::unique_ptr<engine::FollowingWallClock> steppedCalendar;
  engine::WorldConfig config;
  config.dataPath = options.dataDir;
  config.packagePath = PackageFolder(options);
  config.version = PELLIMORE_VERSION;
  config.launchUrl = options.url;
  config.servicesPath = options.servicesDir;
#ifndef NDEBUG
  config.debugBuild = true;
#endif
  if (headless && !options.realTime) {
    // A fixed-step run is a simulation: its steps drive real time, the calendar and every
    // service stand-in, and the random generator starts the same way, so that two runs with
    // the same options and data folder play out alike.
    steppedClock = std::make_unique<engine::FakeRealClock>();
    const engine::SystemWallClock computer;
    steppedCalendar = std::make_unique<engine::FollowingWallClock>(
        *steppedClock, options.localTime.value_or(computer.LocalNow()), computer.UtcOffsetMinutes());
    config.realClock = steppedClock.get();
    config.wallClock = steppedCalendar.get();
    engine::Random::InitState(kSteppedRunSeed);
  }

  engine::World world(config);
  engine::EngineSystems systems(world, {.realAudio = !headless});
  RegisterGame(world);
  world.LoadScene(kFirstScene, engine::LoadSceneMode::Single);

  engine::RunSummary summary;
  if (!headless) {
    engine::WindowHost host(options);
    host.onEvent = [&](const SDL_Event& event) {
      systems.input().HandleEvent(event, [&](int x, int y) {
        return host.WindowToScreen(static_cast<float>(x), static_cast<float>(y));
      });
    };
    if (!host.Run(world, summary)) {
      std::fprintf(stderr, "pellimore: the window could not be opened; run with --headless\n");
      return 1;
    }
    return 0;
  }
  engine::HeadlessHost host(options, steppedClock.get());
  summary = host.Run(world);
  std::printf("pellimore: ran %lld frames headless (%.2f s of game time in %.2f s); scene '%s'; data folder %s\n",
              summary.frames, summary.gameSeconds, summary.realSeconds,
              engine::SceneManager::GetActiveScene().name().c_str(), world.config().dataPath.c_str());
  std::printf("pellimore: %s\n", engine::FrameTimeLine(summary).c_str());
  return 0;
}
