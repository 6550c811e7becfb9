/*
 * Builds a headless test world of a chosen screen size, connects input and the UI to it, and
 * offers static builders for canvases, rects and images. The builders create objects without
 * naming a world, so a harness has to exist before they are called. A test builds its tree, calls
 * world.Step() to run a frame and then reads back rects or pixels. Pointer events take the route
 * from the driver through the input system during such a step.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

// A small headless world with input, the UI wired in and an event system, plus helpers
// that build rect trees.
class UiHarness {
 public:
  explicit UiHarness(int width = 270, int height = 480,
                     TestWorld::Rendering rendering = TestWorld::Rendering::Null)
      : world(MakeOptions(width, height, rendering)) {
    input = std::make_unique<engine::InputSystem>(world.world());
    driver = std::make_unique<engine::InputDriver>(*input);
    engine::UiSystem::Install(world.world());
    // The object is not kept here; tests reach the component through EventSystem::current().
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }
  ~UiHarness() { input.reset(); }

  static TestWorld::Options MakeOptions(int width, int height, TestWorld::Rendering rendering) {
    TestWorld::Options options;
    options.screenWidth = width;
    options.screenHeight = height;
    options.rendering = rendering;
    return options;
  }

  // An overlay canvas; with `scaled` a CanvasScaler at the game's 1080×1920 reference.
  static engine::Canvas* NewCanvas(const std::string& name, int sortingOrder = 0, bool scaled = false) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->SetLayer(engine::LayerMask::NameToLayer("UI"));
    object->AddComponent<engine::RectTransform>();
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    if (scaled) object->AddComponent<engine::CanvasScaler>();
    return canvas;
  }

  static engine::RectTransform* NewRect(const std::string& name, engine::Transform* parent, engine::Vector2 anchorMin,
                                        engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                                        engine::Vector2 size) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    object->SetLayer(engine::LayerMask::NameToLayer("UI"));
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    // With the pivot already set, this position places the pivot point relative to the anchors.
    rect->SetAnchoredPosition(position);
    return rect;
  }

  // A centred rect at `position` from the parent's centre.
  static engine::RectTransform* NewCentred(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                                           engine::Vector2 size) {
    // Both anchors coincide at the parent's middle, so the size delta is the rect's actual size
    // and does not change when the parent is resized.
    return NewRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  }

  static engine::Image* NewImage(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                                 engine::Vector2 size, engine::Color color) {
    auto* image = NewCentred(name, parent, position, size)->gameObject()->AddComponent<engine::Image>();
    image->color = color;
    return image;
  }

  // Press and release at a point over two frames.
  void Click(engine::Vector2 point, int finger = 0) {
    // The step between press and release puts them in separate frames; without it both would fall
    // into the same one.
    driver->Press(point, finger);
    world.Step();
    driver->Release(finger);
    world.Step();
  }

  // Declared first so that it exists before input is built on it, and is destroyed after both
  // pointers below.
  TestWorld world;
  std::unique_ptr<engine::InputSystem> input;
  std::unique_ptr<engine::InputDriver> driver;
};
