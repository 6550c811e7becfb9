#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

// A software-rendered world on a small screen: 108x192 pixels with the main camera's 9.6
// orthographic size, so one world unit is 10 pixels and the world origin is pixel (54, 96).
class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 108;
  static constexpr int kHeight = 192;

  // MakeOptions is static because it runs here, before tw exists.
  RenderTest() : tw(MakeOptions()) {}

  static TestWorld::Options MakeOptions() {
    TestWorld::Options options;
    options.rendering = TestWorld::Rendering::Software;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    return options;
  }

  engine::Camera* MakeCamera(const std::string& name = "Main Camera", engine::Color background = engine::Color::black()) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->SetTag("MainCamera");
    // Ten units back from the z = 0 plane, so a sprite placed at z 0 has distance 10 when
    // drawables of equal sorting order are compared.
    object->transform()->SetPosition({0, 0, -10});
    auto* camera = object->AddComponent<engine::Camera>();
    // The orthographic size is half the visible height: 192 pixels over 19.2 units gives 10 pixels
    // per unit.
    camera->orthographicSize = 9.6f;
    camera->backgroundColor = background;
    return camera;
  }

  // A plain texture of one colour, as a sprite (100 pixels per unit).
  static std::shared_ptr<engine::Sprite> SolidSprite(engine::Color32 color, int width = 100, int height = 100,
                                                     engine::Vector2 pivot = {0.5f, 0.5f}) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    texture->Fill(color);
    // A backend keeps using the copy it has uploaded until Apply, so pixel changes need this call
    // to be sure of showing.
    texture->Apply();
    // The rectangle spans the whole texture. At the default size the sprite is 1 unit wide, which
    // is 10 screen pixels.
    return std::make_shared<engine::Sprite>(texture, engine::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)},
                                            pivot);
  }

  // A sprite whose left half is one colour and right half another, to see flips.
  static std::shared_ptr<engine::Sprite> TwoToneSprite(engine::Color32 left, engine::Color32 right, bool vertical = false) {
    auto texture = std::make_shared<engine::Texture2D>(100, 100);
    // With vertical set the split is by y, and as y counts upwards, left becomes the bottom half
    // and right the top half.
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) texture->SetPixel32(x, y, (vertical ? y : x) < 50 ? left : right);
    texture->Apply();
    return std::make_shared<engine::Sprite>(texture, engine::Rect{0, 0, 100, 100});
  }

  // The sprite may be null; the renderer is then created with nothing to draw.
  engine::SpriteRenderer* MakeSprite(const std::string& name, std::shared_ptr<engine::Sprite> sprite, engine::Vector3 position,
                                     int order = 0) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetPosition(position);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = order;
    return renderer;
  }

  // Renders a frame and reads the screen back.
  std::shared_ptr<engine::Texture2D> Frame() {
    tw.Step();
    return tw.CaptureScreen();
  }
  // The same, drawn in full even when nothing changed, for what a backend keeps between
  // frames that draw.
  std::shared_ptr<engine::Texture2D> RedrawnFrame() {
    tw.renderSystem()->Invalidate();
    return Frame();
  }

  // Channels are compared one by one, alpha included: with the default tolerance a difference of 3
  // passes and 4 fails. The failure text carries both colours, so callers need not print them.
  static ::testing::AssertionResult Near(engine::Color32 actual, engine::Color32 expected, int tolerance = 3) {
    auto off = [&](uint8_t a, uint8_t b) { return std::abs(static_cast<int>(a) - static_cast<int>(b)) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) || off(actual.a, expected.a))
      return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                           << ", " << int(actual.a) << "), wanted (" << int(expected.r) << ", "
                                           << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a) << ")";
    return ::testing::AssertionSuccess();
  }

  static constexpr engine::Color32 kBlack{0, 0, 0, 255};
  static constexpr engine::Color32 kRed{255, 0, 0, 255};
  static constexpr engine::Color32 kGreen{0, 255, 0, 255};
  static constexpr engine::Color32 kBlue{0, 0, 255, 255};
  static constexpr engine::Color32 kWhite{255, 255, 255, 255};

  TestWorld tw;
};
