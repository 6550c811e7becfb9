#pragma once

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

// What a program may find where it expects one of its files, for tests of how it copes.
enum class InTheWay { Nothing, Folder, Fifo, Unreadable };

inline const char* Name(InTheWay what) {
  switch (what) {
    case InTheWay::Nothing: return "nothing";
    case InTheWay::Folder: return "a folder";
    case InTheWay::Fifo: return "a FIFO";
    case InTheWay::Unreadable: return "an unreadable file";
  }
  return "?";
}

// Puts `what` at `path`, creating the folders above it. The unreadable file is a link to the
// process's memory file, whose first page is never mapped: reading it fails even for the
// superuser, who may read any file whatever its permissions.
inline void Place(InTheWay what, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  switch (what) {
    case InTheWay::Nothing: break;
    case InTheWay::Folder: std::filesystem::create_directories(path / "inside"); break;
    case InTheWay::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; break;
    case InTheWay::Unreadable: std::filesystem::create_symlink("/proc/self/mem", path); break;
  }
}

// Whether what Place put at `path` is still there, untouched.
inline bool StillThere(InTheWay what, const std::filesystem::path& path) {
  std::error_code error;
  switch (what) {
    case InTheWay::Nothing: return !std::filesystem::exists(std::filesystem::symlink_status(path, error));
    case InTheWay::Folder: return std::filesystem::is_directory(path / "inside", error);
    case InTheWay::Fifo: return std::filesystem::is_fifo(path, error);
    case InTheWay::Unreadable: return std::filesystem::is_symlink(path, error);
  }
  return false;
}
