/*
 * Checks that RegisterBackgroundEffects turns the recipes of a package into templates that load by
 * path, and that a bad recipe costs no more than itself. The first test runs on the baked package:
 * it takes the item names from the catalogue database, instantiates the template of each and
 * compares the drawn screen with one taken before any effect was there. The RecipeFile tests
 * instead write their own small package into a temporary folder and judge the result by the
 * returned paths and by the log. In both, registration comes before any template is loaded.
 */
#include "dolls/background_effects.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

namespace fs = std::filesystem;

namespace {

// The file names of the catalogue's effect items that show something.
std::vector<std::string> EffectItemNames() {
  // If the database can't be opened or the query can't be prepared, the list stays empty; the
  // caller's minimum size check turns that into a test failure.
  std::vector<std::string> names;
  sqlite3* db = nullptr;
  fs::path file = TestWorld::BakedPackage() / "database.db";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT filename FROM CosmeticItemData WHERE category_id = 52 ORDER BY id", -1, &statement,
                           nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // An empty name or one that starts with '0' is taken as an item without a picture, so no
        // template is asked for.
        if (!name.empty() && name[0] != '0') names.push_back(name);
      }
    }
    // Finalizing a null statement does nothing, so this is also right when the query could not be
    // prepared.
    sqlite3_finalize(statement);
  }
  // SQLite normally hands out a handle even when opening fails, so the close stands outside the
  // success branch.
  sqlite3_close(db);
  return names;
}

TestWorld::Options Drawn(fs::path package) {
  TestWorld::Options options;
  options.packagePath = std::move(package);
  options.rendering = TestWorld::Rendering::Software;
  options.screenWidth = 270;
  options.screenHeight = 480;
  return options;
}

engine::Camera* MakeCamera() {
  auto* object = engine::GameObject::Create("Main Camera");
  object->SetTag("MainCamera");
  object->transform()->SetPosition({0, 0, -10});
  auto* camera = object->AddComponent<engine::Camera>();
  camera->orthographicSize = 9.6f;
  camera->backgroundColor = engine::Color(0.24f, 0.28f, 0.45f, 1.f);
  return camera;
}

// Walks the size of a, so b must be at least as large; both pictures here come from the same world
// and screen size. Each comparison adds 0 or 1, which gives at most 270 * 480 = 129600 for a full
// screen.
int CountDifferences(const engine::Texture2D& a, const engine::Texture2D& b) {
  int differences = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differences += !(a.GetPixel32(x, y) == b.GetPixel32(x, y));
  }
  return differences;
}

// The registered paths, the database names and the drawn pictures are checked against each other,
// so an item without a recipe fails here, and so does a recipe that shows nearly nothing.
TEST(BackgroundEffects, EveryEffectItemHasATemplateThatStartsFullAndDraws) {
  TestWorld tw(Drawn(TestWorld::BakedPackage()));
  MakeCamera();
  // A night room behind, as a player would see the effect.
  auto* room = engine::GameObject::Create("Room");
  auto* background = room->AddComponent<engine::SpriteRenderer>();
  background->sprite = engine::Resources::Load<engine::Sprite>("CosmeticsRes/background/background_604");
  // The low order keeps the room under the particles; drawn over them it would hide the very
  // pixels that are counted below.
  background->sortingOrder = -100;
  ASSERT_TRUE(background->sprite);
  std::vector<std::string> registered = RegisterBackgroundEffects(tw.world().resources());
  std::vector<std::string> items = EffectItemNames();
  // With an empty list the loop below would pass without having checked a single effect.
  ASSERT_GE(items.size(), 5u);
  tw.Step();
  // The reference picture, taken with the room but no effect. Every item is compared with it,
  // which is why each effect is removed again at the end of its turn.
  auto empty = tw.CaptureScreen();

  for (const std::string& name : items) {
    SCOPED_TRACE(name);
    std::string path = "BackgroundEffects/" + name;
    EXPECT_NE(std::find(registered.begin(), registered.end(), path), registered.end());
    auto effect = engine::Resources::Load<engine::Template>(path);
    ASSERT_TRUE(effect);
    engine::GameObject* root = engine::Instantiate(effect);
    ASSERT_TRUE(root);
    tw.Step();

    // Warmed up: on its first frame the effect already spreads over a good part of the screen.
    int particles = 0;
    // The limits start the wrong way round so that the first system with particles sets both. If
    // no system has any, highest - lowest is about -2e9 and the spread check fails as well.
    float lowest = 1e9f;
    float highest = -1e9f;
    for (auto* system : root->GetComponentsInChildren<engine::ParticleSystem>()) {
      // The display paints every system one default colour; the look is in the pictures.
      EXPECT_EQ(system->startColor, engine::Color::white()) << system->gameObject()->name();
      EXPECT_TRUE(system->sprite) << system->gameObject()->name();
      particles += system->particleCount();
      // A system without particles has no extent worth measuring and must not widen the range. The
      // range joins the others: systems reaching from -4 to 1 and from -1 to 5 give 9.
      if (system->particleCount() == 0) continue;
      engine::Bounds reach = system->bounds();
      lowest = std::min(lowest, reach.min().y);
      highest = std::max(highest, reach.max().y);
    }
    EXPECT_GT(particles, 0);
    EXPECT_GT(highest - lowest, 3.f) << "the particles bunch together";
    auto screen = tw.CaptureScreen();
    ASSERT_TRUE(screen);
    EXPECT_GT(CountDifferences(*screen, *empty), 200) << "the effect draws next to nothing";
    // The picture is for a person to look at; no check reads it. It is saved even when the count
    // above falls short, as EXPECT carries on after a failure.
    TestWorld::SavePng(*screen, "background_effect_" + name);

    // The effect goes and a frame runs before the next item, so that its picture shows one effect
    // only.
    engine::Destroy(root);
    tw.Step();
  }
  EXPECT_FALSE(tw.Logged(engine::LogType::Warning, "Background effect"));
  EXPECT_FALSE(tw.Logged(engine::LogType::Error, "Background effect"));
}

