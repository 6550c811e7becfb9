/*
 * Renders small scenes through the fixture's camera and checks single pixels of the resulting
 * frame, so a mapping, sorting, blending, flipping or culling mistake shows up as a wrong colour
 * at a known spot. The tests build sprites with the fixture's helpers, call Frame for a picture
 * and then probe it. The probes share one mapping: a unit is 10 pixels, the world origin lands on
 * pixel (54, 96), and y grows upwards. Table-driven tests keep one camera and change or replace
 * the sprites between cases.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

using SpriteRendererTest = RenderTest;

// The expected pixel follows from the origin at (54, 96): 54 + 2 * 10 = 74 and 96 + 3 * 10 = 126.
// The same point is then sent back through ScreenToWorldPoint, so the two directions must agree
// with each other as well as with the drawn picture.
TEST_F(SpriteRendererTest, DrawsASpriteWhereItsWorldPositionMapsOnScreen) {
  Camera* camera = MakeCamera();
  MakeSprite("red", SolidSprite(kRed), {2, 3, 0});
  auto screen = Frame();
  tw.SavePng(*screen, "sprite_at_world_position");

  // One unit is 10 pixels; (2, 3) is pixel (74, 126); the sprite is 10 pixels wide.
  Vector3 centre = camera->WorldToScreenPoint({2, 3, 0});
  EXPECT_FLOAT_EQ(centre.x, 74.f);
  EXPECT_FLOAT_EQ(centre.y, 126.f);
  // The screen z is a depth measured from the camera, not a world z: a point at world z 0 is 10
  // units away. The reverse call below has to pass that 10 to get back to z 0.
  EXPECT_FLOAT_EQ(centre.z, 10.f);
  struct Probe {
    int x, y;
    Color32 expected;
  };
  // The sprite covers x 69..78 and y 121..130. The probes take the first and last covered pixels
  // and the ones just outside on each side, so a shift of a single pixel fails. (54, 96) is the
  // world origin, which must stay empty.
  for (const Probe& p : std::vector<Probe>{{74, 126, kRed}, {69, 121, kRed}, {78, 130, kRed}, {68, 126, kBlack},
                                           {79, 126, kBlack}, {74, 120, kBlack}, {74, 131, kBlack}, {54, 96, kBlack}})
    EXPECT_TRUE(Near(screen->GetPixel32(p.x, p.y), p.expected)) << "at " << p.x << ", " << p.y;

  // Screen to world goes back through the same mapping.
  Vector3 world = camera->ScreenToWorldPoint({74, 126, 10});
  EXPECT_NEAR(world.x, 2.f, 1e-5);
  EXPECT_NEAR(world.y, 3.f, 1e-5);
  EXPECT_NEAR(world.z, 0.f, 1e-5);
}

// Each case puts two sprites of the same size on the same x and y, so the centre pixel shows
// whichever is drawn last. A case differs in the one key it is about, or sets a weaker key against
// a stronger one, as with layer Foreground at order 0 over Default at order 100.
TEST_F(SpriteRendererTest, SortsByLayerThenOrderThenDistanceThenCreation) {
  struct Side {
    const char* layer;
    int order;
    // A smaller z is nearer to the camera: -1 is in front of 2.
    float z;
  };
  struct Case {
    const char* what;
    Side first;   // made first, red
    Side second;  // made second, green
    bool redInFront;
  };
  const std::vector<Case> cases{
      {"a higher order is in front", {"Default", 5, 0}, {"Default", 1, 0}, true},
      {"a lower order is behind", {"Default", -1, 0}, {"Default", 0, 0}, false},
      {"a later layer beats any order", {"Foreground", 0, 0}, {"Default", 100, 0}, true},
      {"Background is behind Default", {"Background", 50, 0}, {"Default", 0, 0}, false},
      {"the nearer one is in front", {"Default", 0, -1}, {"Default", 0, 2}, true},
      {"the farther one is behind", {"Default", 0, 3}, {"Default", 0, 0}, false},
      {"ties go to the later made", {"Default", 0, 0}, {"Default", 0, 0}, false},
  };
  // One camera serves every case; making it inside the loop would add a camera per case.
  MakeCamera();
  for (const Case& c : cases) {
    // Red has to be made before green, because the tie case depends on creation order: with equal
    // layer, order and z the later one, green, wins.
    SpriteRenderer* red = MakeSprite("red", SolidSprite(kRed), {0, 0, c.first.z}, c.first.order);
    red->SetSortingLayerName(c.first.layer);
    SpriteRenderer* green = MakeSprite("green", SolidSprite(kGreen), {0, 0, c.second.z}, c.second.order);
    green->SetSortingLayerName(c.second.layer);
    auto screen = Frame();
    EXPECT_TRUE(Near(screen->GetPixel32(54, 96), c.redInFront ? kRed : kGreen)) << c.what;
    // Both sprites go before the next case starts. A leftover pair at the same spot would take
    // part in the next sort and could hide its result.
    Destroy(red->gameObject());
    Destroy(green->gameObject());
    tw.Step();
  }
}

// The drawn colour is the texture colour times the tint, then blended over the background by
// alpha. With a white sprite the product is the tint itself: green 0.5 gives 0.5 * 255, rounded to
// 128.
TEST_F(SpriteRendererTest, ColourMultipliesTheSpriteAndAlphaBlends) {
  // The opaque blue background makes blending visible. Half-transparent white gives 128 in red and
  // green but stays 255 in blue, since both layers are full there; alpha 0 leaves pure blue.
  MakeCamera("cam", Color(0, 0, 1, 1));
  struct Case {
    Color tint;
    Color32 expected;
  };
  const std::vector<Case> cases{
      {Color(1, 1, 1, 1), kWhite},
      {Color(1, 0.5f, 0, 1), {255, 128, 0, 255}},
      {Color(1, 1, 1, 0.5f), {128, 128, 255, 255}},  // half white over the blue background
      {Color(1, 0, 0, 0), {0, 0, 255, 255}},
  };
  SpriteRenderer* white = MakeSprite("white", SolidSprite(kWhite), {0, 0, 0});
  for (const Case& c : cases) {
    // The same renderer is kept and only its colour changes, so this also checks that a new tint
    // reaches the next frame.
    white->color = c.tint;
    EXPECT_TRUE(Near(Frame()->GetPixel32(54, 96), c.expected)) << c.tint.r << " " << c.tint.g << " " << c.tint.a;
  }
}

// Uses a sprite that is red on one half and blue on the other, so that mirroring and turning can
// be told apart by which colour lies on which side. Flips and negative scale are separate inputs
// that must combine: one of each on the same axis cancels out.
TEST_F(SpriteRendererTest, FlipsRotationAndNegativeScaleTurnThePicture) {
  MakeCamera();
  struct Case {
    const char* what;
    bool vertical;  // two tones bottom/top instead of left/right
    bool flipX, flipY;
    float angle;
    Vector3 scale;
    Color32 left, right, bottom, top;  // what shows at each side of the centre
  };
  // Black marks the sides a case does not check. The loop picks the probe pair by testing whether
  // left is black, so a case must fill in left and right together or bottom and top together.
  const Color32 k = kBlack;
  const std::vector<Case> cases{
      {"as drawn", false, false, false, 0, {1, 1, 1}, kRed, kBlue, k, k},
      {"flipX", false, true, false, 0, {1, 1, 1}, kBlue, kRed, k, k},
      {"negative x scale", false, false, false, 0, {-1, 1, 1}, kBlue, kRed, k, k},
      {"flipX and negative scale cancel", false, true, false, 0, {-1, 1, 1}, kRed, kBlue, k, k},
      {"vertical as drawn", true, false, false, 0, {1, 1, 1}, k, k, kRed, kBlue},
      {"flipY", true, false, true, 0, {1, 1, 1}, k, k, kBlue, kRed},
      {"a quarter turn moves the top to the left", true, false, false, 90, {1, 1, 1}, kBlue, kRed, k, k},
      {"a half turn swaps left and right", false, false, false, 180, {1, 1, 1}, kBlue, kRed, k, k},
  };
  for (const Case& c : cases) {
    auto sprite = TwoToneSprite(kRed, kBlue, c.vertical);
    SpriteRenderer* renderer = MakeSprite("two tone", sprite, {0, 0, 0});
    renderer->flipX = c.flipX;
    renderer->flipY = c.flipY;
    // Positive angles about z turn the picture counter-clockwise. With red at the bottom and blue
    // on top, 90 degrees brings the blue half to the left, as the quarter-turn case expects.
    renderer->transform()->SetLocalEulerAngles({0, 0, c.angle});
    renderer->transform()->SetLocalScale(c.scale);
    auto screen = Frame();
    // The sprite spans pixels 49..58 across and 91..100 up; probe 3 pixels off the centre.
    if (c.left != k) {
      EXPECT_TRUE(Near(screen->GetPixel32(51, 96), c.left)) << c.what << ": left";
      EXPECT_TRUE(Near(screen->GetPixel32(57, 96), c.right)) << c.what << ": right";
    } else {
      EXPECT_TRUE(Near(screen->GetPixel32(54, 93), c.bottom)) << c.what << ": bottom";
      EXPECT_TRUE(Near(screen->GetPixel32(54, 99), c.top)) << c.what << ": top";
    }
    Destroy(renderer->gameObject());
    tw.Step();
  }
}

// Goes through the ways a sprite can be left out of a frame: culled layer, disabled renderer,
// inactive object, position out of view. The steps build on each other, so the order matters.
TEST_F(SpriteRendererTest, CullingMaskInactiveObjectsAndDisabledRenderersDrawNothing) {
  Camera* camera = MakeCamera();
  SpriteRenderer* ui = MakeSprite("on the UI layer", SolidSprite(kRed), {-2, 0, 0});
  ui->gameObject()->SetLayer(LayerMask::NameToLayer("UI"));
  SpriteRenderer* plain = MakeSprite("on the default layer", SolidSprite(kGreen), {2, 0, 0});

  auto screen = Frame();
  EXPECT_TRUE(Near(screen->GetPixel32(34, 96), kRed));
  EXPECT_TRUE(Near(screen->GetPixel32(74, 96), kGreen));
  EXPECT_EQ(tw.renderSystem()->drawnLastFrame(), 2);

  // The mask has one bit per layer, and clearing the UI bit leaves the other layers drawn. It
  // stays cleared for the rest of the test, which is why later counts leave out the red sprite.
  camera->cullingMask = ~(1 << LayerMask::NameToLayer("UI"));
  screen = Frame();
  EXPECT_TRUE(Near(screen->GetPixel32(34, 96), kBlack)) << "the UI layer is culled";
  EXPECT_TRUE(Near(screen->GetPixel32(74, 96), kGreen));
  EXPECT_EQ(tw.renderSystem()->drawnLastFrame(), 1);
  // Visibility is read after a step that follows the frame, here and at the end of the test.
  tw.Step();
  EXPECT_FALSE(ui->isVisible());
  EXPECT_TRUE(plain->isVisible());

  plain->SetEnabled(false);
  EXPECT_TRUE(Near(Frame()->GetPixel32(74, 96), kBlack)) << "a disabled renderer";
  // Enabled again before the object is made inactive, so the black pixel below can come from the
  // inactive object alone.
  plain->SetEnabled(true);
  plain->gameObject()->SetActive(false);
  EXPECT_TRUE(Near(Frame()->GetPixel32(74, 96), kBlack)) << "an inactive object";
  plain->gameObject()->SetActive(true);
  // 40 units is 400 pixels to the right of the origin's pixel. With the UI sprite still masked,
  // nothing is left to draw and the count must be 0.
  plain->transform()->SetPosition({40, 0, 0});
  Frame();
  EXPECT_EQ(tw.renderSystem()->drawnLastFrame(), 0) << "out of view";
  tw.Step();
  EXPECT_FALSE(plain->isVisible());
}

// At 100 texture pixels per unit the sprite is 2 by 1 units. With its bottom-left corner at (1, 1)
// it spans x 1..3 and y 1..2, so the centre is (2, 1.5), and on screen it covers x 64..83 and y
// 106..115.
TEST_F(SpriteRendererTest, PivotAndBoundsFollowTheTransform) {
  MakeCamera();
  // 200x100 pixels with the pivot at the bottom-left corner.
  SpriteRenderer* renderer = MakeSprite("wide", SolidSprite(kRed, 200, 100, {0, 0}), {1, 1, 0});
  Bounds bounds = renderer->bounds();
  EXPECT_FLOAT_EQ(bounds.center.x, 2.f);
  EXPECT_FLOAT_EQ(bounds.center.y, 1.5f);
  EXPECT_FLOAT_EQ(bounds.size.x, 2.f);
  EXPECT_FLOAT_EQ(bounds.size.y, 1.f);
  auto screen = Frame();
  EXPECT_TRUE(Near(screen->GetPixel32(65, 107), kRed));
  EXPECT_TRUE(Near(screen->GetPixel32(83, 115), kRed));
  EXPECT_TRUE(Near(screen->GetPixel32(63, 107), kBlack));
  EXPECT_TRUE(Near(screen->GetPixel32(85, 107), kBlack));

  // Scaling comes before turning: 2 by 1 becomes 4 by 3, and the quarter turn then makes that 3
  // wide and 4 high.
  renderer->transform()->SetLocalScale({2, 3, 1});
  renderer->transform()->SetLocalEulerAngles({0, 0, 90});
  bounds = renderer->bounds();
  // Rotated a quarter turn about the pivot (1, 1): x spans 1 - 3 .. 1, y spans 1 .. 1 + 4.
  EXPECT_NEAR(bounds.min().x, -2.f, 1e-5);
  EXPECT_NEAR(bounds.max().x, 1.f, 1e-5);
  EXPECT_NEAR(bounds.min().y, 1.f, 1e-5);
  EXPECT_NEAR(bounds.max().y, 5.f, 1e-5);
}

TEST_F(SpriteRendererTest, SlicedSpritesKeepTheirBorders) {
  MakeCamera();
  // 30x30 pixels: a 10-pixel red frame around a green middle.
  auto texture = std::make_shared<Texture2D>(30, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) texture->SetPixel32(x, y, (x >= 10 && x < 20 && y >= 10 && y < 20) ? kGreen : kRed);
  // Point filtering keeps the red and green texels from mixing at the edge of the frame, where the
  // probes expect pure colours.
  texture->filterMode = FilterMode::Point;
  texture->Apply();
  auto sprite = std::make_shared<Sprite>(texture, Rect{0, 0, 30, 30});
  sprite->border = {10, 10, 10, 10};
  SpriteRenderer* renderer = MakeSprite("panel", sprite, {0, 0, 0});
  renderer->drawMode = SpriteDrawMode::Sliced;
  // The panel covers x 24..83 and y 86..105. Plain stretching would double the left border to 20
  // pixels, x 24..43, and turn pixel 30 red; the green expected there is what tells slicing from
  // stretching.
  renderer->size = {6, 2};  // 60x20 pixels; each border stays 0.1 units = 1 pixel
  auto screen = Frame();
  tw.SavePng(*screen, "sliced_sprite");
  EXPECT_TRUE(Near(screen->GetPixel32(24, 86), kRed)) << "left border";
  EXPECT_TRUE(Near(screen->GetPixel32(54, 96), kGreen)) << "the middle stretches";
  EXPECT_TRUE(Near(screen->GetPixel32(30, 96), kGreen)) << "near the left edge, inside the border";
  EXPECT_TRUE(Near(screen->GetPixel32(83, 105), kRed)) << "top-right corner";
  EXPECT_TRUE(Near(screen->GetPixel32(85, 96), kBlack)) << "outside";
  // The bounds follow the requested size, not the sprite's own 0.3 by 0.3 units.
  Bounds bounds = renderer->bounds();
  EXPECT_FLOAT_EQ(bounds.size.x, 6.f);
  EXPECT_FLOAT_EQ(bounds.size.y, 2.f);
}

}  // namespace
