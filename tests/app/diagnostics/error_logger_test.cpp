#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/diagnostics/diagnostics.h"
#include "app/diagnostics/error_logger.h"
#include "app/diagnostics/toast_message.h"
#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be read gives an empty string, so a count on it is 0 and a
// search finds nothing.
std::string ReadFile(const fs::path& path) {
  auto text = engine::File::ReadAllText(path);
  return text ? *text : std::string();
}

// Counts occurrences that do not overlap: "aa" is found once in "aaa". The part must not be empty,
// because the search would then stay at the same place.
size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Counts log entries and not occurrences within them. An empty part matches every entry of the
// type, which one test uses to count the errors in total.
size_t LoggedCount(const TestWorld& w, engine::LogType type, const std::string& part) {
  size_t count = 0;
  for (const auto& entry : w.logs())
    if (entry.type == type && entry.message.find(part) != std::string::npos) ++count;
  return count;
}

class ErrorLoggerTest : public ::testing::Test {};

TEST_F(ErrorLoggerTest, AnEntryIsTheLocalTimeInSortableFormTheMessageItsTypeAndTheStackTrace) {
  TestWorld::Options options;
  // A fixed clock lets the whole entry be compared as text, down to the second.
  options.localNow = engine::DateTime(2026, 3, 4, 7, 8, 9);
  TestWorld w(options);
  EXPECT_EQ(ErrorLogger::CombineLogString("Null reference", "at A\nat B", engine::LogType::Exception),
            "2026-03-04 07:08:09Z: Null reference\nLog type: Exception.\nStack trace:\nat A\nat B\n");
  // Empty parts keep their separators, so the entry has the same number of lines and an empty
  // trace leaves a blank one.
  EXPECT_EQ(ErrorLogger::CombineLogString("", "", engine::LogType::Error),
            "2026-03-04 07:08:09Z: \nLog type: Error.\nStack trace:\n\n");
  // The time is local, not converted to UTC, whatever the letter says.
  w.wallClock().SetUtcOffsetMinutes(420);
  // The first 22 characters are the time stamp with its "Z: ". At an offset of 420 minutes, UTC
  // would be 00:08:09, so a conversion would show.
  EXPECT_EQ(ErrorLogger::CombineLogString("x", "", engine::LogType::Assert).substr(0, 22), "2026-03-04 07:08:09Z: ");
}

TEST_F(ErrorLoggerTest, ErrorsOfOneDayShareAFileAndTheFirstAfterMidnightStartsTheNextDaysFile) {
  TestWorld::Options options;
  // Two seconds before the year ends. Advancing by 3 gives 00:00:01 on 1 January, so day, month
  // and year all change in the file name.
  options.localNow = engine::DateTime(2026, 12, 31, 23, 59, 58);
  TestWorld w(options);
  RegisterDiagnostics(w.world());
  ErrorLogger::Initialize();
  engine::Debug::LogError("first of the day");
  engine::Debug::LogError("second of the day");
  w.wallClock().Advance(3.0);
  engine::Debug::LogError("after midnight");

  const fs::path oldDay = w.dataPath() / "log_20261231.txt";
  const fs::path newDay = w.dataPath() / "log_20270101.txt";
  const std::string before = ReadFile(oldDay);
  const std::string after = ReadFile(newDay);
  EXPECT_EQ(CountOf(before, "Log type: Error."), 2u);
  // A result of 0 from rfind with position 0 means that the text starts with this entry, so
  // nothing was written ahead of it.
  EXPECT_EQ(before.rfind("2026-12-31 23:59:58Z: first of the day\nLog type: Error.\nStack trace:\n", 0), 0u);
  EXPECT_NE(before.find("2026-12-31 23:59:58Z: second of the day\n"), std::string::npos);
  EXPECT_EQ(before.find("after midnight"), std::string::npos);
  EXPECT_EQ(after.rfind("2027-01-01 00:00:01Z: after midnight\nLog type: Error.\n", 0), 0u);
  // The path is worked out from the current time, so after midnight it names the new day's file
  // without a new Initialize.
  EXPECT_EQ(ErrorLogger::LogFilePath(), newDay);
  EXPECT_TRUE(w.Logged(engine::LogType::Log, "Message logged to " + newDay.string()));
}

