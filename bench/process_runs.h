#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Whole-process runs for the benchmarks that time the game from outside.
namespace process_runs {

struct Run {
  bool ok = false;      // started, and exited with status 0
  double wall = 0.0;    // spawn to exit, seconds
  double cpu = 0.0;     // user + system time of the process and its threads, seconds
};

// Runs the program to its end with its output thrown away, with `environment` added to
// this process's (NAME=value each).
Run Time(const std::vector<std::string>& args, const std::vector<std::string>& environment = {});

// A copy of the baked package's services folder with every latency and delay set to 0, so
// that the title gets through its start-up waits at once; removed with the object.
class InstantServices {
 public:
  InstantServices();
  ~InstantServices();
  InstantServices(const InstantServices&) = delete;
  InstantServices& operator=(const InstantServices&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// A folder of fresh data folders, one for each run, so that every run is a first launch;
// removed with the object.
class DataFolders {
 public:
  explicit DataFolders(const std::string& name);
  ~DataFolders();
  DataFolders(const DataFolders&) = delete;
  DataFolders& operator=(const DataFolders&) = delete;

  std::string Next();

 private:
  std::filesystem::path m_root;
  int m_count = 0;
};

// The median of pair-by-pair ratios a / b.
double MedianRatio(const std::vector<std::pair<double, double>>& pairs);

}  // namespace process_runs
