/*
 * Checks that an ObjectPool hands out cells, takes them back and reuses them, counting builds,
 * wake-ups and pool callbacks along the way. PoolScene supplies a prototype that numbers each cell
 * it builds, so the names under the list reveal which cells were reused and in what order.
 * Returned cells stay under their parent, switched off, until the pool hands them out again. The
 * later tests cover cells destroyed while waiting, objects foreign to the pool, templates and
 * several pools side by side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/object_pool.h"
#include "tests/engine/ui/ui_widgets_fixture.h"

using namespace engine;
using namespace widgets;

namespace {

// A list cell that counts what the pool tells it.
class Cell : public Behaviour, public IPoolable {
 public:
  // Waking happens once in a cell's life, while the spawn and despawn counts grow with each trip
  // out of the pool and back. Comparing them tells a reused cell from a new one.
  int spawned = 0, despawned = 0, awoken = 0;
  std::string label;
  void Awake() override { ++awoken; }
  void OnSpawn() override { ++spawned; }
  void OnDespawn() override { ++despawned; }
};

// Each member's initializer uses the ones above it: the list and the pool need the canvas, and the
// canvas is created after the harness. Reordering the declarations would use pointers that are not
// set yet.
struct PoolScene {
  UiHarness ui{540, 960};
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  RectTransform* list = Box("List", canvas->transform(), {0, 0}, {400, 600});
  ObjectPool* pool = canvas->gameObject()->AddComponent<ObjectPool>();
  int built = 0;

  PoolScene() {
    // The prototype captures the scene to reach its counter, so the scene must stay in place while
    // the pool can still build. The counter is raised before naming, which makes the first cell
    // "Cell1".
    pool->SetPrototype([this](Transform* parent) {
      ++built;
      RectTransform* rect = Box("Cell" + std::to_string(built), parent, {0, 0}, {100, 100});
      rect->gameObject()->AddComponent<Cell>();
      return rect->gameObject();
    });
  }
  // Waiting cells are still children of the list, so a plain child count would include them.
  // Filtering on the active flag leaves the cells in use, in sibling order.
  std::vector<std::string> ActiveChildren() const {
    std::vector<std::string> out;
    for (int i = 0; i < list->childCount(); ++i)
      if (list->GetChild(i)->gameObject()->activeSelf()) out.push_back(list->GetChild(i)->gameObject()->name());
    return out;
  }
};

}  // namespace

TEST(UiWidgetsObjectPool, ReturnedCellsAreReusedBeforeNewOnesAreBuilt) {
  PoolScene scene;
  int resets = 0;
  // The hook runs for reused cells only, while they are still switched off, so old content can be
  // cleared before the cell is active again.
  scene.pool->onReuse = [&](GameObject& cell) {
    ++resets;
    EXPECT_FALSE(cell.activeSelf()) << "reset before the cell wakes again";
    cell.GetComponent<Cell>()->label.clear();
  };
  std::vector<Cell*> cells;
  for (int i = 0; i < 3; ++i) cells.push_back(scene.pool->Spawn<Cell>(scene.list));
  EXPECT_EQ(scene.built, 3);
  EXPECT_EQ(resets, 0) << "new cells need no reset";
  EXPECT_EQ(cells[0]->spawned, 1);
  EXPECT_EQ(cells[0]->awoken, 1);
  // Leftover content that the reuse hook has to remove before this cell is handed out again.
  cells[1]->label = "dirty";

  // Cell 1 goes back before cell 0 on purpose. The pool is first in, first out, so the next spawn
  // must give cell 1; a last-in, first-out pool would give cell 0.
  EXPECT_TRUE(scene.pool->Return(cells[1]->gameObject()));
  EXPECT_TRUE(scene.pool->Return(cells[0]->gameObject()));
  EXPECT_FALSE(cells[1]->gameObject()->activeSelf());
  EXPECT_EQ(cells[1]->despawned, 1);
  EXPECT_EQ(scene.pool->activeCount(), 1);
  EXPECT_EQ(scene.pool->pooledCount(), 2);

  Cell* again = scene.pool->Spawn<Cell>(scene.list);
  EXPECT_EQ(again, cells[1]) << "the longest waiting cell first";
  EXPECT_TRUE(again->label.empty());
  EXPECT_EQ(again->spawned, 2);
  EXPECT_EQ(again->awoken, 1) << "reused, not rebuilt";
  EXPECT_EQ(scene.pool->Spawn<Cell>(scene.list), cells[0]);
  EXPECT_EQ(resets, 2);
  EXPECT_EQ(scene.built, 3);
  // The children started as Cell1, Cell2, Cell3. Reusing Cell2 and then Cell1 moves each to the
  // end in turn, which gives 3, 2, 1.
  EXPECT_EQ(scene.ActiveChildren(), (std::vector<std::string>{"Cell3", "Cell2", "Cell1"})) << "a reused cell goes last";

  scene.pool->Spawn(scene.list);
  EXPECT_EQ(scene.built, 4) << "nothing waiting: a new one";
}

TEST(UiWidgetsObjectPool, ReturnAllAndCellsThatWentAway) {
  PoolScene scene;
  for (int i = 0; i < 4; ++i) scene.pool->Spawn(scene.list);
  // The fifth cell goes under another parent, so ReturnAll is shown to reach cells wherever they
  // were spawned.
  RectTransform* other = Box("Other", scene.canvas->transform(), {0, 0}, {10, 10});
  GameObject* elsewhere = scene.pool->Spawn(other);
  scene.pool->ReturnAll();
  EXPECT_EQ(scene.pool->activeCount(), 0);
  EXPECT_EQ(scene.pool->pooledCount(), 5);
  EXPECT_TRUE(scene.ActiveChildren().empty());

  Destroy(other->gameObject());  // takes a waiting cell with it
  // The count is read after a frame has passed, once the destruction has taken effect.
  scene.ui.world.Step();
  EXPECT_EQ(scene.pool->pooledCount(), 4);
  // Four cells are waiting, so five spawns reuse those and build one more. The build count was
  // already 5, so the new cell is Cell6, and the destroyed Cell5 never reappears.
  for (int i = 0; i < 5; ++i) scene.pool->Spawn(scene.list);
  EXPECT_EQ(scene.built, 6);
  EXPECT_EQ(scene.ActiveChildren(), (std::vector<std::string>{"Cell1", "Cell2", "Cell3", "Cell4", "Cell6"}));
  (void)elsewhere;

  scene.ui.world.ClearLogs();
  // Being a child of the same list does not make an object part of the pool; only objects it
  // handed out can be returned.
  GameObject* stranger = GameObject::Create("Stranger", scene.list);
  EXPECT_FALSE(scene.pool->Return(stranger));
  EXPECT_TRUE(scene.ui.world.Logged(LogType::Warning, "Stranger is not out of this pool"));
  EXPECT_TRUE(stranger->activeSelf()) << "left alone";
  GameObject* cell = scene.list->GetChild(0)->gameObject();
  EXPECT_TRUE(scene.pool->Return(cell));
  // Accepting the same cell twice would queue it twice, and two later spawns could then share one
  // object.
  EXPECT_FALSE(scene.pool->Return(cell)) << "a cell comes back once";
}

TEST(UiWidgetsObjectPool, TemplatesAndEveryPoolAtOnce) {
  PoolScene scene;
  // The name given here is the key that Load uses below, so the two strings must match.
  scene.ui.world.world().resources().RegisterTemplate("Cells/Badge", [](Transform* parent) {
    RectTransform* rect = Box("Badge", parent, {0, 0}, {40, 40});
    rect->gameObject()->AddComponent<Cell>();
    return rect->gameObject();
  });
  ObjectPool* badges = scene.list->gameObject()->AddComponent<ObjectPool>();
  badges->SetTemplate(Resources::Load<Template>("Cells/Badge"));
  GameObject* badge = badges->Spawn(scene.list);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->name(), "Badge");
  // This pool needs a cell out as well; otherwise its active count would be zero before
  // ReturnAllPools did anything.
  scene.pool->Spawn(scene.list);
  EXPECT_EQ(ObjectPool::PoolOf(badge), badges);

  ObjectPool::ReturnAllPools();
  EXPECT_EQ(badges->activeCount() + scene.pool->activeCount(), 0);
  EXPECT_EQ(ObjectPool::PoolOf(badge), badges) << "a waiting cell still belongs to its pool";

  // A pool with no source of cells cannot build one. Spawn then gives null and logs an error, so
  // callers have to allow for a null result.
  ObjectPool* empty = scene.list->gameObject()->AddComponent<ObjectPool>();
  scene.ui.world.ClearLogs();
  EXPECT_EQ(empty->Spawn(scene.list), nullptr);
  EXPECT_TRUE(scene.ui.world.Logged(LogType::Error, "no template or prototype"));

  // Only the component is destroyed. The list object lives on, so its children can still be
  // searched afterwards.
  Destroy(badges);
  scene.ui.world.Step();
  EXPECT_EQ(ObjectPool::PoolOf(badge), nullptr);
  EXPECT_EQ(scene.list->transform()->Find("Badge"), nullptr) << "waiting cells go with their pool";
}
