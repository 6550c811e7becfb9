#pragma once

#include <filesystem>
#include <string>

// A small file a stand-in keeps or is set by, read whole. Whatever is in its place that is not
// a plain file (a folder, a FIFO, a socket, a device) is refused by its kind before anything
// opens it, so that nothing blocks or reads without end. Nothing is logged here: the caller
// says once what it does instead. Any thread.
struct ServiceFile {
  enum class Status {
    Missing,   // nothing at the path
    Read,      // `text` holds the file
    Unusable,  // `problem` says why, as "is a folder" or "could not be read: Permission denied"
  };

  Status status = Status::Missing;
  std::string text;
  std::string problem;

  bool read() const { return status == Status::Read; }
  bool unusable() const { return status == Status::Unusable; }

  static ServiceFile Read(const std::filesystem::path& path);
  // Empty when the path holds a plain file or nothing; otherwise what Read would say.
  static std::string WhatIsInTheWay(const std::filesystem::path& path);
};
