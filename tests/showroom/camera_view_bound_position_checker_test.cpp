#include <gtest/gtest.h>

#include "engine/core/debug.h"
#include "engine/input/drag_translate.h"
#include "showroom/camera_view_bound_position_checker.h"
#include "tests/showroom/touch_stage.h"

namespace {

using engine::Vector3;

// A camera of orthographic size 5 on a 960 x 1920 screen (aspect 0.5): its view is 5 units
// wide, -2.5..2.5 about the camera; the vertical band is 9.6 above and below it.
TEST(CameraViewBoundPositionChecker, BoundsTheViewAcrossAndTheReferenceHeightUpAndDown) {
  struct Case {
    const char* what;
    Vector3 cameraAt;
    float paddingTop, paddingBottom;
    Vector3 position;
    bool out;
    Vector3 bounded;
  };
  const Case cases[] = {
      {"inside", {0, 0, -10}, 0, 0, {1, -3, 4}, false, {1, -3, 4}},
      {"on the right edge", {0, 0, -10}, 0, 0, {2.5f, 0, 0}, false, {2.5f, 0, 0}},
      {"right of the view", {0, 0, -10}, 0, 0, {3, 0, 0}, true, {2.5f, 0, 0}},
      {"left of the view, z kept", {0, 0, -10}, 0, 0, {-7, 1, -2}, true, {-2.5f, 1, -2}},
      {"above, inside the top padding: reported, not moved", {0, 0, -10}, 2, 0, {0, 11, 0}, true, {0, 11, 0}},
      {"above the top padding", {0, 0, -10}, 2, 0, {0, 12, 0}, true, {0, 11.6f, 0}},
      {"below, no bottom padding", {0, 0, -10}, 2, 0, {0, -12, 0}, true, {0, -9.6f, 0}},
      {"below the bottom padding", {0, 0, -10}, 0, 1, {0, -12, 0}, true, {0, -10.6f, 0}},
      {"a negative padding counts as none", {0, 0, -10}, -3, -3, {0, 12, 0}, true, {0, 9.6f, 0}},
      {"out on both axes", {0, 0, -10}, 0, 0, {9, -20, 0}, true, {2.5f, -9.6f, 0}},
      {"the bounds follow the camera", {10, 5, -10}, 0, 0, {9, 14, 0}, false, {9, 14, 0}},
      {"right of the moved camera's view", {10, 5, -10}, 0, 0, {13, 5, 0}, true, {12.5f, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TouchStage stage(960, 1920);
    stage.camera->orthographicSize = 5.f;
    stage.camera->transform()->SetPosition(c.cameraAt);
    auto* checker = engine::GameObject::Create("Stage")->AddComponent<CameraViewBoundPositionChecker>();
    checker->paddingTop = c.paddingTop;
    checker->paddingBottom = c.paddingBottom;
    stage.tw.Step();
    EXPECT_FLOAT_EQ(checker->defaultHeight, 9.6f);
    Vector3 bounded;
    EXPECT_EQ(checker->IsPositionOutOfBound(c.position, bounded), c.out);
    ExpectNear(bounded, c.bounded);
  }
}

TEST(CameraViewBoundPositionChecker, ASetCameraWinsOverTheMainOne) {
  TouchStage stage(960, 1920);
  engine::GameObject* dollCamera = engine::GameObject::Create("Doll Camera");
  dollCamera->transform()->SetPosition({20, 0, -10});
  auto* camera = dollCamera->AddComponent<engine::Camera>();
  camera->orthographicSize = 5.f;
  auto* checker = engine::GameObject::Create("Stage")->AddComponent<CameraViewBoundPositionChecker>();
  checker->SetCamera(camera);
  stage.tw.Step();
  EXPECT_EQ(checker->MyCamera(), camera);
  EXPECT_FLOAT_EQ(checker->bottomLeftBound().x, 17.5f);
  EXPECT_FLOAT_EQ(checker->topRightBound().x, 22.5f);
  Vector3 bounded;
  EXPECT_TRUE(checker->IsPositionOutOfBound({0, 0, 0}, bounded)) << "inside the main camera's view only";
}

TEST(CameraViewBoundPositionChecker, WithoutACameraItSaysSoAndKeepsThePosition) {
  TestWorld tw;
  engine::Debug::SetConsoleEnabled(false);
  auto* checker = engine::GameObject::Create("Stage")->AddComponent<CameraViewBoundPositionChecker>();
  tw.Step();
  Vector3 bounded;
  EXPECT_FALSE(checker->IsPositionOutOfBound({100, 100, 1}, bounded));
  engine::Debug::SetConsoleEnabled(true);
  ExpectNear(bounded, {100, 100, 1});
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "no main camera"));
}

// A doll dragged with the finger past the right edge of the screen comes back to the edge
// when the finger lifts; one let go inside the view stays where it was left.
TEST(CameraViewBoundPositionChecker, PullsADollDraggedOffScreenBackIntoView) {
  TouchStage stage;  // view -5.4..5.4 across, -9.6..9.6 up and down
  engine::GameObject* doll = engine::GameObject::Create("Doll");
  doll->transform()->SetPosition({0, 1, -0.02f});
  doll->AddComponent<engine::DragTranslate>();
  auto* checker = doll->AddComponent<CameraViewBoundPositionChecker>();

  stage.Drag(stage.center, {stage.center + engine::Vector2{400, 0}, stage.center + engine::Vector2{800, -300}});
  stage.Lift();
  ExpectNear(doll->transform()->position(), {8, -2, -0.02f});
  EXPECT_TRUE(checker->PullBackIntoView(*doll->transform()));
  ExpectNear(doll->transform()->position(), {5.4f, -2, -0.02f});

  stage.Drag(stage.center, {stage.center + engine::Vector2{-300, 0}});
  stage.Lift();
  EXPECT_FALSE(checker->PullBackIntoView(*doll->transform()));
  ExpectNear(doll->transform()->position(), {2.4f, -2, -0.02f});
}

}  // namespace
