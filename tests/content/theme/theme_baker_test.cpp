#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "app/theme/theme_manager.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "tests/support/test_world.h"
#include "tests/tools/baker_fixture.h"
#include "tools/theme_baker.h"

namespace {

using baker_test::LogCapture;
using baker_test::ReadBytes;
using baker_test::TempFolder;
using baker_test::WriteText;
namespace fs = std::filesystem;

const char* const kDot = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><circle cx="12" cy="12" r="10" fill="#FF8DB3"/></svg>)";
const char* const kBar = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" rx="10" fill="#AE9DF2"/></svg>)";

// content/themes with one good theme, one broken asset and one bad drawing.
void WriteFixture(const fs::path& content) {
  const fs::path themes = content / "themes";
  WriteText(themes / "alpha.json", R"({"name": "alpha", "spriteAtlasPaths": ["Icons", "Missing"], "comment": "dropped",
                                      "SpritePaths": [{"spriteName": "logo", "path": "UI/logo"}, {"spriteName": 5}]})");
  WriteText(themes / "broken.json", "{ not json");
  WriteText(themes / "atlases/alpha/Icons/dot.svg", kDot);
  WriteText(themes / "atlases/alpha/Icons/bar.svg", kBar);
  WriteText(themes / "atlases/alpha/Icons/bar.sprite.json", R"({"border": [8, 6, 8, 6], "junk": 1})");
  WriteText(themes / "atlases/alpha/Icons/bad.svg", "<svg this is not");
}

struct Bake {
  bool ok = false;
  std::vector<std::string> files;
};

Bake BakeInto(const fs::path& content, const fs::path& package) {
  Bake bake;
  bake.ok = baker::BakeThemes(content, package, bake.files);
  std::sort(bake.files.begin(), bake.files.end());
  return bake;
}

TEST(ThemeBaker, BakesThemeAssetsAndTheirAtlasesFromAFixture) {
  TempFolder content, package;
  WriteFixture(content.path());
  LogCapture log;
  Bake bake = BakeInto(content.path(), package.path());
  ASSERT_TRUE(bake.ok);
  EXPECT_EQ(bake.files, (std::vector<std::string>{"ThemedSpriteAtlases/alpha/Icons.atlas.json",
                                                  "ThemedSpriteAtlases/alpha/Icons.png", "Themes/alpha.json"}));

  auto theme = nlohmann::ordered_json::parse(ReadBytes(package.path() / "Themes/alpha.json"));
  EXPECT_EQ(theme.dump(), R"({"name":"alpha","spriteAtlasPaths":["Icons","Missing"],"SpritePaths":[{"spriteName":"logo","path":"UI/logo"}]})");

  auto index = nlohmann::json::parse(ReadBytes(package.path() / "ThemedSpriteAtlases/alpha/Icons.atlas.json"));
  ASSERT_EQ(index["sprites"].size(), 2u);
  for (const auto& sprite : index["sprites"]) {
    if (sprite["name"] == "bar") {
      EXPECT_EQ(sprite["border"], nlohmann::json({8, 6, 8, 6}));
      EXPECT_FALSE(sprite.contains("junk")) << "only sprite settings reach the index";
    } else {
      EXPECT_EQ(sprite["name"], "dot");
      EXPECT_FALSE(sprite.contains("border"));
    }
  }
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "broken.json: not a JSON object"));
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "bad.svg"));
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "the atlas Missing has no folder atlases/alpha/Missing"));
  EXPECT_TRUE(log.Has(engine::LogType::Warning, "needs a text \"spriteName\" and \"path\""));
  EXPECT_TRUE(log.Of(engine::LogType::Error).empty());
}

