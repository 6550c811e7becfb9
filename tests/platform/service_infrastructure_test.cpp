#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/file.h"
#include "engine/core/main_thread_queue.h"
#include "platform/service_config.h"
#include "platform/service_file.h"
#include "platform/service_record.h"
#include "platform/service_slot.h"
#include "platform/service_worker.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_world.h"

namespace {

class IGreeter {
 public:
  // Virtual so that a greeter deleted through an IGreeter pointer still runs its own destructor,
  // such as the one that lowers LocalGreeter's count.
  virtual ~IGreeter() = default;
  virtual std::string Who() const = 0;
};

class LocalGreeter : public IGreeter {
 public:
  LocalGreeter() { ++alive; }
  ~LocalGreeter() override { --alive; }
  std::string Who() const override { return "local"; }
  static inline int alive = 0;
};

class FakeGreeter : public IGreeter {
 public:
  std::string Who() const override { return "fake"; }
};

class InstalledGreeter : public IGreeter {
 public:
  std::string Who() const override { return "installed"; }
};

// Global, so the same slot is used by one world after another, and what it holds must change with
// the world.
ServiceSlot<IGreeter, LocalGreeter, FakeGreeter> g_greeter;

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // Opening a stream does not create folders, hence the call above. The temporary stream closes at
  // the end of this statement, so the text is on disk before a later read.
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  // A newline at the end of the file gives no extra empty line, so the result can be compared with
  // the number of entries.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(ServiceSlotTest, TestWorldsGetFakesAndGameWorldsGetLocalStandInsUnlessOneIsInstalled) {
  {
    TestWorld world;
    EXPECT_EQ(g_greeter.Current().Who(), "fake");
    EXPECT_NE(g_greeter.CurrentFake(), nullptr);
    g_greeter.Install(std::make_unique<InstalledGreeter>());
    EXPECT_EQ(g_greeter.Current().Who(), "installed");
    // The installed greeter has replaced the fake, so there is no fake to hand out.
    EXPECT_EQ(g_greeter.CurrentFake(), nullptr);
  }
  {
    TestWorld::Options options;
    options.localServices = true;
    TestWorld world(options);
    EXPECT_EQ(g_greeter.Current().Who(), "local") << "a new world starts without the last world's service";
    EXPECT_EQ(LocalGreeter::alive, 1);
  }
  EXPECT_EQ(LocalGreeter::alive, 0) << "the stand-in ends with its world";
}

TEST(ServiceSlotTest, AWorkerTaskPostingToTheQueueFinishesBeforeTheWorldEnds) {
  // On a clock that runs by itself (a window's run), a stand-in whose worker is still busy
  // when the world ends is joined first, so what the task posts lands in a queue that still
  // exists.
  struct Busy : public IGreeter {
    Busy() : worker("busy") {}
    std::string Who() const override { return "busy"; }
    ServiceWorker worker;
  };
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pellimore-slot-busy-worker-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::atomic<bool> ran{false};
  std::atomic<bool> started{false};
  {
    engine::WorldConfig config;
    config.dataPath = folder / "data";
    config.cachePath = folder / "cache";
    config.packagePath = folder / "package";
    config.fakeServices = true;
    std::filesystem::create_directories(config.packagePath);
    engine::World world(config);
    auto busy = std::make_unique<Busy>();
    engine::MainThreadQueue& queue = world.mainThreadQueue();
    busy->worker.Run(0.0, [&queue, &ran, &started] {
      started = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      queue.Post([] {});
      ran = true;
    });
    g_greeter.Install(std::move(busy));
    while (!started) std::this_thread::yield();
  }
  EXPECT_TRUE(ran);
  std::filesystem::remove_all(folder);
}

namespace {

// What ran, in order, and on which thread.
struct Ran {
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::function<void()> Task(int n) {
    return [this, n] {
      std::lock_guard<std::mutex> lock(mutex);
      order.push_back(n);
      threads.push_back(std::this_thread::get_id());
    };
  }
  std::vector<int> Order() {
    std::lock_guard<std::mutex> lock(mutex);
    return order;
  }
};

}  // namespace

