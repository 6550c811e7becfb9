/*
 * Moves fingers over a 1080×1920 screen through a real input system and checks how far objects
 * follow in the world. The fixture's camera shows 100 pixels to a unit, so a 100 pixel drag is
 * worth 1 unit at the default sensitivity. Movement is the difference between a finger's positions
 * on successive frames, which is why a drag here takes one step for the press and another for the
 * move.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/drag_translate.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/input/selectable_2d.h"
#include "engine/render/camera.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class DragTranslateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetLocalPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
  }
  // Drags finger 1 from the screen centre by `pixels` over one frame.
  void Drag(Vector2 pixels) {
    driver.Press({540, 960}, 1);
    tw.Step();
    driver.Move(Vector2{540, 960} + pixels, 1);
    tw.Step();
  }

  // Declaration order matters: the input system is built from the world and the driver from the
  // input system, and destruction runs the other way round.
  TestWorld tw;
  InputSystem input{tw.world()};
  InputDriver driver{input};
  Camera* camera = nullptr;
};

TEST_F(DragTranslateTest, WorldDeltaIsTheFingerMovementOnThePlaneThroughTheCamera) {
  driver.Press({540, 960}, 1);
  tw.Step();
  driver.Move({640, 910}, 1);
  tw.Step();
  ExpectNear(Gestures::WorldDelta(Input::fingers(), *camera), {1.f, -0.5f, 0.f});
  ExpectNear(Gestures::ScreenToWorld(*camera, {640, 910}, 3.f), {1.f, -0.5f, 3.f});

  camera->orthographicSize = 4.8f;
  camera->transform()->SetLocalEulerAngles({0, 0, 90});
  SCOPED_TRACE("zoomed in twice (200 px a unit), turned a quarter counter-clockwise");
  // The finger moved (100, -50) pixels, which at 200 pixels a unit is (0.5, -0.25). The camera's
  // quarter turn maps (x, y) to (-y, x), giving (0.25, 0.5).
  ExpectNear(Gestures::WorldDelta(Input::fingers(), *camera), {0.25f, 0.5f, 0.f});
}

TEST_F(DragTranslateTest, ASelectableObjectMovesOnlyWhileSelected) {
  GameObject* doll = GameObject::Create("Doll");
  doll->transform()->SetLocalPosition({1, 1, 2});
  auto* selectable = doll->AddComponent<Selectable2D>();
  doll->AddComponent<DragTranslate>();
  Drag({100, 0});
  ExpectNear(doll->transform()->position(), {1, 1, 2});
  driver.Release(1);
  // One step shows the finger going up and the next drops it, so the following drag starts with a
  // fresh finger 1.
  tw.Step(2);

  selectable->Select();
  Drag({100, -200});
  ExpectNear(doll->transform()->position(), {2, -1, 2});
  // The last drag already left the finger at (540 + 100, 960 - 200) = (640, 760), so this move has
  // a delta of zero.
  driver.Move({640, 760}, 1);
  tw.Step();
  ExpectNear(doll->transform()->position(), {2, -1, 2});  // no movement, no drag
}

TEST_F(DragTranslateTest, FollowsInWorldSpaceUnderATurnedScaledParent) {
  GameObject* stage = GameObject::Create("Stage");
  stage->transform()->SetLocalEulerAngles({0, 0, 90});
  stage->transform()->SetLocalScale({2, -2, 1});
  GameObject* deco = GameObject::Create("Deco", stage->transform());
  auto* drag = deco->AddComponent<DragTranslate>();
  drag->sensitivity = 2.f;
  // (50, 25) pixels are (0.5, 0.25) units, doubled by the sensitivity to (1, 0.5). The parent's
  // turn and mirrored scale must not show in the world position.
  Drag({50, 25});
  ExpectNear(deco->transform()->position(), {1.f, 0.5f, 0.f});
}

TEST_F(DragTranslateTest, DampeningSpreadsTheMoveOverFrames) {
  GameObject* deco = GameObject::Create("Deco");
  auto* drag = deco->AddComponent<DragTranslate>();
  drag->dampening = 10.f;
  Drag({100, 0});
  // Only one frame of the drag has movement, so one 1/60 s share of the 1 unit has arrived: 1 -
  // e^(-1/6), about 0.154.
  float factor = 1.f - std::exp(-10.f / 60.f);
  EXPECT_NEAR(deco->transform()->position().x, factor, 1e-4f);
  driver.Release(1);
  tw.Step(120);
  EXPECT_NEAR(deco->transform()->position().x, 1.f, 1e-3f) << "the rest arrives once the finger has lifted";
}

TEST_F(DragTranslateTest, FingersThatStartedOverUiDoNotDrag) {
  // The query has to be in place before the press, because a finger is asked about only when it
  // goes down.
  input.SetOverGuiQuery([](Vector2) { return true; });
  GameObject* deco = GameObject::Create("Deco");
  deco->AddComponent<DragTranslate>();
  Drag({100, 0});
  ExpectNear(deco->transform()->position(), {0, 0, 0});
}

}  // namespace