TEST_F(ErrorLoggerTest, TheDefaultSettingWritesErrorsAndExceptionsButNoWarningsOrPlainLogs) {
  TestWorld w;
  ErrorLogger::Initialize();
  engine::Debug::LogWarning("careful");
  engine::Debug::Log("hello");
  // Not even an empty file may appear: the file is created by the first entry that passes the
  // filter.
  EXPECT_FALSE(engine::File::Exists(ErrorLogger::LogFilePath()));

  engine::Debug::LogException("thrown");
  engine::Debug::LogAssertion("asserted");
  const std::string text = ReadFile(ErrorLogger::LogFilePath());
  EXPECT_NE(text.find(": thrown\nLog type: Exception.\n"), std::string::npos);
  // An assertion is a type of its own and is not covered by including errors and exceptions.
  EXPECT_EQ(text.find("asserted"), std::string::npos);
  EXPECT_EQ(text.find("careful"), std::string::npos);
}

TEST_F(ErrorLoggerTest, TheIncludedTypesCanBeChangedWhileRunning) {
  TestWorld w;
  // Always is met in any build and NotSet in none, so entries are written and no toast gets in the
  // way.
  ErrorLogger::Initialize(ErrorLogger::LogSetting({engine::LogType::Warning}, DebugModeFlag::Always, DebugModeFlag::NotSet));
  engine::Debug::LogError("not this one");
  engine::Debug::LogWarning("this one");
  // The new list replaces the old one at once, without another Initialize: warnings stop and
  // assertions begin.
  ErrorLogger::SetLogTypesIncluded({engine::LogType::Assert});
  EXPECT_EQ(ErrorLogger::LogTypesIncluded(), std::vector<engine::LogType>{engine::LogType::Assert});
  engine::Debug::LogWarning("no longer");
  engine::Debug::LogAssertion("asserted");
  const std::string text = ReadFile(ErrorLogger::LogFilePath());
  EXPECT_EQ(text.find("not this one"), std::string::npos);
  EXPECT_NE(text.find(": this one\nLog type: Warning."), std::string::npos);
  EXPECT_EQ(text.find("no longer"), std::string::npos);
  EXPECT_NE(text.find(": asserted\nLog type: Assert."), std::string::npos);
}

TEST_F(ErrorLoggerTest, ADevelopmentBuildShowsErrorsAsToastsAndAReleaseBuildOnlyWritesThem) {
  for (bool devBuild : {true, false}) {
    SCOPED_TRACE(devBuild ? "development build" : "release build");
    TestWorld w;
    RegisterDiagnostics(w.world());
    engine::Debug::SetDebugBuild(devBuild);
    ErrorLogger::Initialize();
    EXPECT_TRUE(ErrorLogger::IsLogging());
    EXPECT_EQ(ErrorLogger::IsShowingToasts(), devBuild);

    engine::Debug::LogError("Could not load the room");
    w.Step();
    engine::GameObject* toast = w.Find("DontDestroyOnLoad/ToastMessageCanvas");
    EXPECT_EQ(toast != nullptr, devBuild);
    if (toast != nullptr) {
      EXPECT_EQ(toast->GetComponent<ToastMessage>()->text(), "Could not load the room");
    }
    EXPECT_NE(ReadFile(ErrorLogger::LogFilePath()).find(": Could not load the room\n"), std::string::npos);
  }
}