TEST(ServiceWorkerTest, OnASteppedClockTasksRunOnlyWhileTheClockMovesInTheOrderTheyFallDue) {
  TestWorld world;
  Ran ran;
  ServiceWorker worker("test");
  worker.Run(0.06, ran.Task(3));
  worker.Run(0.02, ran.Task(2));
  worker.Run(0.0, ran.Task(1));
  worker.Run(0.0, ran.Task(11));
  worker.Run(30.0, ran.Task(99));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(ran.Order().empty()) << "nothing runs while the clock stands still";
  world.realClock().Advance(0.02);
  EXPECT_EQ(ran.Order(), (std::vector<int>{1, 11, 2})) << "what fell due has run when the step returns";
  world.realClock().Advance(0.05);
  EXPECT_EQ(ran.Order(), (std::vector<int>{1, 11, 2, 3}));
  for (std::thread::id thread : ran.threads) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(ServiceWorkerTest, WorkATaskHandsOnWithinAStepRunsInThatStepWhateverWorkerTakesIt) {
  TestWorld world;
  Ran ran;
  auto first = std::make_unique<ServiceWorker>("first");
  auto second = std::make_unique<ServiceWorker>("second");
  ServiceWorker* firstWorker = first.get();
  // The second worker began following after the first, so its hand-back comes in a later pass.
  second->Run(0.1, [&ran, firstWorker, task = ran.Task(2)] {
    task();
    firstWorker->Run(0.0, ran.Task(3));
  });
  first->Run(0.1, [&ran, second = second.get(), task = ran.Task(1)] {
    task();
    second->Run(0.0, ran.Task(4));
  });
  world.realClock().Advance(0.1);
  const std::vector<int> order = ran.Order();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 2);
  second.reset();
  first.reset();
}

