#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/test_world.h"

extern char** environ;

// Process start to the title screen's first drawn frame, headless, with every local service
// answering at once; and the floor beside it, a bare SDL program that draws one frame.
// The game loads the title scene in its first frame and draws it in the same frame, so
// `--frames 1` is the first frame that shows the title's objects.

namespace {

namespace fs = std::filesystem;

bool IsWaitMember(const std::string& key) {
  for (const char* word : {"Seconds", "seconds", "Latency", "latency", "Delay", "delay"})
    if (key.find(word) != std::string::npos) return true;
  return false;
}

// Every number whose member names a wait, at any depth, becomes 0.
void ZeroWaits(nlohmann::ordered_json& value) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.value().is_number() && IsWaitMember(it.key()))
        it.value() = 0;
      else
        ZeroWaits(it.value());
    }
  } else if (value.is_array()) {
    for (auto& item : value) ZeroWaits(item);
  }
}

// A copy of the package's services folder with all latencies and delays set to 0.
class InstantServices {
 public:
  InstantServices() {
    m_path = fs::temp_directory_path() / ("pellimore_bench_services_" + std::to_string(::getpid()));
    std::error_code error;
    fs::remove_all(m_path, error);
    fs::copy(TestWorld::BakedPackage() / "Services", m_path, fs::copy_options::recursive, error);
    if (error) std::fprintf(stderr, "startup_bench: cannot copy the services folder: %s\n", error.message().c_str());
    for (const auto& entry : fs::recursive_directory_iterator(m_path, error)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      auto json = nlohmann::ordered_json::parse(text, nullptr, false);
      if (json.is_discarded()) continue;
      ZeroWaits(json);
      std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << json.dump(2);
    }
  }
  ~InstantServices() {
    std::error_code error;
    fs::remove_all(m_path, error);
  }
  InstantServices(const InstantServices&) = delete;
  InstantServices& operator=(const InstantServices&) = delete;

  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

// Runs the program to its end with its output thrown away; answers the seconds from spawn
// to exit, or a negative number when it could not run or failed.
double TimeRun(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1.0;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1.0;
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return std::chrono::duration<double>(end - start).count();
}

void RunGame(benchmark::State& state, int frames) {
  InstantServices services;
  const fs::path dataRoot = services.path().string() + "_data";
  int run = 0;
  for (auto _ : state) {
    // A fresh data folder every run: each one is a first launch.
    const fs::path data = dataRoot / std::to_string(run++);
    const double seconds = TimeRun({PELLIMORE_GAME_BINARY, "--headless", "--frames", std::to_string(frames),
                                    "--services", services.path().string(), "--data-dir", data.string()});
    if (seconds < 0.0) {
      state.SkipWithError("the game did not run to its end");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::error_code error;
  fs::remove_all(dataRoot, error);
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
    const double seconds = TimeRun({PELLIMORE_BARE_SDL_BINARY});
    if (seconds < 0.0) {
      state.SkipWithError("the bare SDL program did not run to its end");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_BareSdlFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