TEST_F(ErrorLoggerTest, AMissingToastTemplateIsReportedOnceAndWrittenWithoutLoopingBackIntoTheLogger) {
  TestWorld w;  // a development build with no toast template
  ErrorLogger::Initialize();
  engine::Debug::LogError("boom");
  // Several frames, because a report that produced another toast would grow by one round with each
  // of them.
  w.Step(3);

  EXPECT_EQ(LoggedCount(w, engine::LogType::Error, "[No message prefab found] boom"), 1u);
  EXPECT_EQ(LoggedCount(w, engine::LogType::Error, "[No message prefab found] [No message prefab found]"), 0u);
  // Exactly two errors: "boom", and the report that its toast could not be built. The report is an
  // error too and is written to the file, but must not ask for a toast of its own.
  EXPECT_EQ(LoggedCount(w, engine::LogType::Error, ""), 2u);
  const std::string text = ReadFile(ErrorLogger::LogFilePath());
  EXPECT_NE(text.find(": boom\nLog type: Error."), std::string::npos);
  EXPECT_NE(text.find(": [No message prefab found] boom\nLog type: Error."), std::string::npos);
  EXPECT_EQ(CountOf(text, "Log type: Error."), 2u);
}

// Logs an error from its destruction, which puts a message into the log while the world is being
// taken down.
class LogsWhenDestroyed : public engine::Behaviour {
 public:
  void OnDestroy() override { engine::Debug::LogError("torn down with the world"); }
};

TEST_F(ErrorLoggerTest, AnErrorLoggedWhileTheWorldEndsIsWrittenAndBuildsNoToast) {
  TestWorld w;
  RegisterDiagnostics(w.world());
  ErrorLogger::Initialize();
  engine::GameObject::Create("Screen")->AddComponent<LogsWhenDestroyed>();
  w.Step();
  // Asked for before the restart, so it surely names the file of the world that is about to end.
  const fs::path file = ErrorLogger::LogFilePath();
  w.Restart();
  EXPECT_EQ(CountOf(ReadFile(file), "torn down with the world"), 1u);
  // A toast requested during teardown must neither be built there nor carried over into the new
  // world.
  EXPECT_TRUE(engine::FindObjectsOfType<ToastMessage>().empty());
}

TEST_F(ErrorLoggerTest, IncludingPlainLogsDoesNotWriteTheLoggersOwnNotesForEver) {
  TestWorld w;
  ErrorLogger::Initialize(ErrorLogger::LogSetting({engine::LogType::Log}, DebugModeFlag::Always, DebugModeFlag::NotSet));
  engine::Debug::Log("hello");
  const std::string text = ReadFile(ErrorLogger::LogFilePath());
  EXPECT_EQ(CountOf(text, "Log type: Log."), 1u);
  EXPECT_EQ(text.find("Message logged to"), std::string::npos);
  // After each write the logger logs a plain note. With plain logs included, that note would be
  // written as well and cause another note, so one "hello" must give one entry and one note.
  EXPECT_EQ(LoggedCount(w, engine::LogType::Log, "Message logged to"), 1u);
}

TEST_F(ErrorLoggerTest, LogToTextFileCanBeCalledDirectlyAndReportsAFileItCannotWrite) {
  TestWorld w;
  // Works before Initialize: a direct call needs no attached logger and passes no type filter. The
  // text gets a line break but no time stamp.
  EXPECT_TRUE(ErrorLogger::LogToTextFile("seed 1234"));
  EXPECT_EQ(ReadFile(ErrorLogger::LogFilePath()), "seed 1234\n");

  // A folder where the file should be: that message is lost, the next day's works again.
  ErrorLogger::Initialize();
  // A day later the file name is a new one, so a folder can take that name without touching the
  // file written above.
  w.wallClock().Advance(24 * 3600.0);
  ASSERT_TRUE(engine::File::CreateDirectories(ErrorLogger::LogFilePath()));
  w.ClearLogs();
  // The logger is attached by now, so the error about the unwritable file can reach it too. The
  // call must still return, with false.
  EXPECT_FALSE(ErrorLogger::LogToTextFile("lost"));
  EXPECT_TRUE(w.Logged(engine::LogType::Error, ErrorLogger::LogFilePath().filename().string()));
  EXPECT_FALSE(w.Logged(engine::LogType::Log, "Message logged to"));
  // Another day gives another name, which the folder does not block. A failed write leaves no
  // lasting state behind.
  w.wallClock().Advance(24 * 3600.0);
  EXPECT_TRUE(ErrorLogger::LogToTextFile("kept"));
}

