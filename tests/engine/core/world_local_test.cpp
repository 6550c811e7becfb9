/*
 * Shows that one long-lived holder gives each world its own default-built value. Get replaces a
 * value left by an earlier world, IfCurrent returns null for it, and Held still reads it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world_local.h"
#include "tests/support/test_world.h"

namespace {

struct Store {
  // A non-empty default lets the test tell a newly built value from one left over.
  std::string name = "fresh";
  int count = 0;
};

TEST(WorldLocal, EachWorldFindsItsOwnFreshState) {
  engine::WorldLocal<Store> store;
  {
    TestWorld first;
    EXPECT_EQ(store.IfCurrent(), nullptr) << "nothing before the first use";
    store.Get().name = "first";
    store.Get().count = 3;
    ASSERT_NE(store.IfCurrent(), nullptr);
    EXPECT_EQ(store.IfCurrent()->count, 3);
    EXPECT_EQ(store.world(), first.world().serial());

    first.Restart();  // a restart of the game is a new world over the same data
    EXPECT_EQ(store.IfCurrent(), nullptr);
    EXPECT_EQ(store.Held().name, "first") << "kept until the new world uses it";
    EXPECT_EQ(store.Get().name, "fresh");
    EXPECT_EQ(store.Get().count, 0);
  }
  TestWorld second;
  store.Get().count = 5;
  store.Reset();
  EXPECT_EQ(store.IfCurrent(), nullptr);
  EXPECT_EQ(store.Get().count, 0);
}

}  // namespace