TEST(ThemeBaker, ASpriteThatDrawsWordsFailsTheBakeAndIsLeftOut) {
  TempFolder content, package;
  WriteFixture(content.path());
  WriteText(content.path() / "themes/atlases/alpha/Icons/sign.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="20"><text y="16">Start</text></svg>)");
  LogCapture log;
  Bake bake = BakeInto(content.path(), package.path());
  EXPECT_FALSE(bake.ok);
  EXPECT_TRUE(log.Has(engine::LogType::Error, "sign.svg: draws words"));
  auto index = nlohmann::json::parse(ReadBytes(package.path() / "ThemedSpriteAtlases/alpha/Icons.atlas.json"));
  for (const auto& sprite : index["sprites"]) EXPECT_NE(sprite["name"], "sign");
}

TEST(ThemeBaker, TheGameLoadsWhatItBakes) {
  TempFolder content;
  WriteFixture(content.path());
  TestWorld::Options options;
  TestWorld tw(options);
  {
    LogCapture quiet;
    ASSERT_TRUE(BakeInto(content.path(), tw.packagePath()).ok);
  }
  RegisterThemes(tw.world());
  engine::Debug::SetConsoleEnabled(false);
  auto theme = ThemeManager::Instance()->GetTheme("alpha");
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->spriteAtlasPaths, (std::vector<std::string>{"Icons", "Missing"}));
  auto bar = theme->GetImage("bar");
  engine::Debug::SetConsoleEnabled(true);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->rect().width, 40.f);
  EXPECT_EQ(bar->border.left, 8.f);
  EXPECT_EQ(bar->border.bottom, 6.f);
  EXPECT_NE(theme->GetImage("dot"), nullptr);
}

TEST(ThemeBaker, RebuildsItsFoldersFromScratchAndIsDeterministic) {
  TempFolder content, first, second;
  WriteFixture(content.path());
  WriteText(first.path() / "Themes/old.json", "{}");
  WriteText(first.path() / "ThemedSpriteAtlases/gone/Setting.png", "stale");
  WriteText(first.path() / "UI/keep.png", "not ours");
  LogCapture quiet;
  ASSERT_TRUE(BakeInto(content.path(), first.path()).ok);
  ASSERT_TRUE(BakeInto(content.path(), second.path()).ok);
  EXPECT_FALSE(fs::exists(first.path() / "Themes/old.json"));
  EXPECT_FALSE(fs::exists(first.path() / "ThemedSpriteAtlases/gone"));
  EXPECT_TRUE(fs::exists(first.path() / "UI/keep.png")) << "other folders of the package are left alone";
  for (const char* file : {"Themes/alpha.json", "ThemedSpriteAtlases/alpha/Icons.atlas.json", "ThemedSpriteAtlases/alpha/Icons.png"}) {
    EXPECT_EQ(ReadBytes(first.path() / file), ReadBytes(second.path() / file)) << file;
  }
}

TEST(ThemeBaker, WithoutThemeSourcesThereIsNothingToBake) {
  TempFolder content, package;
  WriteText(package.path() / "Themes/old.json", "{}");
  Bake bake = BakeInto(content.path(), package.path());
  EXPECT_TRUE(bake.ok);
  EXPECT_TRUE(bake.files.empty());
  EXPECT_FALSE(fs::exists(package.path() / "Themes"));
}

TEST(ThemeBaker, TheGamesThemesBakeCleanly) {
  TempFolder package;
  LogCapture log;
  Bake bake = BakeInto(baker_test::RealContent(), package.path());
  ASSERT_TRUE(bake.ok);
  for (const char* theme : {"default", "halloween", "christmas"}) {
    SCOPED_TRACE(theme);
    EXPECT_TRUE(fs::exists(package.path() / "Themes" / (std::string(theme) + ".json")));
    EXPECT_TRUE(fs::exists(package.path() / "ThemedSpriteAtlases" / theme / "Setting.atlas.json"));
  }
  EXPECT_TRUE(log.Of(engine::LogType::Warning).empty()) << log.Of(engine::LogType::Warning).front();
  EXPECT_TRUE(log.Of(engine::LogType::Error).empty());
}

}  // namespace
