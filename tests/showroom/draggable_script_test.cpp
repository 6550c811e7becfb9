#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/physics2d/collider_2d.h"
#include "showroom/draggable_script.h"
#include "tests/showroom/touch_stage.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A one-unit box at `at` that can be dragged, with a record of what it raised.
struct DragStage : TouchStage {
  explicit DragStage(Vector3 at = {0, 0, 0.3f}, const std::function<void(DraggableScript&)>& setUp = {}) {
    engine::GameObject* token = engine::GameObject::Create("Token");
    token->SetActive(false);
    token->transform()->SetPosition(at);
    token->AddComponent<engine::BoxCollider2D>();
    drag = token->AddComponent<DraggableScript>();
    if (setUp) setUp(*drag);
    subscriptions.push_back(drag->onDrag.Subscribe([this] { ++drags; }));
    subscriptions.push_back(drag->onDragReachThreshold.Subscribe([this](bool reached) { thresholds.push_back(reached); }));
    subscriptions.push_back(drag->onReturnToOriginalPos.Subscribe([this] { ++returns; }));
    token->SetActive(true);
    tw.Step();
  }
  Vector3 At() const { return drag->transform()->position(); }

  DraggableScript* drag = nullptr;
  int drags = 0;
  int returns = 0;
  std::vector<bool> thresholds;
  std::vector<engine::Subscription> subscriptions;
};

TEST(DraggableScript, FollowsTheFingerFromWhereItWasHeld) {
  DragStage stage({0, 0, 0.3f}, [](DraggableScript& d) {
    d.smallScale = {0.8f, 0.8f, 1};
    d.pickUpScale = {1.2f, 1.2f, 1};
    d.offset = {0, 0.5f, 7};
  });
  ExpectNear(stage.drag->transform()->localScale(), {0.8f, 0.8f, 1});
  ExpectNear(stage.drag->homePosition(), {0, 0, 0.3f});

  // Held 0.2 units right of its centre, then carried 2 units right of the screen centre.
  stage.Drag(stage.center + Vector2{20, 0}, {});
  EXPECT_EQ(stage.drag->state, DraggableScript::State::MouseDown);
  ExpectNear(stage.drag->pressOffset(), {-0.2f, 0, 0});
  stage.input().Move(stage.center + Vector2{200, 0}, 1);
  stage.tw.Step();
  EXPECT_EQ(stage.drag->state, DraggableScript::State::Dragging);
  ExpectNear(stage.At(), {1.8f, 0.5f, 0.3f});
  ExpectNear(stage.drag->transform()->localScale(), {1.2f, 1.2f, 1});
  EXPECT_EQ(stage.drags, 1);
  stage.tw.Step();
  EXPECT_EQ(stage.drags, 2) << "raised every frame the finger stays down";

  stage.Lift();
  EXPECT_EQ(stage.drag->state, DraggableScript::State::Ready);
  ExpectNear(stage.drag->homePosition(), {1.8f, 0.5f, 0.3f});
  EXPECT_EQ(stage.returns, 0);
  EXPECT_EQ(stage.thresholds, std::vector<bool>{true});
}

