#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/host/command_line.h"
#include "engine/host/host.h"
#include "engine/host/screenshot.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

HostOptions Parse(std::vector<const char*> args) {
  // The parser expects the program name in the first slot, as in main, so it is added to this
  // local copy of the arguments.
  args.insert(args.begin(), "pellimore");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, ReadsEveryOption) {
  // Values are given both as a separate argument and after an equals sign, so both forms are
  // covered.
  HostOptions o = Parse({"--headless", "--frames", "30", "--seconds=2.5", "--step", "0.02", "--data-dir", "/tmp/d",
                         "--package=/tmp/p", "--services", "/tmp/s", "--url", "pellimore://DressRoom?item=5",
                         "--window", "540x960", "--real-time", "--screenshot", "/tmp/shot.png"});
  EXPECT_TRUE(o.errors.empty());
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.realTime);
  EXPECT_EQ(o.frames, 30);
  EXPECT_DOUBLE_EQ(o.seconds, 2.5);
  EXPECT_DOUBLE_EQ(o.step, 0.02);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.packageDir, "/tmp/p");
  EXPECT_EQ(o.servicesDir, "/tmp/s");
  EXPECT_EQ(o.url, "pellimore://DressRoom?item=5");
  EXPECT_EQ(o.windowWidth, 540);
  EXPECT_EQ(o.windowHeight, 960);
  EXPECT_EQ(o.screenshot, "/tmp/shot.png");
}

