#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/debug.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "showroom/clamped_pinch_scale.h"
#include "tests/showroom/touch_stage.h"

namespace {

using engine::Vector2;
using engine::Vector3;

struct PinchStage : TouchStage {
  // Fingers 1 and 2 go down `fromSpread` pixels left and right of `at`, then spread to
  // `toSpread` in one frame: a pinch ratio of toSpread / fromSpread.
  void Pinch(Vector2 at, float fromSpread, float toSpread) {
    input().Press(at - Vector2{fromSpread, 0}, 1);
    input().Press(at + Vector2{fromSpread, 0}, 2);
    tw.Step();
    input().Move(at - Vector2{toSpread, 0}, 1);
    input().Move(at + Vector2{toSpread, 0}, 2);
    tw.Step();
  }
  void LiftBoth() {
    input().Release(1);
    input().Release(2);
    tw.Step();
  }
};

TEST(ClampedPinchScale, ThePinchScalesWithinHalfToOneAndAHalf) {
  struct Case {
    const char* what;
    Vector3 scale;
    float sensitivity;
    float fromSpread, toSpread;
    Vector3 expected;
  };
  const Case cases[] = {
      {"apart", {1, 1, 1}, 1, 100, 120, {1.2f, 1.2f, 1.2f}},
      {"together", {1, 1, 1}, 1, 100, 80, {0.8f, 0.8f, 0.8f}},
      {"would reach 1.7", {1, 1, 1}, 1, 100, 170, {1.5f, 1.5f, 1.5f}},
      {"would reach 0.3", {1, 1, 1}, 1, 100, 30, {0.5f, 0.5f, 0.5f}},
      {"from 1.4, past the top", {1.4f, 1.4f, 1.4f}, 1, 100, 120, {1.5f, 1.5f, 1.5f}},
      {"exactly 1.5 stays", {1, 1, 1}, 1, 100, 150, {1.5f, 1.5f, 1.5f}},
      {"sensitivity is the power of the ratio", {1, 1, 1}, 0.5f, 100, 144, {1.2f, 1.2f, 1.2f}},
      {"a flip survives inside the limits", {-1, 1, 1}, 1, 100, 120, {-1.2f, 1.2f, 1.2f}},
      {"the z scale decides the limit", {1, 1, 2}, 1, 100, 90, {1.5f, 1.5f, 1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PinchStage stage;
    engine::GameObject* room = engine::GameObject::Create("Room");
    room->transform()->SetLocalScale(c.scale);
    auto* pinch = room->AddComponent<ClampedPinchScale>();
    pinch->Sensitivity = c.sensitivity;
    stage.Pinch(stage.center, c.fromSpread, c.toSpread);
    ExpectNear(room->transform()->localScale(), c.expected);
    ExpectNear(room->transform()->position(), {0, 0, 0});
  }
}

TEST(ClampedPinchScale, AKeptPinchNeverLeavesTheLimits) {
  PinchStage stage;
  engine::GameObject* room = engine::GameObject::Create("Room");
  room->AddComponent<ClampedPinchScale>();
  stage.input().Press(stage.center - Vector2{100, 0}, 1);
  stage.input().Press(stage.center + Vector2{100, 0}, 2);
  stage.tw.Step();
  for (float spread : {130.f, 169.f, 260.f, 130.f, 65.f, 20.f}) {
    stage.input().Move(stage.center - Vector2{spread, 0}, 1);
    stage.input().Move(stage.center + Vector2{spread, 0}, 2);
    stage.tw.Step();
    const float scale = room->transform()->localScale().x;
    EXPECT_GE(scale, 0.5f - 1e-5f);
    EXPECT_LE(scale, 1.5f + 1e-5f);
  }
  // 1.3, 1.69 -> 1.5, 3 -> 1.5, then halved twice and more: 0.75, 0.375 -> 0.5, 0.5 kept.
  EXPECT_NEAR(room->transform()->localScale().x, 0.5f, 1e-5f);
}

TEST(ClampedPinchScale, OneFingerDoesNotZoom) {
  PinchStage stage;
  engine::GameObject* room = engine::GameObject::Create("Room");
  room->AddComponent<ClampedPinchScale>();
  stage.Drag(stage.center, {stage.center + Vector2{300, 0}, stage.center - Vector2{200, 100}});
  ExpectNear(room->transform()->localScale(), {1, 1, 1});
}

TEST(ClampedPinchScale, RelativeZoomsAboutThePinchCentre) {
  struct Case {
    const char* what;
    Vector3 scale;
    Vector2 pinchAt;  // screen pixels
    float toSpread;   // from 100
    Vector3 position, expectedScale;
  };
  const Case cases[] = {
      {"the object moves away from the centre", {1, 1, 1}, {540, 960}, 120, {1.2f, -0.6f, 0}, {1.2f, 1.2f, 1.2f}},
      {"and toward it", {1, 1, 1}, {540, 960}, 50, {0.5f, -0.25f, 0}, {0.5f, 0.5f, 0.5f}},
      {"a pinch right on the object keeps it there", {1, 1, 1}, {640, 910}, 120, {1, -0.5f, 0}, {1.2f, 1.2f, 1.2f}},
      // 1.4 can only grow to 1.5, so the object moves as for a zoom of 1.5 / 1.4.
      {"against the limit it moves only as far as it zoomed", {1.4f, 1.4f, 1.4f}, {540, 960}, 130,
       {1.5f / 1.4f, -0.5f * 1.5f / 1.4f, 0}, {1.5f, 1.5f, 1.5f}},
      {"at the limit it does not slide", {1.5f, 1.5f, 1.5f}, {540, 960}, 130, {1, -0.5f, 0}, {1.5f, 1.5f, 1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PinchStage stage;
    engine::GameObject* room = engine::GameObject::Create("Room");
    room->transform()->SetPosition({1, -0.5f, 0});
    room->transform()->SetLocalScale(c.scale);
    auto* pinch = room->AddComponent<ClampedPinchScale>();
    pinch->Relative = true;
    stage.Pinch(c.pinchAt, 100, c.toSpread);
    ExpectNear(room->transform()->position(), c.position);
    ExpectNear(room->transform()->localScale(), c.expectedScale);
  }
}

TEST(ClampedPinchScale, DampingSpreadsTheMoveButNotTheZoom) {
  PinchStage stage;
  engine::GameObject* room = engine::GameObject::Create("Room");
  room->transform()->SetPosition({1, 0, 0});
  auto* pinch = room->AddComponent<ClampedPinchScale>();
  pinch->Relative = true;
  pinch->Damping = 10.f;
  stage.Pinch(stage.center, 100, 120);
  const float factor = 1.f - std::exp(-10.f / 60.f);
  ExpectNear(room->transform()->localScale(), {1.2f, 1.2f, 1.2f});
  EXPECT_NEAR(room->transform()->position().x, 1.f + 0.2f * factor, 1e-4f);
  stage.LiftBoth();
  stage.tw.Step(600);
  EXPECT_NEAR(room->transform()->position().x, 1.2f, 1e-3f);
  ExpectNear(pinch->remainingScale, {0, 0, 0}, 1e-3f);
}

TEST(ClampedPinchScale, TheWheelZoomsAboutThePointer) {
  PinchStage stage;
  engine::GameObject* room = engine::GameObject::Create("Room");
  room->transform()->SetPosition({1, 0, 0});
  room->AddComponent<ClampedPinchScale>()->Relative = true;
  stage.input().Hover({640, 960});  // over the object
  stage.input().Wheel(1);
  stage.tw.Step();
  ExpectNear(room->transform()->localScale(), {1.1f, 1.1f, 1.1f});
  ExpectNear(room->transform()->position(), {1, 0, 0});
}

TEST(ClampedPinchScale, RelativeWithoutACameraSaysSoAndOnlyScales) {
  PinchStage stage;
  stage.camera->gameObject()->SetTag("Untagged");
  engine::GameObject* room = engine::GameObject::Create("Room");
  room->transform()->SetPosition({1, 0, 0});
  room->AddComponent<ClampedPinchScale>()->Relative = true;
  engine::Debug::SetConsoleEnabled(false);
  stage.Pinch(stage.center, 100, 120);
  stage.input().Move(stage.center - Vector2{130, 0}, 1);
  stage.tw.Step();
  engine::Debug::SetConsoleEnabled(true);
  ExpectNear(room->transform()->position(), {1, 0, 0});
  EXPECT_GT(room->transform()->localScale().x, 1.2f);
  int errors = 0;
  for (const auto& entry : stage.tw.logs())
    errors += entry.message ==
              "Failed to find camera. Either tag your cameras MainCamera, or set one in this component.";
  EXPECT_EQ(errors, 1) << "said once, not every frame of the pinch";
}

TEST(ClampedPinchScale, AnInterfaceElementZoomsAboutTheCentreInItsCanvas) {
  PinchStage stage;
  engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
  canvasObject->AddComponent<engine::RectTransform>();
  canvasObject->AddComponent<engine::Canvas>();  // an overlay: canvas pixels are screen pixels
  engine::GameObject* photo = engine::GameObject::Create("Photo", canvasObject->transform());
  auto* rect = photo->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({300, 400});
  rect->SetAnchoredPosition({100, -60});
  photo->AddComponent<ClampedPinchScale>()->Relative = true;
  stage.tw.Step();
  stage.Pinch(stage.center, 100, 150);
  EXPECT_NEAR(rect->anchoredPosition().x, 150.f, 1e-2f);
  EXPECT_NEAR(rect->anchoredPosition().y, -90.f, 1e-2f);
  ExpectNear(rect->localScale(), {1.5f, 1.5f, 1.5f});
}

}  // namespace
