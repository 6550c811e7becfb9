#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

// A copy of the baked package's service settings that a test may change, removed at the end.
class PackageServicesFolder {
 public:
  PackageServicesFolder() {
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    m_path = std::filesystem::temp_directory_path() /
             ("pellimore_services_" + std::to_string(unit->random_seed()) + "_" + unit->current_test_info()->name());
    std::filesystem::remove_all(m_path);
    std::filesystem::copy(TestWorld::BakedPackage() / "Services", m_path, std::filesystem::copy_options::recursive);
  }
  ~PackageServicesFolder() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  PackageServicesFolder(const PackageServicesFolder&) = delete;
  PackageServicesFolder& operator=(const PackageServicesFolder&) = delete;

  void Write(const std::string& name, const std::string& text) { std::ofstream(m_path / name, std::ios::binary) << text; }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Steps frames until `done`, for the local stand-ins, which answer from their own threads in
// wall time; false when `wallSeconds` passed first.
inline bool StepUntilWall(TestWorld& w, const std::function<bool()>& done, double wallSeconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    w.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
