#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/host/command_line.h"
#include "engine/host/host.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

HostOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "pellimore");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, ReadsEveryOption) {
  HostOptions o = Parse({"--headless", "--frames", "30", "--seconds=2.5", "--step", "0.02", "--data-dir", "/tmp/d",
                         "--package=/tmp/p", "--services", "/tmp/s", "--url", "pellimore://DressRoom?item=5",
                         "--window", "540x960", "--real-time"});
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
}

TEST(CommandLine, ReportsBadInput) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  std::vector<Case> cases{
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "whole number"},
      {{"--frames", "-3"}, "whole number"},
      {{"--seconds", "1s"}, "number of seconds"},
      {{"--step", "0"}, "between 0 and 1"},
      {{"--window", "big"}, "WIDTHxHEIGHT"},
      {{"--fly"}, "unknown option '--fly'"},
  };
  for (const auto& c : cases) {
    HostOptions o = Parse(c.args);
    ASSERT_EQ(o.errors.size(), 1u) << c.args[0];
    EXPECT_NE(o.errors[0].find(c.error), std::string::npos) << o.errors[0];
  }
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_NE(HelpText("pellimore").find("--headless"), std::string::npos);
}

TEST(HeadlessHost, RunsTheRequestedFramesOrSecondsAndQuits) {
  class Quitter : public Behaviour {
   public:
    int frames = 0;
    void Update() override {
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

}  // namespace
