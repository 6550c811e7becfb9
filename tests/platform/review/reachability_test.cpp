#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "platform/reachability.h"
#include "tests/support/odd_files.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::NetworkReachability;

class LocalNetwork : public ::testing::Test {
 protected:
  LocalNetwork() : m_folder(fs::temp_directory_path() / ("pellimore_network_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  ~LocalNetwork() override { fs::remove_all(m_folder); }

  TestWorld::Options Options() const {
    TestWorld::Options options;
    options.localServices = true;
    options.servicesPath = m_folder;
    return options;
  }
  // A failed ASSERT_TRUE leaves this helper alone; the test is marked as failed but carries on.
  void Write(const std::string& text) { ASSERT_TRUE(engine::File::WriteAllText(m_folder / "network.json", text)); }
  // The value is pasted in unescaped, so it must not hold quotes or backslashes. Json("none")
  // gives {"reachability": "none"}.
  static std::string Json(const std::string& value) { return R"({"reachability": ")" + value + R"("})"; }
  static int Errors(const TestWorld& w) {
    int n = 0;
    for (const TestWorld::LogEntry& entry : w.logs()) n += entry.type == engine::LogType::Error;
    return n;
  }

  fs::path m_folder;
};

TEST_F(LocalNetwork, ReadsEachValue) {
  struct Case {
    const char* text;
    NetworkReachability expected;
  };
  // The last row repeats the first in capitals, so case must not matter.
  const Case cases[] = {{"none", NetworkReachability::NotReachable},
                        {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
                        {"wifi", NetworkReachability::ReachableViaLocalAreaNetwork},
                        {"NONE", NetworkReachability::NotReachable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write(Json(c.text));
    TestWorld w(Options());
    EXPECT_EQ(Reachability::Poll(), c.expected);
    EXPECT_EQ(engine::Application::internetReachability(), c.expected);
    EXPECT_EQ(Errors(w), 0);
  }
}

TEST_F(LocalNetwork, NoFileIsWifi) {
  TestWorld w(Options());
  EXPECT_EQ(Reachability::Poll(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Errors(w), 0);
}

TEST_F(LocalNetwork, SeesAnEditWithinASecondButNotBefore) {
  Write(Json("wifi"));
  TestWorld w(Options());
  EXPECT_EQ(Reachability::Poll(), NetworkReachability::ReachableViaLocalAreaNetwork);
  Write(Json("none"));
  // Half a second after the first poll the old answer still stands. The next 0.55 s bring the
  // total to 1.05 s, past the one second limit, and the edit shows.
  w.StepSeconds(0.5);
  EXPECT_EQ(Reachability::Poll(), NetworkReachability::ReachableViaLocalAreaNetwork);
  w.StepSeconds(0.55);
  EXPECT_EQ(Reachability::Poll(), NetworkReachability::NotReachable);
  EXPECT_EQ(engine::Application::internetReachability(), NetworkReachability::NotReachable);

  Write(Json("wifi"));
  w.StepSeconds(1.05);
  EXPECT_EQ(Reachability::Poll(), NetworkReachability::ReachableViaLocalAreaNetwork);
  fs::remove(m_folder / "network.json");
  Write(Json("none"));
  w.StepSeconds(1.05);
  fs::remove(m_folder / "network.json");
  w.StepSeconds(1.05);
  EXPECT_EQ(Reachability::Poll(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(LocalNetwork, ABadFileLogsOneErrorAndCountsAsReachable) {
  // Each text fails in its own way: broken JSON, an unknown name, a number in place of text, and a
  // root that is not an object.
  for (const char* text : {"{ reachability: none", R"({"reachability": "moon"})", R"({"reachability": 0})", "[]"}) {
    SCOPED_TRACE(text);
    Write(text);
    TestWorld w(Options());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Reachability::Poll(), NetworkReachability::ReachableViaLocalAreaNetwork);
      // Steps of 1.05 s let later polls look at the file again, which is what could repeat the
      // report.
      w.StepSeconds(1.05);
    }
    // One report naming the file, however often it is looked at: a member of the wrong type is
    // the settings reader's warning, anything else an error.
    int reports = 0;
    for (const TestWorld::LogEntry& entry : w.logs())
      reports += (entry.type == engine::LogType::Error || entry.type == engine::LogType::Warning) &&
                 entry.message.find("network.json") != std::string::npos;
    EXPECT_EQ(reports, 1);
  }
}

TEST_F(LocalNetwork, SomethingElseInTheFilesPlaceIsReportedOnceAndCountsAsReachable) {
  for (InTheWay what : {InTheWay::Folder, InTheWay::Fifo, InTheWay::Unreadable}) {
    SCOPED_TRACE(Name(what));
    Place(what, m_folder / "network.json");
    TestWorld w(Options());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Reachability::Poll(), NetworkReachability::ReachableViaLocalAreaNetwork);
      w.StepSeconds(1.05);
    }
    EXPECT_EQ(Errors(w), 1);
    fs::remove_all(m_folder / "network.json");
    Write(Json("none"));
    w.StepSeconds(1.05);
    EXPECT_EQ(Reachability::Poll(), NetworkReachability::NotReachable) << "a file put in its place is read";
    fs::remove(m_folder / "network.json");
  }
}

TEST_F(LocalNetwork, AMendedFileIsReadAgain) {
  Write("{ broken");
  TestWorld w(Options());
  EXPECT_EQ(Reachability::Poll(), NetworkReachability::ReachableViaLocalAreaNetwork);
  Write(Json("none"));
  w.StepSeconds(1.05);
  EXPECT_EQ(Reachability::Poll(), NetworkReachability::NotReachable);
  // The single error belongs to the broken text; reading the mended file adds none.
  EXPECT_EQ(Errors(w), 1);
}

TEST(FakeNetwork, AnswersWhatTheTestSet) {
  TestWorld w;
  FakeReachability* fake = Reachability::Fake();
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(Reachability::Poll(), NetworkReachability::ReachableViaLocalAreaNetwork);
  // Set shows in the next Poll without a step, unlike an edited file.
  fake->Set(NetworkReachability::NotReachable);
  EXPECT_EQ(Reachability::Poll(), NetworkReachability::NotReachable);
  EXPECT_EQ(engine::Application::internetReachability(), NetworkReachability::NotReachable);
}

TEST(ReachabilityText, ParsesOnlyTheThreeNames) {
  // Starts at a value other than the expected one, so the check below proves that Parse wrote to
  // it.
  NetworkReachability value = NetworkReachability::NotReachable;
  EXPECT_TRUE(Reachability::Parse("Wifi", value));
  EXPECT_EQ(value, NetworkReachability::ReachableViaLocalAreaNetwork);
  for (const char* bad : {"", "wi-fi", " wifi", "lan", "offline"}) EXPECT_FALSE(Reachability::Parse(bad, value)) << bad;
}

}  // namespace
