#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bench/process_runs.h"

// Whole-process figures of the game binary, each beside its floor in the same run: process
// start to the title screen's first drawn frame against a bare SDL program that draws one
// frame, and the CPU time of a long headless run against its wall time.
// The game loads the title scene in its first frame and draws it in the same frame, so
// `--frames 1` is the first frame that shows the title's objects.

namespace {

using process_runs::DataFolders;
using process_runs::InstantServices;
using process_runs::Run;

std::vector<std::string> GameArgs(int frames, const InstantServices* services, const std::string& data) {
  std::vector<std::string> args{PELLIMORE_GAME_BINARY, "--headless", "--frames", std::to_string(frames), "--data-dir",
                                data};
  if (services != nullptr) args.insert(args.end(), {"--services", services->path().string()});
  return args;
}

void RunGame(benchmark::State& state, int frames) {
  InstantServices services;
  DataFolders data("startup");
  for (auto _ : state) {
    const Run run = process_runs::Time(GameArgs(frames, &services, data.Next()));
    if (!run.ok) {
      state.SkipWithError("the game did not run to its end");
      break;
    }
    state.SetIterationTime(run.wall);
  }
}

// Spawn to exit of the title's first drawn frame.
void BM_StartupToTitleFirstFrame(benchmark::State& state) { RunGame(state, 1); }
BENCHMARK(BM_StartupToTitleFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One frame more: the difference is the cost of a title frame; the rest of the first run
// minus this one's first frame is start-up and teardown.
void BM_StartupToTitleSecondFrame(benchmark::State& state) { RunGame(state, 2); }
BENCHMARK(BM_StartupToTitleSecondFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// No frame at all: process start, engine and window set-up, and teardown, without the title.
void BM_StartupNoFrame(benchmark::State& state) { RunGame(state, 0); }
BENCHMARK(BM_StartupNoFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: a bare SDL program that draws one frame on a software surface of the same size.
void BM_BareSdlFrame(benchmark::State& state) {
  for (auto _ : state) {
    const Run run = process_runs::Time({PELLIMORE_BARE_SDL_BINARY});
    if (!run.ok) {
      state.SkipWithError("the bare SDL program did not run to its end");
      break;
    }
    state.SetIterationTime(run.wall);
  }
}
BENCHMARK(BM_BareSdlFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The title's first frame and the bare SDL frame in turn, so that both see the same machine:
// "ratio" is the median of the pairs' ratios (the goal is 2.5 or less). The bare frame
// linked with SDL_mixer runs in the same turns: "mixer_ms" is the median time its libraries
// add to a start, and "ratio_without_mixer" the game's ratio with that time taken off, as
// once the game loads them only when sound plays.
void BM_StartupOverBareSdlPaired(benchmark::State& state) {
  InstantServices services;
  DataFolders data("paired");
  std::vector<std::pair<double, double>> pairs, mixerPairs;
  std::vector<double> mixer;
  double game = 0, bare = 0;
  for (auto _ : state) {
    const Run a = process_runs::Time(GameArgs(1, &services, data.Next()));
    const Run b = process_runs::Time({PELLIMORE_BARE_SDL_BINARY});
    const Run c = process_runs::Time({PELLIMORE_BARE_SDL_MIXER_BINARY});
    if (!a.ok || !b.ok || !c.ok) {
      state.SkipWithError("a program did not run to its end");
      break;
    }
    pairs.emplace_back(a.wall, b.wall);
    mixerPairs.emplace_back(a.wall - (c.wall - b.wall), b.wall);
    mixer.push_back(c.wall - b.wall);
    game += a.wall;
    bare += b.wall;
    state.SetIterationTime(a.wall);
  }
  if (pairs.empty()) return;
  state.counters["game_ms"] = game * 1e3 / static_cast<double>(pairs.size());
  state.counters["bare_ms"] = bare * 1e3 / static_cast<double>(pairs.size());
  state.counters["ratio"] = process_runs::MedianRatio(pairs);
  state.counters["ratio_without_mixer"] = process_runs::MedianRatio(mixerPairs);
  std::sort(mixer.begin(), mixer.end());
  state.counters["mixer_ms"] = mixer[mixer.size() / 2] * 1e3;
}
BENCHMARK(BM_StartupOverBareSdlPaired)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// CPU time over wall time of a 600-frame headless run (the title loading with the package's
// own services), beside the same run drawn without helper threads: "cpu_over_wall" has a
// goal of 1.3 or less.
void BM_HeadlessRun600FramesCpuOverWall(benchmark::State& state) {
  DataFolders data("cpu");
  std::vector<std::pair<double, double>> helped, alone;
  for (auto _ : state) {
    const Run a = process_runs::Time(GameArgs(600, nullptr, data.Next()));
    const Run b = process_runs::Time(GameArgs(600, nullptr, data.Next()), {"PELLIMORE_CPU_RENDER_THREADS=0"});
    if (!a.ok || !b.ok) {
      state.SkipWithError("the game did not run to its end");
      break;
    }
    helped.emplace_back(a.cpu, a.wall);
    alone.emplace_back(b.cpu, b.wall);
    state.SetIterationTime(a.wall);
  }
  if (helped.empty()) return;
  state.counters["cpu_over_wall"] = process_runs::MedianRatio(helped);
  state.counters["no_helpers_cpu_over_wall"] = process_runs::MedianRatio(alone);
  std::vector<std::pair<double, double>> walls;
  for (size_t i = 0; i < helped.size(); ++i) walls.emplace_back(helped[i].second, alone[i].second);
  state.counters["wall_over_no_helpers"] = process_runs::MedianRatio(walls);
}
BENCHMARK(BM_HeadlessRun600FramesCpuOverWall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
