/*
 * Checks how selectables change state, who hears about it, and which ones the shared lists hold.
 * The fixture names each selectable and logs "A+" when it is selected and "A-" when it is
 * deselected, so one log shows both the events and their order. Tests clear the log after setting
 * up a selection, so that what follows is just the effect under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/input/selectable_2d.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class Selectable2DTest : public ::testing::Test {
 protected:
  // Subscribes before returning, so listeners that a test adds later run after the logging ones.
  Selectable2D* Make(const std::string& name) {
    auto* s = GameObject::Create(name)->AddComponent<Selectable2D>();
    subs.push_back(s->onSelected.Subscribe([this, name] { log.push_back(name + "+"); }));
    subs.push_back(s->onDeselected.Subscribe([this, name] { log.push_back(name + "-"); }));
    return s;
  }

  // Destruction runs in reverse: the subscriptions go first, so no listener can write to the log
  // once it is gone while the world is torn down.
  TestWorld tw;
  std::vector<std::string> log;
  std::vector<Subscription> subs;
};

TEST_F(Selectable2DTest, EventsFireOnlyOnAChangeOfState) {
  Selectable2D* a = Make("A");
  a->Select();
  a->Select();
  EXPECT_TRUE(a->isSelected());
  EXPECT_EQ(a->selectingFinger(), Selectable2D::NoFinger);
  Finger finger;
  finger.index = 3;
  a->Select(finger);
  EXPECT_EQ(a->selectingFinger(), 3) << "selecting again takes the new finger silently";
  a->Deselect();
  a->Deselect();
  EXPECT_FALSE(a->isSelected());
  EXPECT_EQ(log, (std::vector<std::string>{"A+", "A-"}));

  // Marking sets the state without events, so the log keeps its two entries from before.
  a->MarkSelected(true);
  EXPECT_TRUE(a->isSelected());
  a->MarkSelected(false);
  EXPECT_EQ(log.size(), 2u) << "marking fires nothing";
}

TEST_F(Selectable2DTest, DeselectAllGoesInInstanceOrderAndCanKeepOne) {
  Selectable2D* a = Make("A");
  Selectable2D* b = Make("B");
  Selectable2D* c = Make("C");
  // Selected in the order C, A, B, but the lists and DeselectAll follow the order of creation.
  c->Select();
  a->Select();
  b->Select();
  EXPECT_EQ(Selectable2D::selectedInstances(), (std::vector<Selectable2D*>{a, b, c}));
  log.clear();
  Selectable2D::DeselectAll(b);
  EXPECT_EQ(log, (std::vector<std::string>{"A-", "C-"}));
  EXPECT_TRUE(b->isSelected());
  Selectable2D::DeselectAll();
  EXPECT_TRUE(Selectable2D::selectedInstances().empty());
}

TEST_F(Selectable2DTest, DisablingOrDestroyingDeselectsAndUnlists) {
  Selectable2D* a = Make("A");
  Selectable2D* b = Make("B");
  a->Select();
  b->Select();
  log.clear();
  // Disabling counts as a change of state, so the event fires, and the instance leaves the list
  // until it is enabled again. Deactivating its object does the same.
  a->SetEnabled(false);
  EXPECT_EQ(log, std::vector<std::string>{"A-"});
  EXPECT_EQ(Selectable2D::instances(), std::vector<Selectable2D*>{b});
  a->SetEnabled(true);
  EXPECT_FALSE(a->isSelected()) << "re-enabling does not bring the selection back";

  b->gameObject()->SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"A-", "B-"}));
  b->gameObject()->SetActive(true);
  Destroy(b->gameObject());
  tw.Step();
  EXPECT_EQ(Selectable2D::instances(), std::vector<Selectable2D*>{a});
}

TEST_F(Selectable2DTest, ADeselectListenerMayDestroyAnotherSelectable) {
  Selectable2D* a = Make("A");
  Selectable2D* b = Make("B");
  a->Select();
  b->Select();
  // Runs inside DeselectAll, just after "A-" is logged. Deactivating B deselects it there and
  // then, so the loop must cope with a list that shrinks and must not fire "B-" a second time when
  // it gets to B.
  Subscription s = a->onDeselected.Subscribe([b] { b->gameObject()->SetActive(false); });
  log.clear();
  Selectable2D::DeselectAll();
  EXPECT_EQ(log, (std::vector<std::string>{"A-", "B-"}));
  EXPECT_TRUE(Selectable2D::selectedInstances().empty());
}

}  // namespace
