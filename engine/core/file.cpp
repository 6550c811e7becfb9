#include "engine/core/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/debug.h"

namespace engine {
namespace {

void LogFailure(std::string_view what, const std::filesystem::path& path, const std::string& reason) {
  Debug::LogError("File: cannot " + std::string(what) + " '" + path.string() + "': " + reason);
}

std::string ErrnoText(int error) { return std::strerror(error); }

// write may accept only part of the data, so this loops until nothing is left. On failure errno is
// left set for the caller, which must read it before making another call.
bool WriteFully(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool EnsureParent(std::string_view what, const std::filesystem::path& path) {
  std::filesystem::path parent = path.parent_path();
  // A bare file name has no parent part and refers to the current folder, so there is nothing to
  // create.
  if (parent.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (!ec && std::filesystem::is_directory(parent, ec)) return true;
  LogFailure(what, path, "cannot create its folder: " + (ec ? ec.message() : std::string("a file is in the way")));
  return false;
}

template <typename Buffer>
std::optional<Buffer> ReadWhole(const std::filesystem::path& path) {
  // Not blocking: a FIFO in the file's place would otherwise hold the open until a writer
  // came; it is refused below, as anything else that is not a file is.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    LogFailure("read", path, ErrnoText(errno));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    ::close(fd);
    LogFailure("read", path, S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a file (a FIFO, socket or device)");
    return std::nullopt;
  }
  Buffer buffer;
  // The size is only a hint: files under /proc, or one growing meanwhile, read to their end.
  buffer.resize(info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 4096);
  size_t used = 0;
  for (;;) {
    if (used == buffer.size()) buffer.resize(buffer.size() * 2);
    ssize_t got = ::read(fd, buffer.data() + used, buffer.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      LogFailure("read", path, ErrnoText(error));
      return std::nullopt;
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  ::close(fd);
  buffer.resize(used);
  return buffer;
}

bool WriteAtomically(const std::filesystem::path& path, const char* data, size_t size) {
  if (!path.has_filename()) {
    LogFailure("write", path, "the path names no file");
    return false;
  }
  if (!EnsureParent("write", path)) return false;

  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = path;
  // The temporary file sits in the target's folder because rename can't cross file systems.
  // Process id and counter keep the names of simultaneous writes apart, and O_EXCL below refuses a
  // name that already exists.
  temp.replace_filename("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                        std::to_string(counter.fetch_add(1)));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    LogFailure("write", path, "cannot create a temporary file: " + ErrnoText(errno));
    return false;
  }
  struct stat existing {};
  // The rename puts a new file in place of the old one, so the old permission bits are copied over
  // or they would be lost.
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);

  // The data must reach the disk before the rename; otherwise a power cut could leave the final
  // name on an incomplete file.
  bool ok = WriteFully(fd, data, size) && ::fsync(fd) == 0;
  int error = errno;
  // close can report a late write error. An earlier error is kept, since it is the one that
  // explains the failure.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  // The target has not been touched on this path, so removing the temporary file leaves things as
  // they were.
  if (!ok) {
    ::unlink(temp.c_str());
    LogFailure("write", path, ErrnoText(error));
    return false;
  }
  // The rename itself lives in the folder; without this a power cut could still lose it.
  std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  // The new content is already in place by now, so failing to open the folder doesn't change the
  // result.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// Owns its path and bytes, so the data lives until the writer thread gets to it.
struct WriteJob {
  std::filesystem::path path;
  std::vector<uint8_t> bytes;
  std::function<void(bool)> onDone;
  std::function<void(std::function<void()>)> postToMain;
};

// A queue served by one thread. m_mutex guards the jobs and both flags; m_wake tells the thread
// about work or stopping, and m_idle tells Flush that everything is done.
class AsyncWriter {
 public:
  ~AsyncWriter() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_wake.notify_one();
    // Joining waits for the jobs still queued, so destruction can take as long as their writes.
    if (m_thread.joinable()) m_thread.join();
  }

  void Enqueue(WriteJob job) {
    {
      std::lock_guard lock(m_mutex);
      // The thread starts with the first job, under the lock so that simultaneous callers can't
      // start two.
      if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
      m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
  }

  void Flush() {
    std::unique_lock lock(m_mutex);
    // The job making this call keeps m_busy true until it returns, so the wait below could not
    // end.
    if (m_thread.joinable() && std::this_thread::get_id() == m_thread.get_id()) {
      Debug::LogError("File: FlushAsyncWrites called from the writer thread would never return; ignored");
      return;
    }
    // An empty queue is not enough, since a job leaves it before its write begins. A callback
    // handed to postToMain counts as done once posted, whether or not it has run.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
      // Stopping still finishes what was queued.
      if (m_jobs.empty()) return;
      WriteJob job = std::move(m_jobs.front());
      m_jobs.pop_front();
      m_busy = true;
      // The lock is released during the disk work, so callers can go on queueing and a callback
      // may itself enqueue a write.
      lock.unlock();
      Execute(job);
      lock.lock();
      m_busy = false;
      if (m_jobs.empty()) m_idle.notify_all();
    }
  }

  static void Execute(WriteJob& job) {
    // An exception leaving the thread's function would end the process, so whatever a callback
    // throws stops here and later jobs still run.
    try {
      bool ok = File::WriteAllBytes(job.path, job.bytes);
      if (!job.onDone) return;
      if (job.postToMain) {
        job.postToMain([onDone = std::move(job.onDone), ok] { onDone(ok); });
      } else {
        // Without postToMain the callback runs on the writer thread and must be fit for that.
        job.onDone(ok);
      }
    } catch (const std::exception& e) {
      Debug::LogException(e);
    } catch (...) {
      Debug::LogException("File: an asynchronous write callback threw");
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<WriteJob> m_jobs;
  bool m_busy = false;
  bool m_stopping = false;
  std::thread m_thread;
};

AsyncWriter& Writer() {
  static AsyncWriter writer;
  return writer;
}

}  // namespace

bool File::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::optional<std::vector<uint8_t>> File::ReadAllBytes(const std::filesystem::path& path) {
  return ReadWhole<std::vector<uint8_t>>(path);
}

std::optional<std::string> File::ReadAllText(const std::filesystem::path& path) { return ReadWhole<std::string>(path); }

bool File::WriteAllBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  return WriteAtomically(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool File::WriteAllText(const std::filesystem::path& path, std::string_view text) {
  return WriteAtomically(path, text.data(), text.size());
}

bool File::AppendAllText(const std::filesystem::path& path, std::string_view text) {
  if (!EnsureParent("append to", path)) return false;
  // Not blocking, as reading: a FIFO with no reader would hold the open for ever.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    LogFailure("append to", path, errno == ENXIO ? "it is a FIFO that no one reads" : ErrnoText(errno));
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    ::close(fd);
    LogFailure("append to", path, "it is not a file (a FIFO, socket or device)");
    return false;
  }
  bool ok = WriteFully(fd, text.data(), text.size());
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) LogFailure("append to", path, ErrnoText(error));
  return ok;
}

bool File::CreateDirectories(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (!ec && std::filesystem::is_directory(path, ec)) return true;
  LogFailure("create the folder", path, ec ? ec.message() : "something else is in the way");
  return false;
}

bool File::Delete(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  // Removing a path that doesn't exist sets no error, so it counts as success.
  if (!ec) return true;
  LogFailure("delete", path, ec.message());
  return false;
}

void File::WriteAllBytesAsync(std::filesystem::path path, std::vector<uint8_t> bytes,
                              std::function<void(bool ok)> onDone,
                              std::function<void(std::function<void()>)> postToMain) {
  Writer().Enqueue({std::move(path), std::move(bytes), std::move(onDone), std::move(postToMain)});
}

void File::FlushAsyncWrites() { Writer().Flush(); }

}  // namespace engine
