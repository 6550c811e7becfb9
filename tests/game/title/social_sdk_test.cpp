#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "engine/core/debug.h"
#include "platform/social_sdk.h"
#include "tests/support/test_world.h"

namespace {

class SocialSettingsFolder {
 public:
  explicit SocialSettingsFolder(const std::string& settings) {
    std::random_device device;
    m_path = std::filesystem::temp_directory_path() / ("pellimore-social-" + std::to_string(device()));
    std::filesystem::create_directories(m_path);
    std::ofstream(m_path / "social.json", std::ios::binary) << settings;
  }
  ~SocialSettingsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

std::string ReadRecord(const TestWorld& w) {
  std::ifstream in(w.dataPath() / "services" / "social.jsonl", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TestWorld::Options LocalOver(const SocialSettingsFolder& folder) {
  TestWorld::Options options;
  options.localServices = true;
  options.servicesPath = folder.path();
  return options;
}

TEST(SocialSdk, TheLocalStandInCompletesOnTheMainThreadAndRecordsTheActivation) {
  SocialSettingsFolder folder(R"({"initSeconds": 0})");
  TestWorld w(LocalOver(folder));
  auto* sdk = dynamic_cast<LocalSocialSdk*>(&SocialSdk::Current());
  ASSERT_NE(sdk, nullptr);
  EXPECT_EQ(SocialSdk::Fake(), nullptr);

  sdk->ActivateApp();
  EXPECT_TRUE(w.Logged(engine::LogType::Warning, "before the SDK is initialised"));
  int completions = 0;
  sdk->Init([&] { ++completions; });
  ASSERT_TRUE(sdk->WaitIdle(5.0));
  EXPECT_EQ(completions, 0) << "the completion waits for the main thread";
  w.Step();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(sdk->IsInitialized());
  sdk->ActivateApp();

  const std::string record = ReadRecord(w);
  EXPECT_NE(record.find("\"init\""), std::string::npos);
  EXPECT_NE(record.find("\"initialized\""), std::string::npos);
  EXPECT_EQ(record.find("\"activateApp\""), record.rfind("\"activateApp\"")) << "one activation, the late one";
  EXPECT_NE(record.find("\"activateApp\""), std::string::npos);
}

TEST(SocialSdk, AnUnreadableSettingsFileLeavesTheSdkDown) {
  engine::Debug::SetConsoleEnabled(false);
  SocialSettingsFolder folder("{not json");
  TestWorld w(LocalOver(folder));
  int completions = 0;
  SocialSdk::Current().Init([&] { ++completions; });
  w.Step(3);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(SocialSdk::Current().IsInitialized());
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "social.json"));
  engine::Debug::SetConsoleEnabled(true);
}

TEST(SocialSdk, TheFakeCompletesWhenTheTestSaysAndCountsOnlyActivationsAfterInit) {
  TestWorld w;
  FakeSocialSdk* fake = SocialSdk::Fake();
  ASSERT_NE(fake, nullptr);
  int completions = 0;
  fake->Init([&] { ++completions; });
  fake->ActivateApp();
  EXPECT_EQ(fake->activateCount, 0);
  EXPECT_EQ(fake->pendingInits(), 1);
  ASSERT_TRUE(fake->CompleteInit());
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(fake->CompleteInit()) << "nothing waits any more";
  fake->Init([&] { ++completions; });
  EXPECT_EQ(completions, 2) << "an SDK already up completes at once";
  fake->ActivateApp();
  EXPECT_EQ(fake->activateCount, 1);
  EXPECT_EQ(fake->initCount, 2);
}

}  // namespace
