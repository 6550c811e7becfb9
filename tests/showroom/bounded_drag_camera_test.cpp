#include <gtest/gtest.h>

#include <cmath>

#include "app/common/camera_resolution_adapt_devices.h"
#include "app/common/check_camera_bound_rect.h"
#include "engine/core/debug.h"
#include "engine/input/selectable_2d.h"
#include "showroom/bounded_drag_camera.h"
#include "tests/showroom/touch_stage.h"

namespace {

using engine::Vector2;
using engine::Vector3;

struct DragCameraStage : TouchStage {
  DragCameraStage() { drag = camera->gameObject()->AddComponent<BoundedDragCamera>(); }
  Vector3 At() const { return camera->transform()->position(); }
  BoundedDragCamera* drag = nullptr;
};

TEST(BoundedDragCamera, WithTheDefaultsTheWorldStaysUnderTheFingerFrameByFrame) {
  DragCameraStage stage;
  stage.input().Press(stage.center, 1);
  stage.tw.Step();
  ExpectNear(stage.At(), {0, 0, -10});
  const struct {
    Vector2 finger;
    Vector3 camera;
  } frames[] = {
      {{640, 960}, {-1, 0, -10}},
      {{640, 760}, {-1, 2, -10}},
      {{340, 1060}, {2, -1, -10}},
      {{340, 1060}, {2, -1, -10}},  // held still
  };
  for (const auto& frame : frames) {
    stage.input().Move(frame.finger, 1);
    stage.tw.Step();
    ExpectNear(stage.At(), frame.camera);
  }
  stage.Lift();
  stage.tw.Step(5);
  ExpectNear(stage.At(), {2, -1, -10});
  ExpectNear(stage.drag->remainingDelta, {0, 0, 0});
}

TEST(BoundedDragCamera, AxisLocksKeepTheOtherAxis) {
  struct Case {
    const char* what;
    bool horizontal, vertical;
    Vector3 camera;
  };
  // The finger goes 100 px right and 200 px down: the world under it moves (1, -2).
  const Case cases[] = {
      {"free", false, false, {-1, 2, -10}},
      {"horizontal only", true, false, {-1, 0, -10}},
      {"vertical only", false, true, {0, 2, -10}},
      {"both", true, true, {-1, 2, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragCameraStage stage;
    stage.drag->horizontal = c.horizontal;
    stage.drag->vertical = c.vertical;
    stage.Drag(stage.center, {stage.center + Vector2{100, -200}});
    ExpectNear(stage.At(), c.camera);
  }
}

TEST(BoundedDragCamera, SensitivityScalesTheMoveAndASetCameraConvertsIt) {
  DragCameraStage stage;
  stage.drag->Sensitivity = 0.5f;
  engine::GameObject* zoomed = engine::GameObject::Create("Zoomed Camera");
  auto* other = zoomed->AddComponent<engine::Camera>();
  other->orthographicSize = 4.8f;  // 200 px a unit
  other->SetEnabled(false);
  stage.drag->ScreenDepth.camera = other;
  stage.Drag(stage.center, {stage.center + Vector2{200, 0}});
  ExpectNear(stage.At(), {-0.5f, 0, -10});
}

TEST(BoundedDragCamera, AHookThatRefusesFreezesTheFrameWithoutBuildingUpMovement) {
  DragCameraStage stage;
  stage.drag->Dampening = 10.f;
  bool allow = true;
  int asked = 0;
  Vector3 lastAsked;
  stage.drag->onCheckValidPos = [&](Vector3 in, Vector3& out) {
    ++asked;
    lastAsked = in;
    out = in;
    return allow;
  };
  stage.Drag(stage.center, {stage.center + Vector2{100, 0}});
  const float factor = 1.f - std::exp(-10.f / 60.f);
  ExpectNear(stage.At(), {-factor, 0, -10});
  ExpectNear(lastAsked, {-1, 0, -10});

  allow = false;
  const Vector3 frozenAt = stage.At();
  const Vector3 frozenRemaining = stage.drag->remainingDelta;
  stage.input().Move(stage.center + Vector2{300, 0}, 1);
  stage.tw.Step();
  ExpectNear(stage.At(), frozenAt);
  ExpectNear(stage.drag->remainingDelta, frozenRemaining);

  allow = true;
  stage.Lift();
  stage.tw.Step(240);
  ExpectNear(stage.At(), {-1, 0, -10}, 1e-3f);  // the refused 2 units never arrive
  EXPECT_GT(asked, 200) << "the hook is asked every frame, fingers or not";
}

TEST(BoundedDragCamera, DampeningSpreadsTheDragAndInertiaGlidesOnAfterTheLift) {
  const float factor = 1.f - std::exp(-10.f / 60.f);
  // Three frames with the finger on (the drag, one held still, the lift) leave
  // r = (1 - factor)^3 = e^-0.5 of the unit to go; gliding with inertia i then covers
  // r / (1 - i) instead of r.
  const float r = std::exp(-0.5f);
  const struct {
    float inertia;
    float end;
  } cases[] = {{0.f, -1.f}, {0.5f, -1.f - r}, {0.9f, -1.f - 9.f * r}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inertia);
    DragCameraStage stage;
    stage.drag->Dampening = 10.f;
    stage.drag->Inertia = c.inertia;
    stage.Drag(stage.center, {stage.center + Vector2{100, 0}});
    EXPECT_NEAR(stage.At().x, -factor, 1e-4f);
    stage.tw.Step();  // the finger held still
    EXPECT_NEAR(stage.At().x, -(1.f - (1.f - factor) * (1.f - factor)), 1e-4f) << "held fingers keep no inertia";
    stage.Lift();
    stage.tw.Step(1200);
    EXPECT_NEAR(stage.At().x, c.end, 1e-3f);
    stage.tw.Step(60);
    EXPECT_NEAR(stage.At().x, c.end, 1e-3f) << "and comes to rest";
  }
}

TEST(BoundedDragCamera, MovesOnlyWhileItsOwnSelectableIsSelected) {
  TouchStage stage;
  engine::GameObject* root = engine::GameObject::Create("Stage Root");
  auto* selectable = root->AddComponent<engine::Selectable2D>();
  root->AddComponent<BoundedDragCamera>();
  stage.Drag(stage.center, {stage.center + Vector2{100, 0}});
  ExpectNear(root->transform()->position(), {0, 0, 0});
  stage.Lift();

  selectable->Select();
  stage.Drag(stage.center, {stage.center + Vector2{100, 0}});
  ExpectNear(root->transform()->position(), {-1, 0, 0});
}

TEST(BoundedDragCamera, MoveToSelectionHeadsForTheSelectedObjectsInItsOwnPlane) {
  DragCameraStage stage;
  stage.drag->MoveToSelection();
  stage.tw.Step();
  ExpectNear(stage.At(), {0, 0, -10});  // nothing selected

  engine::Selectable2D* dolls[2];
  const Vector3 at[2] = {{2, 0, 0}, {4, 2, -0.01f}};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* doll = engine::GameObject::Create("Doll");
    doll->transform()->SetPosition(at[i]);
    dolls[i] = doll->AddComponent<engine::Selectable2D>();
    dolls[i]->Select();
  }
  stage.drag->Dampening = 10.f;
  stage.drag->MoveToSelection();
  ExpectNear(stage.At(), {0, 0, -10});  // the drag step makes the move
  ExpectNear(stage.drag->remainingDelta, {3, 1, 0});
  stage.tw.Step();
  const float factor = 1.f - std::exp(-10.f / 60.f);
  ExpectNear(stage.At(), {3 * factor, factor, -10});
  stage.tw.Step(600);
  ExpectNear(stage.At(), {3, 1, -10}, 1e-3f);
}

TEST(BoundedDragCamera, WithoutACameraTheDragSaysSoOnce) {
  TestWorld::Options options = TouchStage::Screen(1080, 1920);
  TestWorld tw(options);
  engine::Debug::SetConsoleEnabled(false);
  engine::GameObject* root = engine::GameObject::Create("Stage Root");
  root->AddComponent<BoundedDragCamera>();
  tw.input().Press({540, 960}, 1);
  tw.Step();
  for (int i = 1; i <= 3; ++i) {
    tw.input().Move({540.f + 100.f * static_cast<float>(i), 960}, 1);
    tw.Step();
  }
  engine::Debug::SetConsoleEnabled(true);
  ExpectNear(root->transform()->position(), {0, 0, 0});
  int errors = 0;
  for (const auto& entry : tw.logs()) errors += entry.type == engine::LogType::Error;
  EXPECT_EQ(errors, 1);
}

// The board's camera pans over a strip of content 30 units wide starting at x 0, with a view
// 10.8 units wide: its centre stays within 5.4..24.6 however far the finger goes.
TEST(BoundedDragCamera, TheCameraBoundRectKeepsTheViewOverTheContent) {
  DragCameraStage stage;
  stage.camera->gameObject()->SetActive(false);
  auto* adapt = stage.camera->gameObject()->AddComponent<CameraResolutionAdaptDevices>();
  adapt->fixedWidth = true;
  stage.camera->gameObject()->SetActive(true);
  engine::Transform* content = engine::GameObject::Create("Content")->transform();
  auto* bound = engine::GameObject::Create("Bound")->AddComponent<CheckCameraBoundRect>();
  bound->cam = adapt;
  bound->leanDrag = stage.drag;
  bound->objGroup = content;
  bound->SetWidthRect(30.f);
  bound->Setup();
  ExpectNear(stage.At(), {5.4f, 0, -10});

  const struct {
    const char* what;
    float fingerX;
    float cameraX;
  } frames[] = {
      {"the finger pulls the view right of the start", 740, 5.4f},
      {"back where it began: the view follows from the bound, not from the finger's start", 540, 7.4f},
      {"left into the content", 40, 12.4f},
      {"far past the end", -3000, 24.6f},
      {"back a little", -2900, 23.6f},
  };
  stage.input().Press(stage.center, 1);
  stage.tw.Step();
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.what);
    stage.input().Move({frame.fingerX, 900}, 1);
    stage.tw.Step();
    EXPECT_NEAR(stage.At().x, frame.cameraX, 1e-3f);
    EXPECT_NEAR(stage.At().y, 0.6f, 1e-3f) << "the bound leaves y alone";
  }
}

}  // namespace