TEST(DraggableScript, AReleaseDropsOnlyAValidAcceptedDrag) {
  struct Case {
    const char* what;
    float pixels;
    std::function<void(DraggableScript&)> setUp;
    bool dropped;
    std::vector<bool> thresholds;
    int drags;
  };
  const Case cases[] = {
      {"14 px is short of the threshold", 14, {}, false, {false}, 1},
      {"15 px is a drop", 15, {}, true, {true}, 1},
      {"15 px straight down too", -15, {}, true, {true}, 1},
      {"going back on every release", 100, [](DraggableScript& d) { d.goBackOnRelease = true; }, false, {true}, 1},
      {"the release hook refuses", 100, [](DraggableScript& d) { d.onReleaseIsValid = [] { return false; }; }, false,
       {true}, 1},
      {"the release hook accepts", 100, [](DraggableScript& d) { d.onReleaseIsValid = [] { return true; }; }, true,
       {true}, 1},
      {"held back until valid, short", 14, [](DraggableScript& d) { d.checkDragBeforePickUp = true; }, false, {false},
       0},
      {"held back until valid, valid", 15, [](DraggableScript& d) { d.checkDragBeforePickUp = true; }, true, {true}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragStage stage({0, 0, 0}, c.setUp);
    const Vector2 to = c.pixels < 0 ? Vector2{0, c.pixels} : Vector2{c.pixels, 0};
    stage.Drag(stage.center, {stage.center + to});
    EXPECT_EQ(stage.drag->dragIsValid, c.pixels * c.pixels >= 15.f * 15.f);
    const Vector3 carried = Vector3(to) / 100.f;
    ExpectNear(stage.At(), c.drags > 0 ? carried : Vector3{0, 0, 0});
    stage.Lift();
    EXPECT_EQ(stage.drag->state, DraggableScript::State::Ready);
    ExpectNear(stage.At(), c.dropped ? carried : Vector3{0, 0, 0});
    ExpectNear(stage.drag->homePosition(), stage.At());
    EXPECT_EQ(stage.returns, c.dropped ? 0 : 1);
    EXPECT_EQ(stage.thresholds, c.thresholds);
    EXPECT_EQ(stage.drags, c.drags);
  }
}

TEST(DraggableScript, GoingHomeTakesTheRestingScale) {
  DragStage stage({0, 0, 0}, [](DraggableScript& d) {
    d.smallScale = {0.8f, 0.8f, 1};
    d.pickUpScale = {1.2f, 1.2f, 1};
  });
  stage.Drag(stage.center, {stage.center + Vector2{10, 0}});
  ExpectNear(stage.drag->transform()->localScale(), {1.2f, 1.2f, 1});
  stage.Lift();
  ExpectNear(stage.drag->transform()->localScale(), {0.8f, 0.8f, 1});
}

TEST(DraggableScript, ARefusedPressPicksNothingUp) {
  const struct {
    const char* what;
    std::function<void(DraggableScript&)> setUp;
  } cases[] = {
      {"the press hook says no", [](DraggableScript& d) { d.onMouseDownIsPossible = [] { return false; }; }},
      {"dragging is off", [](DraggableScript& d) { d.canDrag = false; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DragStage stage({0, 0, 0}, c.setUp);
    stage.Drag(stage.center, {stage.center + Vector2{300, 0}});
    EXPECT_EQ(stage.drag->state, DraggableScript::State::Ready);
    ExpectNear(stage.At(), {0, 0, 0});
    stage.Lift();
    EXPECT_EQ(stage.drags + stage.returns + static_cast<int>(stage.thresholds.size()), 0) << "nothing raised";
  }
}

TEST(DraggableScript, OnlyTheFingerThatPickedItUpMovesIt) {
  DragStage stage;
  stage.input().Press(stage.center, 1);
  stage.tw.Step();
  stage.input().Press(stage.center + Vector2{30, 0}, 2);
  stage.input().Move(stage.center + Vector2{100, 0}, 1);
  stage.tw.Step();
  stage.input().Move(stage.center + Vector2{400, 300}, 2);
  stage.tw.Step();
  ExpectNear(stage.At(), {1, 0, 0.3f});
  stage.Lift(2);
  EXPECT_EQ(stage.drag->state, DraggableScript::State::Dragging) << "the other finger's release is not a drop";
  stage.Lift(1);
  ExpectNear(stage.drag->homePosition(), {1, 0, 0.3f});
}

TEST(DraggableScript, DisablingItMidDragPutsItBackReadyToPickUp) {
  DragStage stage;
  stage.Drag(stage.center, {stage.center + Vector2{100, 0}});
  stage.drag->SetEnabled(false);
  EXPECT_EQ(stage.drag->state, DraggableScript::State::Ready);
  ExpectNear(stage.At(), {0, 0, 0.3f});
  stage.Lift();
  stage.drag->SetEnabled(true);
  stage.Drag(stage.center, {stage.center + Vector2{0, 100}});
  stage.Lift();
  ExpectNear(stage.At(), {0, 1, 0.3f});
}

TEST(DraggableScript, WithoutAMainCameraItLogsAnExceptionAndStaysPut) {
  TouchStage stage;
  stage.camera->gameObject()->SetTag("Untagged");
  engine::Debug::SetConsoleEnabled(false);
  engine::GameObject* token = engine::GameObject::Create("Token");
  token->AddComponent<engine::BoxCollider2D>();
  auto* drag = token->AddComponent<DraggableScript>();
  stage.tw.Step();
  engine::Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(stage.tw.Logged(engine::LogType::Exception, "No main camera found."));

  stage.camera->gameObject()->SetTag("MainCamera");  // a camera that comes later is not taken
  stage.Drag(stage.center, {stage.center + Vector2{300, 0}});
  stage.Lift();
  EXPECT_EQ(drag->state, DraggableScript::State::Ready);
  ExpectNear(token->transform()->position(), {0, 0, 0});
}

}  // namespace
