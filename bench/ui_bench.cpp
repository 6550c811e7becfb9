/*
 * Measures frames of a crowded screen, sprites under a canvas of images and labels, and the cost
 * of changing one label. BusyScreen builds the whole scene in its constructor and steps it three
 * times, so the first frames fall outside the timed loops. The frame benchmarks then step the
 * world with either the software renderer or a backend that draws nothing. The label benchmark
 * adds its own counter to the same canvas and never steps the world while timing.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

std::shared_ptr<Sprite> SquareSprite(int size, Color32 colour, float border = 0.f) {
  auto texture = std::make_shared<Texture2D>(size, size);
  texture->Fill(colour);
  // A soft edge, so that blending does real work.
  for (int i = 0; i < size; ++i) {
    // Only row 0 and column 0 become clear; they keep the fill's red, green and blue, so just the
    // alpha differs from the rest of the square.
    texture->SetPixel32(i, 0, Color32{colour.r, colour.g, colour.b, 0});
    texture->SetPixel32(0, i, Color32{colour.r, colour.g, colour.b, 0});
  }
  texture->Apply();
  auto sprite = Sprite::Create(texture, Rect{0, 0, static_cast<float>(size), static_cast<float>(size)});
  sprite->border = {border, border, border, border};
  return sprite;
}

// Makes a child of the given parent on the UI layer; callers then add the Image or Label to the
// same object.
RectTransform* NewRect(Transform* parent, Vector2 position, Vector2 size) {
  GameObject* object = GameObject::Create("Element", parent);
  object->SetLayer(LayerMask::NameToLayer("UI"));
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

// A stage of 300 sprites (200×200 texture pixels each) under a camera, and a canvas of 150
// UI elements over it: 100 images (half of them sliced) and 50 labels.
struct BusyScreen {
  // Declared before input because members are built in this order and destroyed in reverse: the
  // input system is made from the world and goes away before it.
  TestWorld world;
  std::unique_ptr<InputSystem> input;

  BusyScreen(int width, int height, TestWorld::Rendering rendering, int sprites = 300)
      : world(Options(width, height, rendering)) {
    input = std::make_unique<InputSystem>(world.world());
    UiSystem::Install(world.world());
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->backgroundColor = Color{0.99f, 0.9f, 0.94f, 1};
    auto sprite = SquareSprite(200, Color32{240, 170, 200, 255});
    // A fixed seed puts the sprites in the same places on every run, so results can be compared.
    uint32_t seed = 12345;
    auto next = [&seed] {
      // Unsigned arithmetic wraps at 32 bits, and the top 24 bits divided by 2^24 give a value
      // from 0 up to but not including 1. The first call leaves seed at 87628868, which gives
      // 342300 / 16777216, about 0.0204.
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < sprites; ++i) {
      GameObject* object = GameObject::Create("Decoration");
      // Braces evaluate left to right, so x takes the first number and y the second. The ranges
      // are -5 to 5 and -9 to 9; the first x is about -4.80.
      object->transform()->SetPosition({(next() - 0.5f) * 10.f, (next() - 0.5f) * 18.f, 0});
      auto* renderer = object->AddComponent<SpriteRenderer>();
      renderer->sprite = sprite;
      renderer->sortingOrder = i;
    }

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->SetLayer(LayerMask::NameToLayer("UI"));
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<CanvasScaler>();
    // A border of 20 on each side of the 64-pixel square leaves a 24-pixel middle for the sliced
    // images.
    auto panel = SquareSprite(64, Color32{255, 255, 255, 230}, 20);
    for (int i = 0; i < 150; ++i) {
      // Five columns 200 apart and thirty rows 60 apart, centred on the canvas: i = 7 is column 2,
      // row 1, at (0, -810).
      const Vector2 position{static_cast<float>(i % 5) * 200.f - 400.f, static_cast<float>(i / 5) * 60.f - 870.f};
      RectTransform* rect = NewRect(canvasObject->transform(), position, {180, 56});
      if (i % 3 == 2) {
        auto* label = rect->gameObject()->AddComponent<Label>();
        label->SetText("Item " + std::to_string(i));
        label->fontSize = 36;
        label->color = Color{0.45f, 0.3f, 0.55f, 1};
        label->alignment = TextAnchor::MiddleCenter;
      } else {
        auto* image = rect->gameObject()->AddComponent<Image>();
        image->sprite = panel;
        // Of each six elements, numbers 0 and 4 are sliced, 1 and 3 simple, and 2 and 5 labels,
        // which gives 50 of each kind.
        image->type = i % 2 == 0 ? Image::Type::Sliced : Image::Type::Simple;
        image->color = Color{1, 0.85f, 0.92f, 0.9f};
      }
    }
    world.Step(3);
  }

  // Static because the constructor calls it to build world, before any member exists.
  static TestWorld::Options Options(int width, int height, TestWorld::Rendering rendering) {
    TestWorld::Options options;
    options.screenWidth = width;
    options.screenHeight = height;
    options.rendering = rendering;
    return options;
  }
};

// The whole frame drawn with the software renderer: width, height, sprites (0 leaves the
// UI alone over the camera's clear).
void BM_UiFrameSoftware(benchmark::State& state) {
  BusyScreen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), TestWorld::Rendering::Software,
                    static_cast<int>(state.range(2)));
  for (auto _ : state) screen.world.Step();
  // Read once after the loop, so it reports the last frame and not a sum.
  state.counters["drawn"] = static_cast<double>(screen.world.renderSystem()->drawnLastFrame());
}
BENCHMARK(BM_UiFrameSoftware)
    ->Args({540, 960, 300})
    ->Args({1080, 1920, 300})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->Unit(benchmark::kMillisecond);

// The same frame through a backend that draws nothing: what layout, raycasts and building
// the geometry cost on their own.
void BM_UiFrameNullBackend(benchmark::State& state) {
  BusyScreen screen(540, 960, TestWorld::Rendering::Null);
  for (auto _ : state) screen.world.Step();
}
BENCHMARK(BM_UiFrameNullBackend)->Unit(benchmark::kMillisecond);

// A coin counter that changes every frame, and one that does not.
void BM_LabelSetNumber(benchmark::State& state) {
  BusyScreen screen(540, 960, TestWorld::Rendering::Null);
  // Finds the canvas by the name BusyScreen gave it, so the two strings must match.
  GameObject* object = GameObject::Create("Counter", GameObject::Find("Canvas")->transform());
  object->AddComponent<RectTransform>()->SetSizeDelta({300, 80});
  auto* label = object->AddComponent<Label>();
  label->fontSize = 40;
  // Argument 0 repeats one number and 1 changes it on every pass.
  const bool changing = state.range(0) != 0;
  int frame = 0;
  for (auto _ : state) {
    // The changing number runs from 1000 to 1499 and starts over, so it has four digits like the
    // steady 1250.
    label->SetNumber(changing ? 1000 + (frame++ % 500) : 1250);
    // Asking for the mesh inside the loop counts any rebuilding done on demand.
    benchmark::DoNotOptimize(label->mesh());
  }
}
BENCHMARK(BM_LabelSetNumber)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