TEST(CommandLine, RefusesWhatItCannotTakeAsGiven) {
  struct Case {
    std::vector<const char*> args;
    const char* error;  // empty: accepted
  };
  const std::vector<Case> cases{
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "whole number"},
      {{"--frames", "-3"}, "whole number"},
      {{"--frames", "+3"}, "whole number"},
      {{"--frames", "3.0"}, "whole number"},
      {{"--frames", "99999999999"}, "whole number"},
      {{"--frames", "0"}, ""},
      {{"--seconds", "1s"}, "decimal number of seconds"},
      {{"--seconds", "nan"}, "decimal number of seconds"},
      {{"--seconds", "inf"}, "decimal number of seconds"},
      {{"--seconds", "0x10"}, "decimal number of seconds"},
      {{"--seconds", " 5"}, "decimal number of seconds"},
      {{"--seconds", "-1"}, "decimal number of seconds"},
      {{"--seconds", "1e999"}, "decimal number of seconds"},
      {{"--seconds", "2.5e1"}, ""},
      {{"--step", "0"}, "above 0 and at most 1"},
      {{"--step", "nan"}, "above 0 and at most 1"},
      {{"--step", "-nan"}, "above 0 and at most 1"},
      {{"--step", "0x1p-4"}, "above 0 and at most 1"},
      {{"--step", "1.5"}, "above 0 and at most 1"},
      {{"--step", "1"}, ""},
      {{"--step", "1e-3"}, ""},
      {{"--local-time", "2026-02-30T10:00:00"}, "YYYY-MM-DDTHH:MM:SS"},
      {{"--local-time", "2026-03-14"}, "YYYY-MM-DDTHH:MM:SS"},
      {{"--local-time", "2026-03-14T25:00:00"}, "YYYY-MM-DDTHH:MM:SS"},
      {{"--local-time", "2026-03-14T10:00:00"}, ""},
      {{"--local-time", "2026-03-14 10:00:00"}, ""},
      {{"--data-dir="}, "--data-dir needs a folder"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--data-dir", "--headless"}, "--data-dir needs a value"},
      {{"--package="}, "--package needs a folder"},
      {{"--services="}, "--services needs a folder"},
      {{"--window", "big"}, "WIDTHxHEIGHT"},
      {{"--window", "0x10"}, "WIDTHxHEIGHT"},
      {{"--window", "100000x100"}, "WIDTHxHEIGHT"},
      {{"--window", "+5x10"}, "WIDTHxHEIGHT"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--fly"}, "unknown option '--fly'"},
      {{"stray"}, "unknown option 'stray'"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--screenshot="}, "needs a file path"},
      {{"--url="}, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* arg : c.args) shown += std::string(arg) + " ";
    SCOPED_TRACE(shown);
    HostOptions o = Parse(c.args);
    if (c.error[0] == '\0') {
      EXPECT_TRUE(o.errors.empty()) << o.errors.front();
      continue;
    }
    ASSERT_EQ(o.errors.size(), 1u);
    EXPECT_NE(o.errors[0].find(c.error), std::string::npos) << o.errors[0];
  }
  const HostOptions timed = Parse({"--local-time=2026-03-14T10:05:30"});
  ASSERT_TRUE(timed.localTime.has_value());
  EXPECT_EQ(*timed.localTime, DateTime(2026, 3, 14, 10, 5, 30));
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_NE(HelpText("pellimore").find("--headless"), std::string::npos);
  EXPECT_NE(HelpText("pellimore").find("--screenshot PNG"), std::string::npos);
  EXPECT_NE(HelpText("pellimore").find("--local-time"), std::string::npos);
}

TEST(CommandLine, FoldersMustBeFoldersAndTheDataFolderMayBeNew) {
  TempFolder scratch;
  const std::filesystem::path root = scratch.path();
  const std::string folder = root.string();
  const std::string file = (root / "plain").string();
  std::ofstream(file) << "x";
  const std::string missing = (root / "missing").string();
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  };
  const std::vector<Case> cases{
      {{"--package", folder, "--services", folder, "--data-dir", folder}, ""},
      {{"--data-dir", missing}, ""},
      {{"--data-dir", file}, "--data-dir needs a folder; '" },
      {{"--package", missing}, "is not there"},
      {{"--package", file}, "is not a folder"},
      {{"--services", missing}, "is not there"},
      {{"--screenshot", folder}, "is a folder"},
      {{"--screenshot", (root / "shot.png").string()}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<const char*> args;
    for (const std::string& arg : c.args) args.push_back(arg.c_str());
    HostOptions o = Parse(args);
    ASSERT_TRUE(o.errors.empty());
    CheckPaths(o);
    if (c.error[0] == '\0') {
      EXPECT_TRUE(o.errors.empty()) << o.errors.front();
      continue;
    }
    ASSERT_EQ(o.errors.size(), 1u);
    EXPECT_NE(o.errors[0].find(c.error), std::string::npos) << o.errors[0];
  }
}

TEST(HeadlessHost, RunsTheRequestedFramesOrSecondsAndQuits) {
  class Quitter : public Behaviour {
   public:
    int frames = 0;
    void Update() override {
      // Quits during the fifth update, well before the limit of 100 frames, so the run must end
      // because of the game.
      if (++frames == 5) Application::Quit();
    }
  };
  {
    TestWorld tw;
    HostOptions options;
    options.frames = 12;
    RunSummary summary = HeadlessHost(options, &tw.realClock()).Run(tw.world());
    EXPECT_EQ(summary.frames, 12);
    EXPECT_NEAR(summary.gameSeconds, 12 / 60.0, 1e-9);
  }
  {
    TestWorld tw;
    HostOptions options;
    // With no frame count given, one second at the default step of 1/60 s comes to 60 frames.
    options.seconds = 1.0;
    RunSummary summary = HeadlessHost(options, &tw.realClock()).Run(tw.world());
    EXPECT_EQ(summary.frames, 60);
  }
  {
    TestWorld tw;
    tw.world().RegisterScene("S", [](Scene) { GameObject::Create("q")->AddComponent<Quitter>(); });
    SceneManager::LoadScene("S");
    HostOptions options;
    options.frames = 100;
    RunSummary summary = HeadlessHost(options, &tw.realClock()).Run(tw.world());
    EXPECT_TRUE(summary.quitByGame);
    EXPECT_EQ(summary.frames, 5) << "it updates from the frame its scene loads";
  }
}

TEST(HeadlessHost, WritesTheScreenAfterTheLastFrame) {
  struct Case {
    TestWorld::Rendering rendering;
    const char* what;
  };
  // The second case has no render system in the world, so the host has to supply one for the run
  // and take it away again.
  for (const Case& c : std::vector<Case>{{TestWorld::Rendering::Software, "the test world's render system"},
                                         {TestWorld::Rendering::None, "a render system of the host's own"}}) {
    TestWorld::Options worldOptions;
    worldOptions.rendering = c.rendering;
    worldOptions.screenWidth = 54;
    worldOptions.screenHeight = 96;
    TestWorld tw(worldOptions);
    auto* camera = GameObject::Create("cam")->AddComponent<Camera>();
    // Nothing else is drawn, so the tested pixel shows this colour. Green 0.5 becomes 0.5 * 255 =
    // 127.5, rounded to 128.
    camera->backgroundColor = Color(0, 0.5f, 1, 1);
    HostOptions options;
    options.frames = 3;
    // The test does not create the shots folder, so saving has to make it.
    options.screenshot = (tw.dataPath() / "shots" / "last.png").string();
    HeadlessHost(options, &tw.realClock()).Run(tw.world());
    auto shot = LoadTextureFile(options.screenshot);
    ASSERT_NE(shot, nullptr) << c.what;
    EXPECT_EQ(shot->width(), 54);
    EXPECT_EQ(shot->height(), 96);
    EXPECT_EQ(shot->GetPixel32(10, 10), (Color32{0, 128, 255, 255})) << c.what;
    EXPECT_TRUE(tw.Logged(LogType::Log, "Screenshot saved to " + options.screenshot)) << c.what;
    if (c.rendering == TestWorld::Rendering::None) {
      EXPECT_EQ(RenderSystem::Current(), nullptr) << "removed after the run";
    }
  }
}

TEST(Screenshot, NamesFilesByTimeWithoutOverwriting) {
  TestWorld tw;
  // A fixed time gives both calls the same base name, which forces the clash.
  const DateTime now(2026, 3, 14, 9, 5, 7);
  auto first = NextScreenshotPath(tw.dataPath(), now);
  EXPECT_EQ(first, tw.dataPath() / "Screenshots" / "screenshot-20260314-090507.png");
  // The file has to exist before the next path is requested, since an existing file is what brings
  // in the "-2" ending.
  ASSERT_TRUE(WriteScreenshot(*tw.renderSystem(), first));
  auto second = NextScreenshotPath(tw.dataPath(), now);
  EXPECT_EQ(second.filename(), "screenshot-20260314-090507-2.png");
  // Files cannot be created under /proc on Linux, so the write fails; it must return false and log
  // the path.
  EXPECT_FALSE(WriteScreenshot(*tw.renderSystem(), "/proc/no/such/place.png"));
  EXPECT_TRUE(tw.Logged(LogType::Error, "/proc/no/such/place.png"));
}

}  // namespace
