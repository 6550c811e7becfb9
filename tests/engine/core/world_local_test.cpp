#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world_local.h"
#include "tests/support/test_world.h"

namespace {

// Writes down, when it goes, whether a world was still running and which one.
struct Witness {
  std::vector<uint64_t>* ends = nullptr;
  Witness() = default;
  Witness(Witness&& other) noexcept : ends(other.ends) { other.ends = nullptr; }
  Witness& operator=(Witness&& other) noexcept {
    std::swap(ends, other.ends);
    return *this;
  }
  ~Witness() {
    engine::World* world = engine::World::Current();
    if (ends != nullptr) ends->push_back(world != nullptr ? world->serial() : 0);
  }
};

struct Store {
  std::string name = "fresh";
  int count = 0;
  Witness witness;
};

TEST(WorldLocal, TheStateGoesWithItsWorldAndTheNextWorldFindsItFresh) {
  engine::WorldLocal<Store> store;
  std::vector<uint64_t> ends;
  TestWorld game;
  EXPECT_EQ(store.IfCurrent(), nullptr) << "nothing before the first use";
  store.Get().name = "first";
  store.Get().count = 3;
  store.Get().witness.ends = &ends;
  ASSERT_NE(store.IfCurrent(), nullptr);
  EXPECT_EQ(store.IfCurrent()->count, 3);
  const uint64_t first = game.world().serial();
  EXPECT_EQ(store.world(), first);

  game.Restart();  // a restart of the game is a new world over the same data
  ASSERT_EQ(ends.size(), 1u) << "dropped when its world ended, not at the next use";
  EXPECT_EQ(ends[0], first) << "while the ending world is still the current one";
  EXPECT_EQ(store.IfCurrent(), nullptr);
  EXPECT_EQ(store.world(), 0u);
  EXPECT_EQ(store.Get().name, "fresh");
  EXPECT_EQ(store.Get().count, 0);
}

TEST(WorldLocal, WithoutAWorldTheStateBelongsToNone) {
  engine::WorldLocal<Store> store;
  store.Get().count = 5;
  {
    TestWorld game;
    EXPECT_EQ(store.Get().count, 0) << "a world never sees the state made without one";
    store.Get().count = 7;
  }
  EXPECT_EQ(store.Get().count, 0);
}

TEST(WorldLocal, AStoreThatGoesBeforeItsWorldLeavesNothingBehind) {
  TestWorld game;
  {
    engine::WorldLocal<Store> store;
    store.Get().count = 1;
  }
  game.Restart();  // would run the release of a store that is gone
  SUCCEED();
}

}  // namespace
