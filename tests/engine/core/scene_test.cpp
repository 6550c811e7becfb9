/*
 * Loads, stacks and unloads small registered scenes, and reads assets from a temporary package
 * folder, checking what is visible at each frame boundary. Scene requests are queued and carried
 * out by the next Step, so tests compare the state before and after stepping. Each registered
 * scene builds one root with a counting behaviour and one child, which makes the number of Awake
 * and Start calls predictable. The resource tests create their own world, write files into its
 * package and then load them by path without the file ending.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/async_operation.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class Counter : public Behaviour {
 public:
  // Shared by all instances and kept between tests, so SetUp has to set both counters back to
  // zero.
  static inline int awakes = 0;
  static inline int starts = 0;
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Counter::awakes = Counter::starts = 0;
    for (const char* name : {"A", "B", "C"}) {
      // The name is captured by value because the builder runs later, when the scene loads and the
      // loop variable is gone. The pointer itself stays valid, as it refers to a string literal.
      tw.world().RegisterScene(name, [name](Scene) {
        GameObject* root = GameObject::Create(std::string(name) + "Root");
        root->AddComponent<Counter>();
        GameObject::Create("Child", root->transform());
      });
    }
  }
  // Lists scenes in index order. The scene holding persistent objects is not among them, so
  // expectations name only ordinary scenes.
  std::vector<std::string> LoadedNames() {
    std::vector<std::string> names;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i).name());
    return names;
  }
  TestWorld tw;
};

TEST_F(SceneTest, LoadedEventSeesAwakeObjectsBeforeAnyStart) {
  // These begin with values the event should not deliver, so a handler that never runs fails the
  // checks.
  int awakesAtEvent = -1;
  int startsAtEvent = -1;
  LoadSceneMode modeAtEvent = LoadSceneMode::Additive;
  auto sub = SceneManager::sceneLoaded().Subscribe([&](Scene scene, LoadSceneMode mode) {
    awakesAtEvent = Counter::awakes;
    startsAtEvent = Counter::starts;
    modeAtEvent = mode;
    EXPECT_EQ(scene.GetRootGameObjects().size(), 1u);
    EXPECT_EQ(scene.GetRootGameObjects()[0]->name(), "ARoot");
  });
  SceneManager::LoadScene("A");
  // One Step covers the whole sequence: objects are built and awake, the event fires, then Start
  // runs, which is why starts is 0 in the handler and 1 afterwards.
  tw.Step();
  EXPECT_EQ(awakesAtEvent, 1);
  EXPECT_EQ(startsAtEvent, 0);
  EXPECT_EQ(modeAtEvent, LoadSceneMode::Single);
  EXPECT_EQ(Counter::starts, 1);
}

TEST_F(SceneTest, SingleLoadsReplaceEverythingButThePersistentScene) {
  SceneManager::LoadScene("A");
  tw.Step();
  SceneManager::LoadScene("B", LoadSceneMode::Additive);
  tw.Step();
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A") << "additive loads keep the active scene";

  GameObject* keeper = tw.Find("B/BRoot");
  ASSERT_NE(keeper, nullptr);
  DontDestroyOnLoad(keeper->transform()->Find("Child")->gameObject());  // moves its root
  // The handle is kept across the unload to show that it goes stale quietly: it then reports not
  // loaded and an empty name.
  Scene oldA = SceneManager::GetSceneByName("A");
  SceneManager::LoadScene("C");
  tw.Step();
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"C"}));
  EXPECT_FALSE(oldA.isLoaded());
  EXPECT_EQ(oldA.name(), "");
  EXPECT_NE(tw.Find("DontDestroyOnLoad/BRoot/Child"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "C");
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  SceneManager::LoadScene("A");
  tw.Step();
  auto op = SceneManager::LoadSceneAsync("B");
  ASSERT_NE(op, nullptr);
  // Must be cleared before the first Step, or the load could finish before the hold is tested.
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress(), 0.f);
  tw.Step(3);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A"}));

  // Other loads are not held up behind it.
  SceneManager::LoadScene("C", LoadSceneMode::Additive);
  tw.Step();
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A", "C"}));

  bool completed = false;
  op->OnCompleted([&](AsyncOperation&) { completed = true; });
  op->allowSceneActivation = true;
  // B was requested in the default single mode, so once allowed it replaces both A and the C that
  // was added while it waited. Activation and the completion callback happen in this same frame.
  tw.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"B"}));
}

TEST_F(SceneTest, UnloadByHandleAndUnregisteredNames) {
  SceneManager::LoadScene("A");
  // Both requests wait for the same Step and run in the order given. The reverse order would let
  // the single load of A remove B.
  SceneManager::LoadScene("B", LoadSceneMode::Additive);
  tw.Step();
  Scene b = SceneManager::GetSceneByName("B");
  // A Ref turns false when its object is destroyed, so it can be tested after the unload where a
  // raw pointer could not.
  Ref<GameObject> bRoot = tw.Find("B/BRoot");
  auto op = SceneManager::UnloadSceneAsync(b);
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(b.isLoaded()) << "unloads wait for the next frame";
  tw.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(b.isLoaded());
  EXPECT_FALSE(bRoot);

  // The handle is stale by now, so there is nothing to unload and no operation is returned.
  EXPECT_EQ(SceneManager::UnloadSceneAsync(b), nullptr);
  SceneManager::LoadScene("Nowhere");
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_TRUE(tw.Logged(LogType::Error, "Scene 'Nowhere' couldn't be loaded because it has not been registered"));
  tw.Step();
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A"}));
}

TEST(Resources, ServesTemplatesTextAndFoldersInSortedOrder) {
  TestWorld tw;
  auto write = [&](const std::string& relative, const std::string& text) {
    auto file = tw.packagePath() / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything loads it.
    std::ofstream(file) << text;
  };
  // Written before a.json so that creation order differs from the sorted order expected later.
  write("Missions/b.json", "{\"id\":2}");
  write("Missions/a.json", "{\"id\":1}");
  write("Missions/deep/c.txt", "three");
  write("Missions/ignored.png", "not text");
  write("Rigs/doll.rig.txt", "compound ending");

  // A template is a function that builds its objects under the given parent and returns the root,
  // which Instantiate hands back.
  tw.world().resources().RegisterTemplate("Cells/Card", [](Transform* parent) {
    GameObject* root = GameObject::Create("Card", parent);
    GameObject::Create("Label", root->transform());
    return root;
  });
  tw.world().RegisterScene("S", [](Scene) {});
  SceneManager::LoadScene("S");
  tw.Step();

  auto text = Resources::Load<TextAsset>("Missions/a");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "{\"id\":1}");
  EXPECT_EQ(text, Resources::Load<TextAsset>("Missions/a")) << "loads are shared";
  EXPECT_EQ(Resources::Load<TextAsset>("Missions/none"), nullptr);
  // The first miss has already been reported, so clearing the log here shows that the second adds
  // nothing.
  tw.ClearLogs();
  EXPECT_EQ(Resources::Load<TextAsset>("Missions/none"), nullptr);
  EXPECT_TRUE(tw.logs().empty()) << "a missing asset is reported once";
  EXPECT_EQ(Resources::Load<TextAsset>("../outside"), nullptr);

  // Covers subfolders and leaves out the image: a, b and deep/c come back, named without folder or
  // ending.
  auto all = Resources::LoadAll<TextAsset>("Missions");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->name(), "a");
  EXPECT_EQ(all[1]->name(), "b");
  EXPECT_EQ(all[2]->name(), "c");

  auto compound = Resources::LoadAll<TextAsset>("Rigs");
  ASSERT_EQ(compound.size(), 1u);
  EXPECT_EQ(compound[0]->name(), "doll.rig") << "the resource path drops only the matched ending";

  auto card = Resources::Load<Template>("Cells/Card");
  ASSERT_NE(card, nullptr);
  GameObject* parent = GameObject::Create("List");
  GameObject* built = Instantiate(card, parent->transform());
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->transform()->parent(), parent->transform());
  EXPECT_NE(built->transform()->Find("Label"), nullptr);
  EXPECT_EQ(Resources::LoadAll<Template>("Cells").size(), 1u);

  auto request = Resources::LoadAsync<TextAsset>("Missions/b");
  EXPECT_FALSE(request->isDone());
  tw.Step();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->asset<TextAsset>()->text(), "{\"id\":2}");

  // Assets still held elsewhere count as used, so these references go first. The count is taken
  // after that, so any drop comes from the unload call alone.
  text.reset();
  all.clear();
  request.reset();
  size_t before = tw.world().resources().CachedCount();
  Resources::UnloadUnusedAssets();
  EXPECT_LT(tw.world().resources().CachedCount(), before);
}

TEST(Resources, MissingPackageFolderIsNamedAndNothingCrashes) {
  TestWorld::Options options;
  // The folder does not exist, so creating the world logs an error with its path, and later loads
  // return null or an empty list.
  options.packagePath = "/nonexistent/pellimore-package";
  TestWorld tw(options);
  EXPECT_TRUE(tw.Logged(LogType::Error, "/nonexistent/pellimore-package"));
  EXPECT_EQ(Resources::Load<TextAsset>("Anything"), nullptr);
  EXPECT_TRUE(Resources::LoadAll<TextAsset>("Folder").empty());
  tw.Step();
}

}  // namespace
