/*
 * Tests how themes are loaded, chosen, saved and searched for pictures, mostly over the small
 * package that the fixture writes. ThemeWorld writes that package and registers the themes, but
 * the manager is made only when first asked for, so a test can still store a preference before
 * that. Results are checked through the current theme, the widths of the sprites found and the
 * messages logged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/theme/theme_asset_collection.h"
#include "app/theme/theme_manager.h"
#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/render/sprite.h"
#include "tests/app/theme/theme_fixture.h"
#include "tests/support/test_world.h"

namespace {

// A world over the fixture package with the manager's template registered.
class ThemeWorld {
 public:
  ThemeWorld() {
    theme_fixture::Write(tw.packagePath());
    RegisterThemes(tw.world());
  }
  // The first call makes the manager, which then reads the saved theme. Anything that should
  // affect its creation has to be done before this call.
  ThemeManager* Manager() { return ThemeManager::Instance(); }
  // Logged tells only whether a message is there; this counts the entries of one type that contain
  // the text, to show that something was logged exactly once.
  int Count(engine::LogType type, const std::string& part) const {
    int count = 0;
    for (const auto& entry : tw.logs()) count += entry.type == type && entry.message.find(part) != std::string::npos;
    return count;
  }
  TestWorld tw;
};

// Turns a sprite into the number the fixture gave its picture; -1 stands for no sprite, a width no
// picture can have.
int Side(const std::shared_ptr<engine::Sprite>& sprite) { return sprite ? static_cast<int>(sprite->rect().width) : -1; }

TEST(ThemeImageLookup, AtlasesInOrderThenTheNameToPathMapThenNone) {
  ThemeWorld w;
  auto halloween = w.Manager()->GetTheme("halloween");
  ASSERT_NE(halloween, nullptr);
  struct Case {
    const char* name;
    int side;
    const char* why;
  };
  const Case cases[] = {
      {"icon", 20, "the first atlas that has the name wins"},
      {"panel", 12, "an atlas picture beats the name-to-path map"},
      {"logo", 30, "the map's first entry of a repeated name"},
      {"only_path", 40, "a name only the map knows"},
      {"nothing", -1, "a name found nowhere"},
  };
  // Halloween has two candidates for three of these names: icon is 20 in Extra and 14 in Setting,
  // panel is 12 in Setting and 40 through the map, logo is 30 and then 33 in the map.
  for (const Case& c : cases) EXPECT_EQ(Side(halloween->GetImage(c.name)), c.side) << c.name << ": " << c.why;
  // The default theme does have an icon, of width 11, but a lookup stays within its own theme.
  EXPECT_EQ(Side(w.Manager()->GetTheme("christmas")->GetImage("icon")), -1) << "no theme borrows another's pictures";
  EXPECT_EQ(Side(w.Manager()->DefaultTheme()->GetImage("logo")), 31);
}

TEST(ThemeImageLookup, ARepeatedSpriteNameWarnsOnceWhenTheMapIsBuilt) {
  ThemeWorld w;
  auto halloween = w.Manager()->GetTheme("halloween");
  const auto& map = halloween->SpriteFilenameToPath();
  // Five entries with "logo" twice leave four keys.
  EXPECT_EQ(map.size(), 4u);
  EXPECT_EQ(map.at("logo"), "Pictures/logo_halloween");
  // Two more lookups that need the map; a map rebuilt for each would raise the count of warnings
  // above 1.
  halloween->GetImage("logo");
  halloween->GetImage("only_path");
  EXPECT_EQ(w.Count(engine::LogType::Warning, "There are files with duplicate names at Pictures/logo_other, "
                                              "this will cause wrong sprite to be loaded."),
            1);
}

TEST(ThemeImageLookup, AThemeWithNoPicturesAnswersNoneForEveryName) {
  ThemeAssetCollection theme("bare");
  theme.spriteAtlasPaths = {};
  TestWorld tw;
  RegisterThemes(tw.world());
  EXPECT_EQ(theme.GetImage("logo"), nullptr);
  EXPECT_TRUE(theme.SpriteFilenameToPath().empty());
}

// An empty id means the default and is no error. An id that isn't a theme's exact name, differing
// only in case or written as a path, logs an error and leaves the default current, not the theme
// set before. Both path-like ids would lead to an existing theme file if simply joined to the
// Themes folder, so the id itself has to be checked.
TEST(ThemeManagerSetTheme, IdsAndTheThemeTheyLeaveCurrent) {
  struct Case {
    const char* before;
    const char* id;
    const char* current;
    bool error;
  };
  const Case cases[] = {
      {"halloween", "", "default", false},
      {"default", "halloween", "halloween", false},
      {"default", "christmas", "christmas", false},
      {"halloween", "default", "default", false},
      {"halloween", "spooky", "default", true},
      {"christmas", "Halloween", "default", true},
      {"default", "halloween/../christmas", "default", true},
      {"default", "../Themes/halloween", "default", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("SetTheme(\"") + c.id + "\") after " + c.before);
    ThemeWorld w;
    // Only keeps the expected errors out of the test output; the world still records them for the
    // checks below.
    engine::Debug::SetConsoleEnabled(false);
    w.Manager()->SetTheme(c.before, false);
    // Drops whatever the manager's creation and the first SetTheme logged, so the error check sees
    // the second call alone.
    w.tw.ClearLogs();
    w.Manager()->SetTheme(c.id, false);
    engine::Debug::SetConsoleEnabled(true);
    ASSERT_NE(w.Manager()->CurrentTheme(), nullptr);
    EXPECT_EQ(w.Manager()->CurrentTheme()->name(), c.current);
    EXPECT_EQ(w.tw.Logged(engine::LogType::Error, std::string("No theme exists at path Themes/") + c.id), c.error);
  }
}

TEST(ThemeManagerSetTheme, WithoutAnyThemeInThePackageTheDefaultIsAnEmptyTheme) {
  // A plain TestWorld without the fixture, so not even the default theme has a file.
  TestWorld tw;
  RegisterThemes(tw.world());
  engine::Debug::SetConsoleEnabled(false);
  ThemeManager* manager = ThemeManager::Instance();
  manager->SetTheme("christmas", false);
  engine::Debug::SetConsoleEnabled(true);
  // Callers can use the current theme without a null check even here; it just has no pictures.
  ASSERT_NE(manager->CurrentTheme(), nullptr);
  EXPECT_EQ(manager->CurrentTheme()->name(), "default");
  EXPECT_EQ(manager->CurrentTheme()->GetImage("panel"), nullptr);
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "No theme exists at path Themes/default"));
}

TEST(ThemeManagerSetTheme, AnAssetCanBeSetDirectlyAndNullMeansTheDefault) {
  ThemeWorld w;
  // This theme has no file and isn't among the manager's ids; the asset is taken as it is, without
  // a lookup.
  auto made = std::make_shared<ThemeAssetCollection>("made_here");
  w.Manager()->SetTheme(made);
  EXPECT_EQ(w.Manager()->CurrentTheme(), made);
  // The empty pointer is given its type so that the call clearly picks the overload for an asset
  // and not the one for an id.
  w.Manager()->SetTheme(std::shared_ptr<ThemeAssetCollection>());
  EXPECT_EQ(w.Manager()->CurrentTheme(), w.Manager()->DefaultTheme());
}

TEST(ThemeManagerSetTheme, TheSettingsSceneNameFollowsTheTheme) {
  ThemeWorld w;
  const std::pair<const char*, const char*> cases[] = {
      {"default", "Setting_default"}, {"halloween", "Setting_halloween"}, {"christmas", "Setting_christmas"}};
  for (const auto& [theme, scene] : cases) {
    w.Manager()->SetTheme(theme, false);
    // The scene name is the given name, an underscore and the theme's name: "Setting" and
    // "halloween" make "Setting_halloween".
    EXPECT_EQ(w.Manager()->CurrentTheme()->GetSceneName("Setting"), scene);
  }
}

TEST(ThemeManagerCreation, TheTemplateNamesTheThreeThemesWithDefaultFirst) {
  ThemeWorld w;
  ThemeManager* manager = w.Manager();
  EXPECT_EQ(manager->themeAssetIds, (std::vector<std::string>{"default", "halloween", "christmas"}));
  EXPECT_EQ(manager->DefaultTheme()->name(), "default");
  EXPECT_EQ(manager->CurrentTheme(), manager->DefaultTheme());
  EXPECT_EQ(manager->DefaultTheme()->spriteAtlasPaths, (std::vector<std::string>{"Setting"}));
  EXPECT_EQ(ThemeManager::Instance(), manager) << "one manager for the whole game";
}

TEST(ThemeManagerCreation, ASavedThemeIsAppliedWhenTheManagerIsMade) {
  struct Case {
    const char* saved;
    const char* current;
  };
  const Case cases[] = {{"christmas", "christmas"}, {"halloween", "halloween"}, {"gone", "default"}, {"", "default"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    ThemeWorld w;
    // Must be stored before the first Manager() call, because the preference is applied while the
    // manager is being made. A saved name without a theme, such as "gone", falls back to the
    // default.
    engine::PlayerPrefs::SetString("Prismoor_CurrentTheme", c.saved);
    engine::Debug::SetConsoleEnabled(false);
    EXPECT_EQ(w.Manager()->CurrentTheme()->name(), c.current);
    engine::Debug::SetConsoleEnabled(true);
  }
}

TEST(ThemeManagerCreation, SavePreferenceKeepsTheThemeForTheNextLaunch) {
  ThemeWorld w;
  EXPECT_EQ(ThemeManager::LoadPrefCurrentThemeName(), "") << "nothing saved yet";
  w.Manager()->SetTheme("halloween", false);
  w.Manager()->SavePreference();
  w.tw.Restart();
  // The themes have to be registered again after the restart; the stored preference is what
  // survives it. The manager is also fetched anew below, as a pointer from before the restart is
  // no longer valid.
  RegisterThemes(w.tw.world());
  EXPECT_EQ(ThemeManager::LoadPrefCurrentThemeName(), "halloween");
  EXPECT_EQ(ThemeManager::Instance()->CurrentTheme()->name(), "halloween");
}

TEST(ThemeManagerLoadObject, LoadsOnceCachesMissesAndUnloads) {
  ThemeWorld w;
  ThemeManager* manager = w.Manager();
  // Removes messages from the manager's own creation, so the counts below cover only these loads.
  w.tw.ClearLogs();
  auto first = manager->LoadObject<engine::Sprite>("Pictures/only");
  auto again = manager->LoadObject<engine::Sprite>("Pictures/only");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_EQ(w.Count(engine::LogType::Log, "Loaded Pictures/only: found"), 1);
  EXPECT_EQ(manager->LoadObject<engine::Sprite>("Pictures/none"), nullptr);
  EXPECT_EQ(manager->LoadObject<engine::Sprite>("Pictures/none"), nullptr);
  EXPECT_EQ(w.Count(engine::LogType::Log, "Loaded Pictures/none: none"), 1) << "a miss is kept and not looked for again";
  // One entry for the sprite found and one for the miss.
  EXPECT_EQ(manager->CachedObjectCount(), 2u);
  manager->UnloadCachedObjects();
  EXPECT_EQ(manager->CachedObjectCount(), 0u);
  // After the unload the same path has to be loaded afresh, which the second "found" message
  // proves.
  EXPECT_NE(manager->LoadObject<engine::Sprite>("Pictures/only"), nullptr);
  EXPECT_EQ(w.Count(engine::LogType::Log, "Loaded Pictures/only: found"), 2);
}

TEST(ThemeAssetFormat, BadMembersAreLeftOutWithAWarning) {
  TestWorld tw;
  engine::Debug::SetConsoleEnabled(false);
  // Holds one good and one or more bad members per list: the number 3 and the empty string are
  // dropped from the atlas paths, and the entry for "a" is dropped because it has no path.
  auto theme = ThemeAssetCollection::FromJson(
      "odd", R"({"name":"other","spriteAtlasPaths":["Setting", 3, ""],"SpritePaths":[{"spriteName":"a"},{"spriteName":"b","path":"P/b"}]})",
      "odd.json");
  // A bad member costs only itself, but a text whose root is not an object, or that is not JSON,
  // gives no theme at all.
  auto notAnObject = ThemeAssetCollection::FromJson("odd", "[1, 2]", "list.json");
  auto notJson = ThemeAssetCollection::FromJson("odd", "{ nope", "broken.json");
  engine::Debug::SetConsoleEnabled(true);
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->name(), "odd") << "the file name names the theme";
  EXPECT_EQ(theme->spriteAtlasPaths, (std::vector<std::string>{"Setting"}));
  ASSERT_EQ(theme->SpritePaths.size(), 1u);
  EXPECT_EQ(theme->SpritePaths[0].spriteName, "b");
  EXPECT_TRUE(tw.Logged(engine::LogType::Warning, "odd.json: \"name\" differs"));
  EXPECT_EQ(notAnObject, nullptr);
  EXPECT_EQ(notJson, nullptr);
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "broken.json"));
}

}  // namespace
