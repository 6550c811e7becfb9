#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/input/input_driver.h"
#include "engine/render/camera.h"
#include "tests/support/test_world.h"

// A headless world with the engine's input, UI and collider pointer events on, and a main
// camera at (0, 0, -10) seeing 100 pixels a world unit: the screen centre is the world origin.
struct TouchStage {
  static TestWorld::Options Screen(int width, int height) {
    TestWorld::Options options;
    options.engineSystems = true;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
  }

  explicit TouchStage(int width = 1080, int height = 1920) : tw(Screen(width, height)) {
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->transform()->SetLocalPosition({0.f, 0.f, -10.f});
    camera = object->AddComponent<engine::Camera>();
    camera->orthographicSize = height / 200.f;
    center = {width / 2.f, height / 2.f};
  }

  engine::InputDriver& input() { return tw.input(); }

  // Finger `finger` goes down at `from` (one frame), then visits every point, a frame each.
  void Drag(engine::Vector2 from, std::initializer_list<engine::Vector2> path, int finger = 1) {
    input().Press(from, finger);
    tw.Step();
    for (engine::Vector2 to : path) {
      input().Move(to, finger);
      tw.Step();
    }
  }
  void Lift(int finger = 1) {
    input().Release(finger);
    tw.Step();
  }

  TestWorld tw;
  engine::Camera* camera = nullptr;
  engine::Vector2 center;
};

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