// Gives each test a package folder of its own. The process id and the test name are both part of
// the folder name, so tests running side by side do not write into each other's recipes.
class RecipeFile : public testing::Test {
 protected:
  RecipeFile()
      : m_folder(fs::temp_directory_path() / ("pellimore_effects_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // A folder left by an earlier process with the same id would bring old recipes into this test.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "BackgroundEffects");
  }
  ~RecipeFile() override {
    std::error_code error;
    // The overload with an error code does not throw on a file system error; an exception leaving
    // a destructor would end the whole test program.
    fs::remove_all(m_folder, error);
  }
  // The temporary stream is closed at the end of the statement, so the text is on file before
  // anything reads it. Opening it again replaces the old text, which lets a test write several
  // recipes in turn.
  void Write(const std::string& text) { std::ofstream(m_folder / "BackgroundEffects" / "particle_effects.json") << text; }

  fs::path m_folder;
};

// Only "good" and "half" keep a usable layer. "half" loses its Star layer but not the other,
// "colours" loses its only one, "bare" has none to begin with, and the remaining two fail on their
// names.
TEST_F(RecipeFile, ABrokenLayerOrEffectIsLeftOutAndTheRestRegistered) {
  Write(R"({"effects": [
    {"name": "good", "layers": [{"shape": "Circle", "radius": 2, "bursts": [[0, 5]], "lifetime": 3}]},
    {"name": "half", "layers": [{"shape": "Star"}, {"rate": 3, "size": [0.1, 0.2], "color": "#FF000080"}]},
    {"name": "bare", "layers": []},
    {"name": "bad/name", "layers": [{}]},
    {"layers": [{}]},
    {"name": "colours", "layers": [{"color": "pink"}]}
  ]})");
  TestWorld tw(Drawn(m_folder));
  std::vector<std::string> registered = RegisterBackgroundEffects(tw.world().resources());
  EXPECT_EQ(registered, (std::vector<std::string>{"BackgroundEffects/good", "BackgroundEffects/half"}));
  EXPECT_TRUE(tw.Logged(engine::LogType::Warning, "'shape' must be Cone, Circle or Point"));
  EXPECT_TRUE(tw.Logged(engine::LogType::Warning, "'color' must be a colour"));
  EXPECT_TRUE(tw.Logged(engine::LogType::Warning, "Background effect bare has no layers"));
  EXPECT_TRUE(tw.Logged(engine::LogType::Warning, "without a usable name"));

  engine::GameObject* half = engine::Instantiate(engine::Resources::Load<engine::Template>("BackgroundEffects/half"));
  ASSERT_TRUE(half);
  auto systems = half->GetComponentsInChildren<engine::ParticleSystem>();
  // One system for two written layers: the broken layer leaves no empty system behind.
  ASSERT_EQ(systems.size(), 1u);
  // The last two hex digits are the alpha: 80 is 128 of 255.
  EXPECT_FLOAT_EQ(systems[0]->startColor.a, 128.f / 255.f);
  EXPECT_FLOAT_EQ(systems[0]->startSize.max, 0.2f);
}

// Covers empty text, a list at the top, "effects" that is not a list, and malformed JSON. Each
// text gets a new world, so the error found in the log belongs to that text.
TEST_F(RecipeFile, AFileThatIsNotAListOfEffectsRegistersNothing) {
  for (const char* text : {"", "[1, 2]", "{\"effects\": 3}", "{not json"}) {
    SCOPED_TRACE(text);
    Write(text);
    TestWorld tw(Drawn(m_folder));
    EXPECT_TRUE(RegisterBackgroundEffects(tw.world().resources()).empty());
    EXPECT_TRUE(tw.Logged(engine::LogType::Error, "Background effects:"));
  }
}

// The fixture makes the folder but no file in it, so this is a missing recipe file and not a
// missing folder.
TEST_F(RecipeFile, NoRecipeFileRegistersNothing) {
  TestWorld tw(Drawn(m_folder));
  EXPECT_TRUE(RegisterBackgroundEffects(tw.world().resources()).empty());
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "no recipes"));
}

}  // namespace
