#include "bench/process_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "tests/support/test_world.h"

extern char** environ;

namespace process_runs {

namespace fs = std::filesystem;

namespace {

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

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

}  // namespace

Run Time(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

InstantServices::InstantServices() {
  m_path = fs::temp_directory_path() / ("pellimore_bench_services_" + std::to_string(::getpid()));
  std::error_code error;
  fs::remove_all(m_path, error);
  fs::copy(TestWorld::BakedPackage() / "Services", m_path, fs::copy_options::recursive, error);
  if (error) std::fprintf(stderr, "bench: cannot copy the services folder: %s\n", error.message().c_str());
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

InstantServices::~InstantServices() {
  std::error_code error;
  fs::remove_all(m_path, error);
}

DataFolders::DataFolders(const std::string& name)
    : m_root(fs::temp_directory_path() / ("pellimore_bench_" + name + "_" + std::to_string(::getpid()))) {}

DataFolders::~DataFolders() {
  std::error_code error;
  fs::remove_all(m_root, error);
}

std::string DataFolders::Next() { return (m_root / std::to_string(m_count++)).string(); }

double MedianRatio(const std::vector<std::pair<double, double>>& pairs) {
  std::vector<double> ratios;
  for (const auto& [a, b] : pairs)
    if (b > 0) ratios.push_back(a / b);
  if (ratios.empty()) return 0.0;
  std::sort(ratios.begin(), ratios.end());
  const size_t n = ratios.size();
  return n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}

}  // namespace process_runs
