#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

TestWorld::Options Software(int width, int height) {
  TestWorld::Options options;
  options.rendering = TestWorld::Rendering::Software;
  options.screenWidth = width;
  options.screenHeight = height;
  return options;
}

// A 200x200 picture as game art is: an opaque shape with a soft two-pixel edge on a
// transparent ground.
std::shared_ptr<Texture2D> Picture(uint8_t hue) {
  auto texture = std::make_shared<Texture2D>(200, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const float dx = x - 99.5f, dy = y - 99.5f;
      const float edge = (100.f - std::sqrt(dx * dx + dy * dy)) / 2.f;
      const uint8_t alpha = edge <= 0.f ? 0 : edge >= 1.f ? 255 : static_cast<uint8_t>(255 * edge);
      texture->SetPixel32(x, y, Color32{hue, static_cast<uint8_t>(x), static_cast<uint8_t>(y), alpha});
    }
  texture->Apply();
  return texture;
}

Camera* MainCamera() {
  GameObject* object = GameObject::Create("Main Camera");
  object->SetTag("MainCamera");
  object->transform()->SetPosition({0, 0, -10});
  auto* camera = object->AddComponent<Camera>();
  camera->orthographicSize = 9.6f;
  return camera;
}

// Sprites of 200x200 pixels spread over the view, in eight pictures, a third mirrored and,
// when asked, every fifth turned (SDL's software renderer fills turned pictures slowly).
void AddSprites(int count, bool turned = false) {
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (int i = 0; i < 8; ++i) {
    auto texture = Picture(static_cast<uint8_t>(30 * i));
    sprites.push_back(std::make_shared<Sprite>(texture, Rect{0, 0, 200, 200}));
  }
  for (int i = 0; i < count; ++i) {
    GameObject* object = GameObject::Create("sprite");
    object->transform()->SetPosition({-4.5f + (i % 10), -8.5f + (i / 10 % 18), 0});
    if (turned && i % 5 == 0) object->transform()->SetLocalEulerAngles({0, 0, 15.f + 10.f * (i % 7)});
    auto* renderer = object->AddComponent<SpriteRenderer>();
    renderer->sprite = sprites[i % sprites.size()];
    renderer->sortingOrder = i % 13;
    renderer->flipX = i % 3 == 0;
  }
}

// A whole headless frame (update, sorting, software drawing) with 300 sprites.
void BM_RenderFrame300Sprites(benchmark::State& state) {
  TestWorld tw(Software(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  MainCamera();
  AddSprites(300);
  tw.Step(2);
  for (auto _ : state) tw.Step();
  state.counters["drawn"] = tw.renderSystem()->drawnLastFrame();
}
BENCHMARK(BM_RenderFrame300Sprites)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// The same with 60 of the 300 turned by an angle.
void BM_RenderFrame300SpritesSomeTurned(benchmark::State& state) {
  TestWorld tw(Software(540, 960));
  MainCamera();
  AddSprites(300, true);
  tw.Step(2);
  for (auto _ : state) tw.Step();
}
BENCHMARK(BM_RenderFrame300SpritesSomeTurned)->Unit(benchmark::kMillisecond);

// A doll camera rendered on demand into a 600x600 target, read back and encoded as PNG.
void BM_RenderCapture600AndEncodePng(benchmark::State& state) {
  TestWorld tw(Software(540, 960));
  MainCamera();
  GameObject* dollObject = GameObject::Create("Doll Camera");
  dollObject->transform()->SetPosition({0, 0, -10});
  auto* doll = dollObject->AddComponent<Camera>();
  doll->orthographicSize = 3.f;
  doll->backgroundColor = Color(1, 1, 1, 0);
  doll->SetEnabled(false);
  AddSprites(40);
  tw.Step(2);
  size_t bytes = 0;
  for (auto _ : state) {
    auto target = RenderTexture::GetTemporary(600, 600);
    doll->targetTexture = target;
    doll->Render();
    RenderTexture::SetActive(target.get());
    Texture2D picture(600, 600, TextureFormat::RGBA32);
    picture.ReadPixels(Rect{0, 0, 600, 600}, 0, 0);
    picture.Apply();
    RenderTexture::SetActive(nullptr);
    doll->targetTexture = nullptr;
    RenderTexture::ReleaseTemporary(target);
    bytes = picture.EncodeToPNG().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderCapture600AndEncodePng)->Unit(benchmark::kMillisecond);

}  // namespace