TEST_F(ErrorLoggerTest, QuittingDetachesTheLoggerFromTheLog) {
  TestWorld w;
  RegisterDiagnostics(w.world());
  ErrorLogger::Initialize();
  w.world().Quit();
  EXPECT_FALSE(ErrorLogger::IsLogging());
  EXPECT_FALSE(ErrorLogger::IsShowingToasts());
  engine::Debug::LogError("after quit");
  // No error was logged before the quit, so any file found here could only come from the message
  // after it.
  EXPECT_FALSE(engine::File::Exists(ErrorLogger::LogFilePath()));
}

TEST_F(ErrorLoggerTest, ALoggerLeftByAnEndedWorldWritesNothingIntoTheNextOne) {
  TestWorld w;
  ErrorLogger::Initialize();
  // There is no Reset on purpose: the logger is still set up from the old world when the new one
  // starts.
  w.Restart();
  RegisterDiagnostics(w.world());
  engine::Debug::LogError("in the new world");
  EXPECT_FALSE(engine::File::Exists(ErrorLogger::LogFilePath()));
  ErrorLogger::Initialize();
  engine::Debug::LogError("once initialised again");
  // Only the second error is in the file. The one logged before the new Initialize was neither
  // written nor kept for later.
  EXPECT_EQ(CountOf(ReadFile(ErrorLogger::LogFilePath()), "Log type: Error."), 1u);
}

TEST_F(ErrorLoggerTest, InitialisingTwiceDoesNotWriteEveryErrorTwice) {
  TestWorld w;
  RegisterDiagnostics(w.world());
  ErrorLogger::Initialize();
  // The second call must replace the first attachment and not add to it, or each error would
  // arrive twice.
  ErrorLogger::Initialize();
  engine::Debug::LogError("once");
  EXPECT_EQ(CountOf(ReadFile(ErrorLogger::LogFilePath()), "Log type: Error."), 1u);
}

// Without a TestWorld: its log recorder is for the main thread only.
TEST_F(ErrorLoggerTest, ErrorsFromManyThreadsAreEachWrittenWholeAndToastedOnTheMainThread) {
  const fs::path root = fs::temp_directory_path() / ("pellimore-logger-" + std::to_string(::getpid()));
  fs::remove_all(root);
  engine::FakeRealClock realClock;
  engine::FakeWallClock wallClock(engine::DateTime(2026, 5, 6, 12, 0, 0));
  engine::WorldConfig config;
  config.dataPath = root / "data";
  config.cachePath = root / "cache";
  config.packagePath = root / "package";
  config.realClock = &realClock;
  config.wallClock = &wallClock;
  config.debugBuild = true;
  engine::Debug::SetConsoleEnabled(false);
  {
    engine::World world(config);
    int toasts = 0;
    world.resources().RegisterTemplate(ToastMessage::kTemplate, [&toasts](engine::Transform* parent) {
      ++toasts;
      return BuildToastMessageCanvas(parent);
    });
    ErrorLogger::Initialize();

    constexpr int kThreads = 4;
    constexpr int kEach = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < kEach; ++i)
          engine::Debug::LogError("worker " + std::to_string(t) + " error " + std::to_string(i) + " done");
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(toasts, 0);  // nothing is built off the main thread
    world.RunFrame();
    EXPECT_EQ(toasts, kThreads * kEach);

    const std::string text = ReadFile(config.dataPath / "log_20260506.txt");
    EXPECT_EQ(CountOf(text, "Z: worker "), static_cast<size_t>(kThreads * kEach));
    for (int t = 0; t < kThreads; ++t)
      for (int i = 0; i < kEach; ++i) {
        const std::string line = "2026-05-06 12:00:00Z: worker " + std::to_string(t) + " error " + std::to_string(i) +
                                 " done\nLog type: Error.\nStack trace:\n";
        EXPECT_EQ(CountOf(text, line), 1u) << line;
      }
  }
  engine::Debug::SetConsoleEnabled(true);
  fs::remove_all(root);
}

}  // namespace
