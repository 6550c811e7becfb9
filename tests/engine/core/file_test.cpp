#include "engine/core/file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/main_thread_queue.h"

namespace {

namespace fs = std::filesystem;
using engine::Debug;
using engine::File;
using engine::LogType;

class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "file-test-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the buffer, so m_dir must be taken from pattern
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    Debug::SetConsoleEnabled(false);
    m_subscription = Debug::Subscribe([this](const std::string& message, const std::string&, LogType type) {
      std::lock_guard lock(m_mutex);  // the writer thread logs too
      if (type == LogType::Error) m_errors.push_back(message);
    });
  }

  void TearDown() override {
    // Pending writes must finish first: one still running could put files back after remove_all,
    // or log into m_errors while the test object is going away.
    File::FlushAsyncWrites();
    m_subscription.Reset();
    Debug::SetConsoleEnabled(true);
    // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }

  std::vector<std::string> Errors() {
    // Returns a copy, so callers can inspect it without holding the lock.
    std::lock_guard lock(m_mutex);
    return m_errors;
  }
  void ClearErrors() {
    std::lock_guard lock(m_mutex);
    m_errors.clear();
  }

  // directory_iterator gives no fixed order, so compare the result directly only when one entry is
  // expected.
  std::vector<std::string> Listing(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path m_dir;

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_errors;
  engine::LogSubscription m_subscription;
};

// Makes repeatable bytes in which misplaced blocks show up. Since 31 * 256 is a multiple of 256,
// the first two terms alone would repeat every 256 bytes; adding i >> 8 shifts each block by one.
// With seed 7, byte 0 is 7, byte 1 is 38 and byte 256 is 8.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
  return bytes;
}

TEST_F(FileTest, WrittenContentReadsBackUnchangedInNewFolders) {
  // Covers an empty file, a lone zero, bytes that text handling might alter (NUL, 255, line feed,
  // carriage return) and 3 MiB of pattern.
  const std::vector<std::vector<uint8_t>> contents = {{}, {0}, {0, 255, 0, 10, 13}, Pattern(3 << 20, 7)};
  for (size_t i = 0; i < contents.size(); ++i) {
    SCOPED_TRACE(i);
    const fs::path path = m_dir / "deep" / std::to_string(i) / "data.bin";
    ASSERT_TRUE(File::WriteAllBytes(path, contents[i]));
    EXPECT_TRUE(File::Exists(path));
    EXPECT_EQ(File::ReadAllBytes(path), contents[i]);
    EXPECT_EQ(File::ReadAllText(path), std::string(contents[i].begin(), contents[i].end()));
  }
  // The explicit length of 22 keeps the embedded NUL; built from the literal alone, the string
  // would end after 13 characters.
  const std::string text("line one\nnul \0 inside\n", 22);
  ASSERT_TRUE(File::WriteAllText(m_dir / "text" / "a.txt", text));
  EXPECT_EQ(File::ReadAllText(m_dir / "text" / "a.txt"), text);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FileTest, ReplacingAFileKeepsItsPermissionsAndLeavesNoTemporaryFiles) {
  const fs::path path = m_dir / "save.json";
  // The old content is longer on purpose: a rewrite that failed to drop the old tail would read
  // back as more than "new".
  ASSERT_TRUE(File::WriteAllText(path, "a much longer old content than the new one"));
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(File::WriteAllText(path, "new"));
  EXPECT_EQ(File::ReadAllText(path), "new");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(Listing(m_dir), std::vector<std::string>{"save.json"});
}

