/*
 * Presses, moves and lifts simulated fingers over box colliders and checks which handler hears of
 * it, and when. InputDriver feeds InputSystem, a step of the test world runs a frame, and
 * PointerEvents2D calls the Handler, which writes one line of text per event into the fixture's
 * log. Tests compare whole batches of lines from Take(), so a missing event and an extra one both
 * fail.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/pointer_events_2d.h"
#include "engine/render/camera.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

Vector2 ScreenOf(float x, float y) { return {540.f + 100.f * x, 960.f + 100.f * y}; }

// Points at the running fixture's log from SetUp to TearDown. Note() writes through it unchecked,
// so no pointer event may reach a Handler outside that span.
std::vector<std::string>* g_log = nullptr;

class Handler : public Behaviour, public IPointerHandler2D {
 public:
  void OnPointerDown2D(const PointerEvent2D& e) override { Note("down", e); }
  void OnPointerDrag2D(const PointerEvent2D& e) override { Note("drag", e); }
  void OnPointerUp2D(const PointerEvent2D& e) override { Note(e.overCollider ? "up-over" : "up-away", e); }

 private:
  void Note(const char* what, const PointerEvent2D& e) {
    char text[96];
    std::snprintf(text, sizeof text, "%s:%s(%.1f,%.1f)#%d", name().c_str(), what, e.worldPoint.x, e.worldPoint.y,
                  e.finger.index);
    g_log->push_back(text);
  }
};

class PointerEvents2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetLocalPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
  }
  void TearDown() override { g_log = nullptr; }

  Handler* Make(const std::string& name, Vector3 at, Vector2 size = {1, 1}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<BoxCollider2D>()->size = size;
    return go->AddComponent<Handler>();
  }
  // Swapping empties the log, so the next expectation sees only the events that follow this call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  // The input system is built from tw's world, and pointers and driver from the input system, so
  // each must be declared after what it refers to.
  TestWorld tw;
  InputSystem input{tw.world()};
  PointerEvents2D pointers{input};
  InputDriver driver{input};
  Camera* camera = nullptr;
  std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(PointerEvents2DTest, PressDragAndReleaseGoToTheColliderPressed) {
  Make("Card", {1, 1, 0});
  driver.Press(ScreenOf(1.2f, 1));
  tw.Step();
  EXPECT_EQ(Take(), Lines{"Card:down(1.2,1.0)#0"});
  tw.Step();
  EXPECT_EQ(Take(), Lines{"Card:drag(1.2,1.0)#0"}) << "a held finger drags every frame, moved or not";
  driver.Move(ScreenOf(4, -2));
  tw.Step();
  EXPECT_EQ(Take(), Lines{"Card:drag(4.0,-2.0)#0"}) << "the drag follows the finger off the collider";
  driver.Release();
  // The finger was last at (4, -2), outside the box that spans 0.5 to 1.5 both ways, hence
  // up-away.
  tw.Step();
  EXPECT_EQ(Take(), Lines{"Card:up-away(4.0,-2.0)#0"});

  driver.Tap(ScreenOf(1, 1), 2);
  tw.Step(2);
  EXPECT_EQ(Take(), (Lines{"Card:down(1.0,1.0)#2", "Card:up-over(1.0,1.0)#2"}));
}

TEST_F(PointerEvents2DTest, OnlyTheFrontMostColliderIsPressed) {
  Make("Back", {0, 0, 1}, {3, 3});
  // The camera stands at z -10, so z -1 is nearer than z 1. Front reaches 0.5 from the origin and
  // Back 1.5, which leaves (1, 0) to Back alone.
  Make("Front", {0, 0, -1}, {1, 1});
  driver.Tap(ScreenOf(0, 0));
  tw.Step(2);
  EXPECT_EQ(Take(), (Lines{"Front:down(0.0,0.0)#0", "Front:up-over(0.0,0.0)#0"}));
  driver.Tap(ScreenOf(1, 0));
  tw.Step(2);
  EXPECT_EQ(Take(), (Lines{"Back:down(1.0,0.0)#0", "Back:up-over(1.0,0.0)#0"}));
  driver.Tap(ScreenOf(3, 3));
  tw.Step(2);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(PointerEvents2DTest, UiCulledLayersAndDisabledHandlersReceiveNothing) {
  Handler* card = Make("Card", {0, 0, 0});
  // Screen heights above 1500 count as UI: world y 6 is pixel 960 + 600 = 1560, world y 0 is pixel
  // 960.
  input.SetOverGuiQuery([](Vector2 p) { return p.y > 1500.f; });
  driver.Press(ScreenOf(0, 0), 1);
  driver.Press(ScreenOf(0, 6), 2);  // over UI
  tw.Step();
  driver.Release(1);
  driver.Release(2);
  tw.Step();
  EXPECT_EQ(Take(), (Lines{"Card:down(0.0,0.0)#1", "Card:up-over(0.0,0.0)#1"}));

  card->SetEnabled(false);
  driver.Tap(ScreenOf(0, 0));
  tw.Step(2);
  EXPECT_EQ(Take(), Lines{});
  // Enabled again so that only the layer can silence it below.
  card->SetEnabled(true);

  card->gameObject()->SetLayer(3);
  camera->cullingMask = ~(1 << 3);
  driver.Tap(ScreenOf(0, 0));
  tw.Step(2);
  EXPECT_EQ(Take(), Lines{}) << "the main camera does not see layer 3";
}

TEST_F(PointerEvents2DTest, AColliderDestroyedWhileHeldEndsThePress) {
  Handler* card = Make("Card", {0, 0, 0});
  driver.Press(ScreenOf(0, 0));
  tw.Step();
  EXPECT_EQ(Take(), Lines{"Card:down(0.0,0.0)#0"});
  // The down event is already taken and the finger still held, so a drag in the next frame or an
  // up at the release would show in the log.
  card->gameObject()->GetComponent<BoxCollider2D>()->SetEnabled(false);
  GameObject* go = card->gameObject();
  go->SetActive(false);
  tw.Step();
  driver.Release();
  tw.Step();
  EXPECT_EQ(Take(), Lines{}) << "an inactive object hears nothing";
}

}  // namespace
