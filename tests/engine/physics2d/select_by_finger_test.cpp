/*
 * Taps on and beside boxes that carry a Selectable2D and checks what SelectByFinger selects and
 * deselects, and in which order. A tap goes from InputDriver through InputSystem to the tool, the
 * tool changes the selectables, and their callbacks append the object's name with + or - to one
 * shared log. Because every object writes to the same log, its sequence shows the order across
 * objects, which their separate selected states could not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/input/selectable_2d.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/select_by_finger.h"
#include "engine/render/camera.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// The main camera shows 100 screen pixels per world unit with the world origin at the
// centre of the 1080×1920 screen.
Vector2 ScreenOf(float x, float y) { return {540.f + 100.f * x, 960.f + 100.f * y}; }

class SelectByFingerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    tool = GameObject::Create("Selector")->AddComponent<SelectByFinger>();
  }

  Selectable2D* Make(const std::string& name, Vector2 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition({at.x, at.y, 0});
    go->AddComponent<BoxCollider2D>();
    auto* s = go->AddComponent<Selectable2D>();
    // The callbacks outlive this call, so they hold their own copy of the name; the log is reached
    // through the fixture.
    subs.push_back(s->onSelected.Subscribe([this, name] { log.push_back(name + "+"); }));
    subs.push_back(s->onDeselected.Subscribe([this, name] { log.push_back(name + "-"); }));
    return s;
  }
  // Runs the two frames of a tap, press and release, and hands over the log emptied, so that each
  // call reports its own tap alone.
  std::vector<std::string> TapAt(float x, float y) {
    driver.Tap(ScreenOf(x, y));
    tw.Step(2);
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  TestWorld tw;
  InputSystem input{tw.world()};
  InputDriver driver{input};
  SelectByFinger* tool = nullptr;
  std::vector<std::string> log;
  std::vector<Subscription> subs;
};

using Lines = std::vector<std::string>;

TEST_F(SelectByFingerTest, MovingTheSelectionDeselectsTheOldBeforeSelectingTheNew) {
  Selectable2D* a = Make("A", {-2, 0});
  Selectable2D* b = Make("B", {2, 0});
  EXPECT_EQ(TapAt(-2, 0.2f), Lines{"A+"});
  EXPECT_EQ(a->selectingFinger(), 0);
  EXPECT_EQ(TapAt(2.3f, -0.3f), (Lines{"A-", "B+"}));
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(b->isSelected());
  EXPECT_EQ(TapAt(2, 0), Lines{}) << "touching the selected object again changes nothing";
  EXPECT_EQ(TapAt(0, 0), Lines{"B-"}) << "a blank touch deselects";
  EXPECT_EQ(TapAt(0, 0), Lines{});
}

TEST_F(SelectByFingerTest, ABlankTouchDeselectsEverySelectedObject) {
  Selectable2D* a = Make("A", {-2, 0});
  Make("B", {2, 0});
  Selectable2D* c = Make("C", {0, 3});
  // Selecting directly on the objects goes round the tool, which is how two can be selected at
  // once. The log is then cleared of A+ and C+.
  a->Select();
  c->Select();
  log.clear();
  EXPECT_EQ(TapAt(2, 0), (Lines{"A-", "C-", "B+"}));
  EXPECT_EQ(TapAt(5, 5), Lines{"B-"});

  tool->deselectOnBlank = false;
  a->Select();
  log.clear();
  EXPECT_EQ(TapAt(5, 5), Lines{}) << "blank touches can be told to keep the selection";
}

TEST_F(SelectByFingerTest, TheSelectableMayBeOnAParentAndMustBeEnabled) {
  Selectable2D* doll = Make("Doll", {0, 0});
  // With the doll's own box off, only the child's box at (0, 2) can be hit. The child has no
  // selectable, so the hit has to be traced up to its parent.
  doll->gameObject()->GetComponent<BoxCollider2D>()->SetEnabled(false);
  GameObject* body = GameObject::Create("Body", doll->transform());
  body->transform()->SetLocalPosition({0, 2, 0});
  body->AddComponent<BoxCollider2D>();
  EXPECT_EQ(TapAt(0, 2), Lines{"Doll+"});

  Selectable2D* fixed = Make("Fixed", {-3, 0});
  fixed->SetEnabled(false);
  // Fixed has a working collider, yet the tap counts as blank: it deselects the doll and selects
  // nothing.
  EXPECT_EQ(TapAt(-3, 0), Lines{"Doll-"}) << "a disabled selectable is as good as nothing";
}

TEST_F(SelectByFingerTest, FingersThatStartedOverUiAreIgnored) {
  Make("A", {0, 0});
  // Every point of the screen counts as UI, so the two taps differ only in the flag.
  input.SetOverGuiQuery([](Vector2) { return true; });
  EXPECT_EQ(TapAt(0, 0), Lines{});
  tool->ignoreStartedOverGui = false;
  EXPECT_EQ(TapAt(0, 0), Lines{"A+"});
}

TEST_F(SelectByFingerTest, TheTapTriggerSelectsOnlyOnATap) {
  Make("A", {0, 0});
  // The trigger is changed while the tool is off, so that it is enabled with the new one already
  // in place.
  tool->SetEnabled(false);
  tool->trigger = SelectByFinger::Trigger::FingerTap;
  tool->SetEnabled(true);
  driver.Press(ScreenOf(0, 0));
  tw.Step();
  EXPECT_EQ(log, Lines{}) << "a press alone is not a tap";
  // Thirty more frames of holding make the press too long for a tap, so its release must select
  // nothing.
  tw.Step(30);
  driver.Release();
  tw.Step();
  EXPECT_EQ(log, Lines{}) << "a long hold is not a tap";
  EXPECT_EQ(TapAt(0, 0), Lines{"A+"});
}

TEST_F(SelectByFingerTest, SelectingByCodeFollowsTheSameOrder) {
  Selectable2D* a = Make("A", {-2, 0});
  Selectable2D* b = Make("B", {2, 0});
  // The same one-at-a-time rule as for touches: choosing B first drops A, and null drops B with
  // nothing in its place.
  tool->Select(a);
  tool->Select(b);
  tool->Select(nullptr);
  EXPECT_EQ(log, (Lines{"A+", "A-", "B+", "B-"}));
  // FindAt takes a screen point, not a world point, and answers null where no selectable lies.
  EXPECT_EQ(tool->FindAt(ScreenOf(2, 0)), b);
  EXPECT_EQ(tool->FindAt(ScreenOf(0, 0)), nullptr);
}

TEST_F(SelectByFingerTest, WithoutACameraNothingIsSelectedAndTheReasonIsLogged) {
  Make("A", {0, 0});
  // SetUp's camera is the only one, so deactivating its object leaves the tool with none to turn
  // screen points into world points.
  Camera::main()->gameObject()->SetActive(false);
  EXPECT_EQ(TapAt(0, 0), Lines{});
  EXPECT_TRUE(tw.Logged(LogType::Warning, "no camera"));
}

}  // namespace
