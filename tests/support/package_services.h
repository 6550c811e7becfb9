#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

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

// Steps frames until `done`; false when `seconds` of the world's time passed first. The
// local stand-ins answer from their own threads as the world's clock moves.
inline bool StepUntil(TestWorld& w, const std::function<bool()>& done, double seconds = 60.0) {
  const double end = w.realClock().Now() + seconds;
  while (!done()) {
    if (w.realClock().Now() > end) return false;
    w.Step();
  }
  return true;
}