// A child rewrites a file of uniform bytes over and over; wherever it is killed, the file
// holds one whole version, never a mix or a short one.
TEST_F(FileTest, KillDuringWritesLeavesAWholeVersion) {
  const fs::path path = m_dir / "thumb.png";
  constexpr size_t kSize = 256 * 1024;
  ASSERT_TRUE(File::WriteAllBytes(path, std::vector<uint8_t>(kSize, 0)));
  // The fixed seed repeats the same sequence of delays on each run.
  std::mt19937 rng(99);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The fill value wraps at 256, so version 256 is all zeros again; each version is still
      // uniform, which is all the check below needs.
      for (int i = 1; i < 1000; ++i) {
        // _exit ends the child without running the exit handlers and static destructors it
        // inherited from the test process.
        if (!File::WriteAllBytes(path, std::vector<uint8_t>(kSize, static_cast<uint8_t>(i)))) _exit(2);
      }
      _exit(0);
    }
    // Waits between 1000 and 15999 microseconds, so the kill lands at different points of the
    // write loop.
    usleep(1000 + rng() % 15000);
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child guarantees it is gone before the file is read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    auto bytes = File::ReadAllBytes(path);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(bytes->size(), kSize);
    // Which version survived is unknown, so each byte is compared with the first one rather than
    // with a fixed value.
    for (uint8_t b : *bytes) ASSERT_EQ(b, bytes->front());
  }
}

TEST_F(FileTest, AppendAddsToTheEndAndCreatesTheFile) {
  const fs::path path = m_dir / "logs" / "events.jsonl";
  ASSERT_TRUE(File::AppendAllText(path, "{\"a\":1}\n"));
  // Appending nothing succeeds and leaves the content as it was.
  ASSERT_TRUE(File::AppendAllText(path, ""));
  ASSERT_TRUE(File::AppendAllText(path, "{\"b\":2}\n"));
  EXPECT_EQ(File::ReadAllText(path), "{\"a\":1}\n{\"b\":2}\n");
}

TEST_F(FileTest, ExistsCreateDirectoriesAndDelete) {
  const fs::path folder = m_dir / "x" / "y";
  EXPECT_FALSE(File::Exists(folder));
  EXPECT_TRUE(File::CreateDirectories(folder));
  // Creating a folder that already exists counts as success.
  EXPECT_TRUE(File::CreateDirectories(folder));
  EXPECT_TRUE(File::Exists(folder));
  ASSERT_TRUE(File::WriteAllText(folder / "f", "x"));
  EXPECT_TRUE(File::Delete(folder / "f"));
  EXPECT_FALSE(File::Exists(folder / "f"));
  EXPECT_TRUE(File::Delete(folder / "f"));  // already gone
  EXPECT_TRUE(File::Delete(folder));        // an empty folder
  EXPECT_FALSE(File::Exists(folder));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FileTest, FailuresLogTheirPathAndAnswerNothing) {
  const fs::path blocker = m_dir / "plain-file";
  ASSERT_TRUE(File::WriteAllText(blocker, "x"));
  const fs::path full = m_dir / "full";
  ASSERT_TRUE(File::WriteAllText(full / "inside", "x"));
  const fs::path missing = m_dir / "missing.bin";
  const fs::path fifo = m_dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<uint8_t> bytes = {1, 2, 3};

  struct Case {
    const char* name;
    fs::path path;
    std::function<bool()> succeeded;
  };
  const std::vector<Case> cases = {
      {"read a missing file", missing, [&] { return File::ReadAllBytes(missing).has_value(); }},
      {"read a missing file as text", missing, [&] { return File::ReadAllText(missing).has_value(); }},
      {"read a folder", full, [&] { return File::ReadAllBytes(full).has_value(); }},
      {"read a FIFO, which no one writes", fifo, [&] { return File::ReadAllText(fifo).has_value(); }},
      {"write under a file", blocker / "a.bin", [&] { return File::WriteAllBytes(blocker / "a.bin", bytes); }},
      {"write over a folder", full, [&] { return File::WriteAllText(full, "x"); }},
      {"write to a folder path", m_dir / "", [&] { return File::WriteAllText(m_dir / "", "x"); }},
      {"append under a file", blocker / "log", [&] { return File::AppendAllText(blocker / "log", "x"); }},
      {"append to a folder", full, [&] { return File::AppendAllText(full, "x"); }},
      {"append to a FIFO, which no one reads", fifo, [&] { return File::AppendAllText(fifo, "x"); }},
      {"create a folder where a file is", blocker, [&] { return File::CreateDirectories(blocker); }},
      {"create a folder under a file", blocker / "sub", [&] { return File::CreateDirectories(blocker / "sub"); }},
      {"delete a folder with files", full, [&] { return File::Delete(full); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearErrors();
    EXPECT_FALSE(c.succeeded());
    std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.path.string()), std::string::npos) << errors[0];
  }
  EXPECT_EQ(File::ReadAllText(blocker), "x");
  EXPECT_EQ(File::ReadAllText(full / "inside"), "x");
  EXPECT_EQ(Listing(full), std::vector<std::string>{"inside"});  // no temporary left behind
}