namespace {

// Polls until `done` (the system clock's worker runs on its own); false after about 5 s.
bool Eventually(const std::function<bool()>& done) {
  for (int wait = 0; wait < 2500 && !done(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return done();
}

}  // namespace

TEST(ServiceWorkerTest, AFarDelayNeverRunsAndTheWorkerStillEnds) {
  // 1e10 s overflows the nanoseconds of the standard library's own timed wait: the worker
  // must neither spin on it nor keep its destructor waiting.
  for (bool stepped : {false, true}) {
    std::unique_ptr<TestWorld> world = stepped ? std::make_unique<TestWorld>() : nullptr;
    for (double delay : {1e10, 1e12, std::numeric_limits<double>::infinity()}) {
      SCOPED_TRACE(std::to_string(delay) + (stepped ? " on a stepped clock" : " on the system clock"));
      std::atomic<bool> far{false};
      std::atomic<bool> near{false};
      {
        ServiceWorker worker("far");
        worker.Run(delay, [&far] { far = true; });
        worker.Run(0.5, [&near] { near = true; });
        if (world) world->StepSeconds(1.0);
        EXPECT_TRUE(Eventually([&near] { return near.load(); })) << "a later task still runs";
      }
      EXPECT_FALSE(far);
    }
  }
}

TEST(ServiceWorkerTest, ADelayOfNothingOrLessOrNotANumberRunsAtOnce) {
  TestWorld world;
  for (double delay : {0.0, -5.0, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(delay);
    ServiceWorker worker("now");
    std::atomic<bool> ran{false};
    worker.Run(delay, [&ran] { ran = true; });
    world.Step();
    EXPECT_TRUE(ran);
  }
}

TEST(ServiceWorkerTest, WaitIdleAnswersOnceEveryTaskHasRun) {
  ServiceWorker worker("test");
  std::atomic<int> count{0};
  for (int i = 0; i < 5; ++i) worker.Run(0.001 * i, [&count] { ++count; });
  EXPECT_TRUE(worker.WaitIdle(5.0));
  EXPECT_EQ(count, 5);
  worker.Run(0.0, [] { throw std::runtime_error("boom"); });
  worker.Run(0.0, [&count] { ++count; });
  EXPECT_TRUE(worker.WaitIdle(5.0));
  EXPECT_EQ(count, 6) << "a task that throws does not stop the worker";
}

TEST(ServiceConfigTest, MissingBadAndGoodFilesAndTypedMembers) {
  TestWorld::Options options;
  TestWorld world(options);
  const std::filesystem::path folder = world.packagePath() / "Services";
  WriteText(folder / "good.json", R"({"ready": true, "latency": 0.5, "status": 3, "name": "x", "nested": {"a": 1}, "list": [1]})");
  WriteText(folder / "broken.json", "{not json");
  WriteText(folder / "array.json", "[1, 2]");

  ServiceConfig missing = ServiceConfig::Read("none.json");
  EXPECT_EQ(missing.status(), ServiceConfig::Status::Missing);
  EXPECT_TRUE(missing.Bool("ready", true));

  for (const char* name : {"broken.json", "array.json"}) {
    // Cleared for each file, so the count below covers one read alone.
    world.ClearLogs();
    ServiceConfig bad = ServiceConfig::Read(name);
    EXPECT_TRUE(bad.bad()) << name;
    int errors = 0;
    for (const auto& entry : world.logs())
      if (entry.type == engine::LogType::Error && entry.message.find(name) != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1) << "one error naming " << name;
  }

  ServiceConfig good = ServiceConfig::Read("good.json");
  ASSERT_TRUE(good.ok());
  // The fallbacks differ from the values in the file, so a match shows that the file was read.
  EXPECT_TRUE(good.Bool("ready", false));
  EXPECT_DOUBLE_EQ(good.Number("latency", 0), 0.5);
  EXPECT_EQ(good.Integer("status", 0), 3);
  EXPECT_EQ(good.Text("name", ""), "x");
  ASSERT_NE(good.Object("nested"), nullptr);
  EXPECT_EQ(good.Integer(*good.Object("nested"), "a", 0), 1);
  ASSERT_NE(good.Array("list"), nullptr);

  world.ClearLogs();
  // A member of the wrong type gives the fallback. For latency, 0.5 gives 7 and is not cut to 0.
  EXPECT_EQ(good.Integer("name", 7), 7);
  EXPECT_EQ(good.Integer("latency", 7), 7) << "a fraction is not a whole number";
  EXPECT_EQ(good.Text("ready", "d"), "d");
  EXPECT_EQ(good.Object("list"), nullptr);
  EXPECT_TRUE(world.Logged(engine::LogType::Warning, "\"name\""));
}

TEST(ServiceConfigTest, TheServicesFolderSettingReplacesThePackagesFolder) {
  TestWorld::Options options;
  options.servicesPath = std::filesystem::temp_directory_path() / ("pellimore-services-folder-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(options.servicesPath);
  TestWorld world(options);
  WriteText(options.servicesPath / "x.json", R"({"v": 2})");
  WriteText(world.packagePath() / "Services" / "x.json", R"({"v": 1})");
  EXPECT_EQ(ServiceConfig::Folder(), options.servicesPath);
  EXPECT_EQ(ServiceConfig::Read("x.json").Integer("v", 0), 2);
  std::filesystem::remove_all(options.servicesPath);
}

TEST(ServiceRecordTest, AppendsOneTimedJsonLinePerEntryFromAnyThread) {
  TestWorld world;
  ServiceRecord record("things.jsonl");
  EXPECT_EQ(record.path(), world.dataPath() / "services" / "things.jsonl");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&record, t] {
      for (int i = 0; i < 25; ++i) record.Append({{"thread", t}, {"i", i}, {"text", "a \"quoted\"\nline"}});
    });
  for (auto& thread : threads) thread.join();
  const auto lines = Lines(record.path());
  ASSERT_EQ(lines.size(), 100u);
  for (const std::string& line : lines) {
    // With false as the last argument a bad line gives a discarded value and no exception. The
    // ordered type keeps the order in the file; the plain one sorts its keys and would put "i"
    // before "time".
    const auto json = nlohmann::ordered_json::parse(line, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << line;
    EXPECT_EQ(json.begin().key(), "time");
    EXPECT_EQ(json["text"], "a \"quoted\"\nline");
  }
}

namespace {

int ErrorsNaming(const TestWorld& world, const std::string& part) {
  int count = 0;
  for (const auto& entry : world.logs())
    count += entry.type == engine::LogType::Error && entry.message.find(part) != std::string::npos;
  return count;
}

}  // namespace

TEST(ServiceFileTest, WhatIsNotAFileIsRefusedByItsKindWithoutWaitingOnIt) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pellimore-service-file-kinds-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  struct Case {
    InTheWay what;
    ServiceFile::Status status;
    const char* problem;
  };
  const Case cases[] = {
      {InTheWay::Nothing, ServiceFile::Status::Missing, ""},
      {InTheWay::Folder, ServiceFile::Status::Unusable, "is a folder"},
      {InTheWay::Fifo, ServiceFile::Status::Unusable, "is a FIFO"},
      {InTheWay::Unreadable, ServiceFile::Status::Unusable, "could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.what));
    const std::filesystem::path path = folder / (std::string(Name(c.what)) + ".json");
    Place(c.what, path);
    const ServiceFile file = ServiceFile::Read(path);
    EXPECT_EQ(file.status, c.status);
    EXPECT_NE(file.problem.find(c.problem), std::string::npos) << file.problem;
    EXPECT_EQ(ServiceFile::WhatIsInTheWay(path).empty(), c.what == InTheWay::Nothing || c.what == InTheWay::Unreadable);
  }
  engine::File::WriteAllText(folder / "plain.json", "{}");
  EXPECT_TRUE(ServiceFile::Read(folder / "plain.json").read());
  EXPECT_EQ(ServiceFile::Read(folder / "plain.json").text, "{}");
  std::filesystem::remove_all(folder);
}

TEST(ServiceConfigTest, SomethingElseWhereASettingsFileGoesIsOneErrorAndTheServiceUnreachable) {
  for (InTheWay what : {InTheWay::Folder, InTheWay::Fifo, InTheWay::Unreadable}) {
    SCOPED_TRACE(Name(what));
    TestWorld world;
    Place(what, world.packagePath() / "Services" / "odd.json");
    const ServiceConfig config = ServiceConfig::Read("odd.json");
    EXPECT_TRUE(config.bad());
    EXPECT_EQ(ErrorsNaming(world, "odd.json"), 1);
    EXPECT_DOUBLE_EQ(config.Seconds("latency", 0.25), 0.25) << "members answer their defaults";
  }
}

TEST(ServiceConfigTest, SecondsAreBroughtWithinNothingAndTheCeilingWithAWarning) {
  TestWorld world;
  WriteText(world.packagePath() / "Services" / "waits.json",
            R"({"fine": 2.5, "zero": 0, "negative": -3, "far": 1e12, "hour": 3600, "text": "5"})");
  const ServiceConfig config = ServiceConfig::Read("waits.json");
  ASSERT_TRUE(config.ok());
  struct Case {
    const char* member;
    double ceiling;
    double expected;
    bool warns;
  };
  const Case cases[] = {
      {"fine", ServiceConfig::kMaxDelaySeconds, 2.5, false},
      {"zero", ServiceConfig::kMaxDelaySeconds, 0.0, false},
      {"absent", ServiceConfig::kMaxDelaySeconds, 0.75, false},
      {"negative", ServiceConfig::kMaxDelaySeconds, 0.0, true},
      {"far", ServiceConfig::kMaxDelaySeconds, 60.0, true},
      {"hour", ServiceConfig::kMaxDelaySeconds, 60.0, true},
      {"hour", ServiceConfig::kMaxIntervalSeconds, 3600.0, false},
      {"far", ServiceConfig::kMaxIntervalSeconds, 86400.0, true},
      {"text", ServiceConfig::kMaxDelaySeconds, 0.75, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " up to " + std::to_string(c.ceiling));
    world.ClearLogs();
    EXPECT_DOUBLE_EQ(config.Seconds(c.member, 0.75, c.ceiling), c.expected);
    EXPECT_EQ(world.Logged(engine::LogType::Warning, std::string("\"") + c.member + "\""), c.warns);
  }
}

TEST(ServiceRecordTest, StampsTheWorldsTimeAndSkipsWhatIsNotAFileInItsPlaceWithOneError) {
  {
    TestWorld world;
    world.wallClock().SetLocalNow(engine::DateTime(2026, 3, 14, 10, 0, 0, 250));
    ServiceRecord record("stamped.jsonl");
    record.Append({{"n", 1}});
    EXPECT_EQ(nlohmann::ordered_json::parse(Lines(record.path()).at(0))["time"], "2026-03-14T10:00:00.250Z");
  }
  for (InTheWay what : {InTheWay::Folder, InTheWay::Fifo}) {
    SCOPED_TRACE(Name(what));
    TestWorld world;
    ServiceRecord record("odd.jsonl");
    Place(what, record.path());
    for (int i = 0; i < 3; ++i) record.Append({{"n", i}});
    EXPECT_EQ(ErrorsNaming(world, "odd.jsonl"), 1);
    EXPECT_FALSE(std::filesystem::is_regular_file(record.path())) << "what was there stays";
  }
}
