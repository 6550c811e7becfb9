#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "game/game.h"
#include "tests/support/odd_files.h"
#include "tests/support/package_services.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

extern char** environ;

// The game as a player or CI starts it headless: whole runs of the game binary, and the same
// start-up in a test world.

namespace {

namespace fs = std::filesystem;

constexpr const char* kStart = "Main/MainController/SafeArea/BtnStart";

struct GameRun {
  int exitCode = -1;
  std::string log;  // what the game wrote on its error stream: its log
};

// Runs the game binary with `args` to its end.
GameRun RunGame(const std::vector<std::string>& args, const fs::path& logFile) {
  std::vector<std::string> all = {PELLIMORE_GAME_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  GameRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.log = ReadWholeFile(logFile);
  return run;
}

std::vector<std::string> LogLinesOfType(const std::string& log, const std::string& type) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[" + type + "]", 0) == 0) lines.push_back(line);
  return lines;
}

std::vector<std::string> RecordedEvents(const fs::path& record) {
  std::vector<std::string> events;
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_object() && entry.contains("event") && entry["event"].is_string()) events.push_back(entry["event"]);
  }
  return events;
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Every file of a data folder, databases included, by its path inside the folder.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadWholeFile(entry.path());
  return files;
}

// Every number in a wait member (`Seconds`, `Latency`, and each entry of `showSeconds`) of
// every settings file in `folder` set to `seconds`.
void SetEveryWait(const fs::path& folder, double seconds) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(ReadWholeFile(entry.path()), nullptr, false);
    std::function<void(nlohmann::ordered_json&)> walk = [&](nlohmann::ordered_json& value) {
      if (value.is_array())
        for (auto& item : value) walk(item);
      if (!value.is_object()) return;
      for (auto& [key, member] : value.items()) {
        const bool wait = key.find("Seconds") != std::string::npos || key.find("Latency") != std::string::npos;
        if (wait && member.is_number()) member = seconds;
        if (wait && member.is_object())
          for (auto& [format, value2] : member.items()) value2 = seconds;
        walk(member);
      }
    };
    walk(settings);
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << settings.dump(2);
  }
}

}  // namespace

TEST(HeadlessGame, TenSecondsOfGameTimeWithThePackagesServicesReachStartWithoutAnErrorOrWarning) {
  engine::Debug::SetConsoleEnabled(false);
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.localServices = true;
  options.engineSystems = true;
  TestWorld w(options);
  RegisterGame(w.world());
  w.world().LoadScene(kFirstScene, engine::LoadSceneMode::Single);
  w.StepSeconds(10.0);
  const engine::GameObject* start = w.Find(kStart);
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->activeInHierarchy()) << "still loading after 10 s of game time";
  for (const TestWorld::LogEntry& entry : w.logs())
    EXPECT_TRUE(entry.type == engine::LogType::Log) << engine::LogTypeName(entry.type) << ": " << entry.message;
  engine::Debug::SetConsoleEnabled(true);
}

TEST(HeadlessGame, TwoRunsWithTheSameOptionsWriteTheSameLogFilesAndScreenshot) {
  // The calendar starts at a set time, so even the time stamps agree: every byte does.
  TempFolder scratch("pellimore-headless");
  const fs::path data = scratch.path() / "data";
  const fs::path shot = scratch.path() / "screen.png";
  const std::vector<std::string> args = {"--headless", "--seconds", "10", "--local-time", "2026-03-14T10:00:00",
                                         "--data-dir", data.string(), "--screenshot", shot.string()};
  std::vector<GameRun> runs;
  std::vector<std::map<std::string, std::string>> folders;
  std::vector<std::string> screens;
  for (int i = 0; i < 2; ++i) {
    fs::remove_all(data);
    fs::remove(shot);
    runs.push_back(RunGame(args, scratch.path() / ("log" + std::to_string(i) + ".txt")));
    ASSERT_EQ(runs.back().exitCode, 0) << runs.back().log;
    folders.push_back(Files(data));
    screens.push_back(ReadWholeFile(shot));
    if (i == 0) fs::copy_file(shot, TestWorld::ArtifactsFolder() / "headless_ten_seconds.png",
                              fs::copy_options::overwrite_existing);
  }
  const GameRun& first = runs[0];
  EXPECT_TRUE(LogLinesOfType(first.log, "Error").empty()) << first.log;
  EXPECT_TRUE(LogLinesOfType(first.log, "Warning").empty()) << first.log;
  EXPECT_TRUE(LogLinesOfType(first.log, "Exception").empty()) << first.log;
  const std::vector<std::string> events = RecordedEvents(data / "services" / "analytics.jsonl");
  EXPECT_TRUE(Has(events, "Finish_Load_Firebase")) << "the start-up reached its end, where Start shows";

  EXPECT_EQ(runs[0].log, runs[1].log);
  ASSERT_FALSE(screens[0].empty());
  EXPECT_TRUE(screens[0] == screens[1]) << "the screenshots differ";
  EXPECT_EQ(folders[0].size(), folders[1].size());
  for (const auto& [name, text] : folders[0]) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(folders[1].count(name));
    EXPECT_TRUE(text == folders[1].at(name)) << "differs";
  }
}

TEST(HeadlessGame, FarDelaysAndFoldersInPlaceOfTheStateFilesStillEndAndReachStart) {
  TempFolder scratch("pellimore-headless");
  PackageServicesFolder services;
  SetEveryWait(services.path(), 1e12);
  const fs::path data = scratch.path() / "data";
  for (const char* state : {"consent_state.json", "notifications_state.json"})
    Place(InTheWay::Folder, data / "services" / state);
  // Every wait is held to a minute: analytics ready at 60 s, the fetch done at 180 s, the
  // consent form answered at about 360 s of the run's real time.
  const GameRun run = RunGame({"--headless", "--seconds", "420", "--step", "1", "--services", services.path().string(),
                           "--data-dir", data.string()},
                          scratch.path() / "log.txt");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  const std::vector<std::string> events = RecordedEvents(data / "services" / "analytics.jsonl");
  EXPECT_TRUE(Has(events, "Finish_Load_Firebase")) << run.log;
  EXPECT_TRUE(Has(events, "GDPR_consent")) << "the consent form was answered";
  const std::vector<std::string> errors = LogLinesOfType(run.log, "Error");
  ASSERT_EQ(errors.size(), 2u) << run.log;
  EXPECT_NE(errors[0].find("is a folder"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("is a folder"), std::string::npos) << errors[1];
  for (const char* state : {"consent_state.json", "notifications_state.json"})
    EXPECT_TRUE(StillThere(InTheWay::Folder, data / "services" / state)) << state;
}
