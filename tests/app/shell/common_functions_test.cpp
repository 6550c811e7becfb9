/*
 * Checks the shuffle against independent runs: seeded alike twice, or replayed by hand on the
 * engine's generator, the two lists must match item for item. The engine's random sequence is
 * shared state, so tests that compare against it seed it again just before each use. The last two
 * tests cover a vector helper and a reparenting helper, which needs a running world because its
 * scene load completes over stepped frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "app/common/common_functions.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "tests/support/test_world.h"

namespace {

std::vector<int> Numbers(int count) {
  std::vector<int> items(static_cast<size_t>(count));
  std::iota(items.begin(), items.end(), 0);
  return items;
}

TEST(CommonFunctionsShuffle, AFixedSeedGivesTheSamePermutationEveryTime) {
  for (int count : {2, 3, 10, 57}) {
    SCOPED_TRACE(count);
    std::vector<int> first = Numbers(count);
    std::vector<int> second = Numbers(count);
    // Two generators rather than one shared: the first shuffle advances its generator, so a second
    // shuffle on it would continue from a later point.
    SeededRandom a(1234);
    SeededRandom b(1234);
    CommonFunctions::Shuffle(first, &a);
    CommonFunctions::Shuffle(second, &b);
    EXPECT_EQ(first, second);
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Numbers(count)) << "every item is kept exactly once";
  }
}

TEST(CommonFunctionsShuffle, SwapsEachIndexWithOneDrawnFromItToTheEnd) {
  // The same draws by hand, from the engine's generator seeded alike.
  std::vector<std::string> items = {"a", "b", "c", "d", "e", "f"};
  std::vector<std::string> expected = items;
  engine::Random::InitState(99);
  // Six items take five draws, i running from 0 to 4, since the last index could just swap with
  // itself. The bound 6 is exclusive, which keeps the drawn index inside the list.
  for (int i = 0; i < static_cast<int>(expected.size()) - 1; ++i)
    std::swap(expected[static_cast<size_t>(i)], expected[static_cast<size_t>(engine::Random::Range(i, 6))]);
  SeededRandom random(99);
  CommonFunctions::Shuffle(items, &random);
  EXPECT_EQ(items, expected);
}

TEST(CommonFunctionsShuffle, LeavesTheGamesSharedSequenceAlone) {
  engine::Random::InitState(7);
  // Reads the first value after seed 7, and the next line rewinds to it. A shuffle that drew from
  // the shared generator would make the final read return a later value.
  const uint32_t expectedNext = engine::Random::NextUInt();
  engine::Random::InitState(7);
  std::vector<int> items = Numbers(20);
  SeededRandom random(5);
  CommonFunctions::Shuffle(items, &random);
  EXPECT_EQ(engine::Random::NextUInt(), expectedNext);
}

TEST(CommonFunctionsShuffle, WithoutAGeneratorSeedsOneFromTheEnginesRandom) {
  engine::Random::InitState(42);
  std::vector<int> unseeded = Numbers(30);
  CommonFunctions::Shuffle(unseeded);

  // The shuffle above has used a draw, so seeding again gives the line below the same value. The
  // cast truncates: a value of 0.5 would become seed 500000.
  engine::Random::InitState(42);
  SeededRandom random(static_cast<int>(engine::Random::value() * 1000000.f));
  std::vector<int> seeded = Numbers(30);
  CommonFunctions::Shuffle(seeded, &random);
  EXPECT_EQ(unseeded, seeded);
}

TEST(CommonFunctionsShuffle, EmptyAndSingleListsStayAsTheyAre) {
  std::vector<int> empty;
  std::vector<int> one = {5};
  CommonFunctions::Shuffle(empty);
  CommonFunctions::Shuffle(one);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<int>{5});
}

TEST(CommonFunctions, SetYReplacesOnlyY) {
  const engine::Vector3 moved = CommonFunctions::SetY({1.f, 2.f, 3.f}, -8.f);
  EXPECT_EQ(moved.x, 1.f);
  EXPECT_EQ(moved.y, -8.f);
  EXPECT_EQ(moved.z, 3.f);
}

TEST(CommonFunctions, SetRootThenDontDestroyDetachesAndSurvivesASceneLoad) {
  TestWorld w;
  w.world().RegisterScene("Next", [](engine::Scene) { engine::GameObject::Create("Other"); });
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  engine::GameObject* child = engine::GameObject::Create("Keeper", parent->transform());
  child->transform()->SetPosition({3.f, 4.f, 0.f});
  CommonFunctions::SetRootThenDontDestroy(child);
  EXPECT_EQ(child->transform()->parent(), nullptr);
  EXPECT_FLOAT_EQ(child->transform()->position().x, 3.f);
  // Taken before the load, because a Ref tests false once its object is destroyed, while a raw
  // pointer could no longer be asked.
  engine::Ref<engine::GameObject> keeper(child);
  engine::Ref<engine::GameObject> left(parent);
  engine::SceneManager::LoadScene("Next");
  w.Step(2);
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(left);
}

}  // namespace
