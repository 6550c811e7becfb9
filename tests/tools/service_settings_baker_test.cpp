/*
 * Checks that JSON objects under the content's services folder are copied unchanged to the
 * package's Services folder. Two bakes share one package, so the second starts from what the first
 * left there.
 */
#include "tools/service_settings_baker.h"

#include <gtest/gtest.h>

#include "tests/tools/baker_fixture.h"

namespace baker_test {

TEST(ServiceSettingsBakerTest, CopiesEachSettingsObjectAndFailsOnOneThatIsNot) {
  TempFolder content;
  TempFolder package;
  WriteText(content.path() / "services" / "analytics.json", R"({"dependencyStatus": 0})");
  WriteText(content.path() / "services" / "notes.txt", "not a setting");
  WriteText(package.path() / "Services" / "stale.json", "{}");

  std::vector<std::string> files;
  EXPECT_TRUE(baker::BakeServiceSettings(content.path(), package.path(), files));
  EXPECT_EQ(files, std::vector<std::string>{"Services/analytics.json"});
  EXPECT_EQ(ReadBytes(package.path() / "Services" / "analytics.json"), R"({"dependencyStatus": 0})");
  EXPECT_FALSE(fs::exists(package.path() / "Services" / "stale.json")) << "a removed setting leaves the package";

  // Valid JSON, but an array at the top level, so being parseable is not enough.
  WriteText(content.path() / "services" / "broken.json", "[1]");
  LogCapture log;
  files.clear();
  EXPECT_FALSE(baker::BakeServiceSettings(content.path(), package.path(), files));
  // One bad file fails the bake, yet the good setting is still in the package.
  EXPECT_TRUE(fs::exists(package.path() / "Services" / "analytics.json"));
  EXPECT_FALSE(fs::exists(package.path() / "Services" / "broken.json"));
  EXPECT_TRUE(log.Has(engine::LogType::Error, "broken.json"));
}

}  // namespace baker_test