TEST_F(FileTest, AsyncWritesRunInOrderOffTheMainThreadAndReportThroughThePost) {
  engine::MainThreadQueue queue;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> writtenOnMain{false};
  std::vector<std::pair<int, bool>> done;  // touched only by posted actions, drained on this thread
  // Stands in for the way results get back to the main thread: it records whether it was called
  // there, then queues the action for Drain.
  auto post = [&](std::function<void()> action) {
    if (std::this_thread::get_id() == mainThread) writtenOnMain = true;
    queue.Post(std::move(action));
  };

  const fs::path shared = m_dir / "async" / "same.bin";
  // Even rounds all write the same file and odd rounds each write their own. Round 38 is the last
  // even one, so its pattern must be what remains in the shared file.
  for (int i = 0; i < 40; ++i) {
    File::WriteAllBytesAsync(
        i % 2 == 0 ? shared : m_dir / "async" / (std::to_string(i) + ".bin"), Pattern(10000, static_cast<uint8_t>(i)),
        [&done, i](bool ok) { done.emplace_back(i, ok); }, post);
  }
  File::WriteAllBytesAsync(
      m_dir / "plain" / "x", {1}, [&done](bool ok) { done.emplace_back(-1, ok); }, post);
  File::WriteAllBytesAsync(m_dir / "quiet.bin", {1}, nullptr, post);  // nobody to tell
  // A plain file where the next write needs a folder makes that write fail.
  ASSERT_TRUE(File::WriteAllText(m_dir / "blocker", "x"));
  File::WriteAllBytesAsync(
      m_dir / "blocker" / "x", {1}, [&done](bool ok) { done.emplace_back(-2, ok); }, post);
  // Returns once the queued writes have run and posted their results, so from here only Drain is
  // needed.
  File::FlushAsyncWrites();

  EXPECT_TRUE(done.empty()) << "a result arrived before the main thread drained its queue";
  EXPECT_FALSE(writtenOnMain);
  queue.Drain();
  // 40 from the loop, one plain write and one failed write; the write without a callback adds
  // nothing.
  ASSERT_EQ(done.size(), 42u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(done[i], std::make_pair(i, true));
  EXPECT_EQ(done[40], std::make_pair(-1, true));
  EXPECT_EQ(done[41], std::make_pair(-2, false));
  EXPECT_EQ(File::ReadAllBytes(shared), Pattern(10000, 38));
  EXPECT_EQ(File::ReadAllBytes(m_dir / "async" / "39.bin"), Pattern(10000, 39));
  EXPECT_TRUE(File::Exists(m_dir / "quiet.bin"));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find((m_dir / "blocker" / "x").string()), std::string::npos);
}

TEST_F(FileTest, AsyncWriteWithoutAPostReportsOnTheWriterThread) {
  std::atomic<bool> called{false};
  std::thread::id reportedOn;
  File::WriteAllBytesAsync(
      m_dir / "a.bin", {1, 2},
      [&](bool ok) {
        // Stored before the atomic flag, so once called reads true the test thread can read this
        // plain variable too.
        reportedOn = std::this_thread::get_id();
        called = ok;
      },
      nullptr);
  File::FlushAsyncWrites();
  EXPECT_TRUE(called);
  EXPECT_NE(reportedOn, std::this_thread::get_id());
  EXPECT_EQ(File::ReadAllBytes(m_dir / "a.bin"), (std::vector<uint8_t>{1, 2}));
}

}  // namespace
