#include "platform/service_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kMaxBytes = 16 * 1024 * 1024;  // far above any settings or state file

std::string KindProblem(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  return "is not a plain file";
}

std::string Unreadable(int error) { return std::string("could not be read: ") + std::strerror(error); }

}  // namespace

std::string ServiceFile::WhatIsInTheWay(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? std::string() : Unreadable(errno);
  return KindProblem(info.st_mode);
}

ServiceFile ServiceFile::Read(const std::filesystem::path& path) {
  ServiceFile file;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return file;
    file.status = Status::Unusable;
    file.problem = Unreadable(errno);
    return file;
  }
  file.status = Status::Unusable;
  file.problem = KindProblem(info.st_mode);
  if (!file.problem.empty()) return file;
  // Not blocking: something swapped in after the look above cannot hold the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    file.problem = Unreadable(errno);
    return file;
  }
  if (::fstat(fd, &info) != 0) {
    file.problem = Unreadable(errno);
    ::close(fd);
    return file;
  }
  if (std::string kind = KindProblem(info.st_mode); !kind.empty()) {
    ::close(fd);
    file.problem = std::move(kind);
    return file;
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      file.problem = Unreadable(errno);
      ::close(fd);
      return file;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > kMaxBytes) {
      ::close(fd);
      file.problem = "is too large for a settings or state file";
      return file;
    }
  }
  ::close(fd);
  file.status = Status::Read;
  file.problem.clear();
  file.text = std::move(text);
  return file;
}
