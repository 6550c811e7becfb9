/*
 * Draws UI into a 200×200 software-rendered screen and checks single pixels for draw order,
 * fading, masking, image types and camera or world canvases. PixelScene is the shared fixture: a
 * test builds images on its canvas, calls Draw to step the world and capture the screen, then
 * compares pixels through PixelIs. The capture is a snapshot, so a property changed later needs
 * another Draw before it shows. Positions are relative to the parent's centre, while probes count
 * from the screen's bottom-left, so canvas centre (0, 0) is pixel (100, 100).
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/raw_image.h"
#include "tests/engine/ui/ui_core_harness.h"

using namespace engine;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

// A 200×200 screen drawn for real; canvases without a scaler, so canvas units are pixels.
struct PixelScene {
  UiHarness ui{200, 200, TestWorld::Rendering::Software};
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  std::shared_ptr<Texture2D> screen;

  // Must run before At or PixelIs, because the screen pointer is empty until the first capture.
  void Draw() {
    ui.world.Step();
    screen = ui.world.CaptureScreen();
  }
  // Screen pixel, origin bottom-left.
  Color32 At(int x, int y) const { return screen->GetPixel32(x, y); }
};

// Alpha is not compared, although a failure message prints it; the tolerance absorbs rounding in
// blending.
bool Near(Color32 a, Color32 b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult PixelIs(const PixelScene& s, int x, int y, Color expected, int tolerance = 3) {
  // Returns a result with a message instead of a bool, so a failing check names the pixel and the
  // colour found there.
  const Color32 got = s.At(x, y);
  if (Near(got, Color32::From(expected), tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g)
                                       << "," << int(got.b) << "," << int(got.a);
}

// 30×30 with red 10-pixel corners, green edges and a blue middle.
std::shared_ptr<Sprite> NineSliceSprite() {
  auto texture = std::make_shared<Texture2D>(30, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
      // Both coordinates in an outer band make a corner, one alone makes an edge, and neither
      // makes the middle.
      texture->SetPixel(x, y, edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue));
    }
  }
  // Point sampling keeps the colour bands sharp when the sprite is stretched; blending between
  // texels would smear the boundaries the probes rely on.
  texture->filterMode = FilterMode::Point;
  texture->Apply();
  auto sprite = Sprite::Create(texture, Rect{0, 0, 30, 30});
  // Matches the 10-pixel bands painted above, so each of the nine slices holds a single colour.
  sprite->border = {10, 10, 10, 10};
  return sprite;
}

// Plain white leaves an image's own colour unchanged when the two are multiplied.
std::shared_ptr<Sprite> WhiteSprite(int width, int height) {
  auto texture = std::make_shared<Texture2D>(width, height);
  texture->Fill(Color32{255, 255, 255, 255});
  texture->Apply();
  return Sprite::Create(texture, Rect{0, 0, static_cast<float>(width), static_cast<float>(height)});
}

}  // namespace

TEST(UiCoreRender, ImagesDrawInHierarchyOrder) {
  PixelScene s;
  // On screen the back image covers 50 to 150 on both axes, the child x 100 to 140, the later
  // sibling x 40 to 80, and the disabled square 90 to 110.
  Image* back = UiHarness::NewImage("Back", s.canvas->transform(), {0, 0}, {100, 100}, kRed);
  UiHarness::NewImage("Child", back->transform(), {20, 0}, {40, 40}, kGreen);
  UiHarness::NewImage("Later", s.canvas->transform(), {-40, 0}, {40, 40}, kBlue);
  UiHarness::NewImage("Hidden", s.canvas->transform(), {0, 0}, {20, 20}, Color::white())->SetEnabled(false);
  s.Draw();
  // This probe is inside the disabled square but left of the child, so only the back image can
  // show here.
  EXPECT_TRUE(PixelIs(s, 95, 100, kRed));    // the hidden white square stays hidden
  EXPECT_TRUE(PixelIs(s, 120, 100, kGreen));  // the child over its parent
  EXPECT_TRUE(PixelIs(s, 60, 100, kBlue));    // the later sibling over the parent
  EXPECT_TRUE(PixelIs(s, 52, 52, kRed));
  EXPECT_TRUE(PixelIs(s, 30, 100, Color::black()));
  // The back image ends at y 150, so this is the first row of background with one to spare.
  EXPECT_TRUE(PixelIs(s, 100, 151, Color::black()));
}

TEST(UiCoreRender, CanvasGroupsFadeAndSortingOrderStacksCanvases) {
  PixelScene s;
  Image* panel = UiHarness::NewImage("Panel", s.canvas->transform(), {0, 0}, {200, 200}, Color::white());
  // Half alpha applies to the panel's own image as well as to its descendants, so nested groups
  // multiply: the inner image ends up at 0.5 × 0.5 = 0.25.
  panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* inner = UiHarness::NewImage("Inner", panel->transform(), {50, 50}, {50, 50}, kRed);
  inner->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* solid = UiHarness::NewImage("Solid", panel->transform(), {-50, 50}, {30, 30}, kBlue);
  solid->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  // The canvases are created in the order 0, 1, -1, so stacking by creation would put the green
  // floor over everything. The sorting order has to decide instead.
  Canvas* top = UiHarness::NewCanvas("Top", 1);
  UiHarness::NewImage("Badge", top->transform(), {-50, -50}, {40, 40}, kBlue);
  Canvas* bottom = UiHarness::NewCanvas("Bottom", -1);
  UiHarness::NewImage("Floor", bottom->transform(), {-50, -50}, {100, 100}, kGreen);
  s.Draw();
  EXPECT_TRUE(PixelIs(s, 100, 100, Color{0.5f, 0.5f, 0.5f}, 4));                  // white at half over black
  // The panel gives grey 0.5 here. Red at a quarter over it is 0.25 + 0.75 × 0.5 = 0.625 in the
  // red channel and 0.75 × 0.5 = 0.375 in the others.
  EXPECT_TRUE(PixelIs(s, 150, 150, Color{0.5f + 0.25f * 0.5f, 0.375f, 0.375f}, 4));  // red at a quarter over that
  EXPECT_TRUE(PixelIs(s, 50, 50, kBlue));                                          // the higher canvas on top
  // The floor covers 0 to 100 on both axes. Half-strength white over its green leaves green at 1
  // and lifts red and blue to 0.5.
  EXPECT_TRUE(PixelIs(s, 20, 20, Color{0.5f, 1.f, 0.5f}, 4));                       // the lower one under the panel
  EXPECT_TRUE(PixelIs(s, 50, 150, kBlue));  // a group that ignores its parents shows at full strength
}

TEST(UiCoreRender, MasksClipTheirChildren) {
  PixelScene s;
  RectTransform* viewport = UiHarness::NewCentred("Viewport", s.canvas->transform(), {0, 0}, {100, 100});
  auto* frame = viewport->gameObject()->AddComponent<Image>();
  frame->color = kBlue;
  // The mask takes its shape from the image on the same object, so children are clipped to x and y
  // 50 to 150.
  auto* mask = viewport->gameObject()->AddComponent<Mask>();
  // The row spans x 100 to 200 and straddles the mask's right edge at 150, which the probes at 140
  // and 160 test from both sides.
  UiHarness::NewImage("Row", viewport, {50, 0}, {100, 20}, kRed);
  UiHarness::NewImage("Outside", viewport, {0, 80}, {20, 20}, kGreen);
  UiHarness::NewImage("After", s.canvas->transform(), {-80, 80}, {10, 10}, kGreen);
  s.Draw();
  EXPECT_TRUE(PixelIs(s, 140, 100, kRed));
  EXPECT_TRUE(PixelIs(s, 160, 100, Color::black()));  // the row beyond the mask
  EXPECT_TRUE(PixelIs(s, 100, 180, Color::black()));  // a child wholly outside
  EXPECT_TRUE(PixelIs(s, 20, 180, kGreen));           // drawing after the mask is not clipped
  EXPECT_TRUE(PixelIs(s, 60, 60, kBlue));

  // Hiding the mask's own graphic must not switch off clipping shape or children: the blue goes,
  // the red row stays.
  mask->showMaskGraphic = false;
  s.Draw();
  EXPECT_TRUE(PixelIs(s, 60, 60, Color::black()));
  EXPECT_TRUE(PixelIs(s, 140, 100, kRed));
}

TEST(UiCoreRender, SlicedImagesKeepTheirCorners) {
  PixelScene s;
  Image* image = UiHarness::NewImage("Sliced", s.canvas->transform(), {0, 0}, {120, 60}, Color::white());
  image->sprite = NineSliceSprite();
  image->type = Image::Type::Sliced;
  s.Draw();
  // The rect spans x 40..160, y 70..130.
  EXPECT_TRUE(PixelIs(s, 45, 75, kRed));
  // Corners keep their 10 pixels at any size of image, so this one covers x 150 to 160 and y 120
  // to 130.
  EXPECT_TRUE(PixelIs(s, 154, 124, kRed));
  EXPECT_TRUE(PixelIs(s, 100, 75, kGreen));
  EXPECT_TRUE(PixelIs(s, 45, 100, kGreen));
  EXPECT_TRUE(PixelIs(s, 100, 100, kBlue));
  // If the whole sprite were stretched, its side band would be 40 pixels wide, reaching x 80, and
  // this pixel would be green.
  EXPECT_TRUE(PixelIs(s, 60, 90, kBlue));  // stretched centre starts 10 pixels in

  // Drops the middle slice alone; the border slices are still drawn.
  image->fillCenter = false;
  s.Draw();
  EXPECT_TRUE(PixelIs(s, 100, 100, Color::black()));
  EXPECT_TRUE(PixelIs(s, 45, 75, kRed));
}

TEST(UiCoreRender, FilledImagesShowTheirFillAmount) {
  struct Case {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 filled, empty;  // probes, in pixels from the rect's bottom-left (rect 100×100)
  };
  // Linear fills are probed 5 pixels to either side of the boundary, such as 25 and 35 for 0.3 of
  // 100. In the radial cases origins 0, 1 and 2 are bottom, right and top. Three quarters
  // clockwise from the bottom passes left, top and right, leaving the lower-right quadrant empty.
  // A tenth from the right is a 36-degree wedge, so the probe just below the middle is filled and
  // the one just above is not.
  const Case cases[] = {
      {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, 0.3f, {25, 50}, {35, 50}},
      {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, 0.3f, {75, 50}, {65, 50}},
      {"vertical from the bottom", Image::FillMethod::Vertical, 0, true, 0.6f, {50, 55}, {50, 65}},
      {"vertical from the top", Image::FillMethod::Vertical, 1, true, 0.6f, {50, 45}, {50, 35}},
      {"radial from the top, clockwise", Image::FillMethod::Radial360, 2, true, 0.25f, {75, 75}, {25, 75}},
      {"radial from the top, anticlockwise", Image::FillMethod::Radial360, 2, false, 0.25f, {25, 75}, {75, 75}},
      {"radial from the bottom, three quarters", Image::FillMethod::Radial360, 0, true, 0.75f, {25, 25}, {75, 25}},
      {"radial from the right, a little", Image::FillMethod::Radial360, 1, true, 0.1f, {90, 45}, {90, 55}},
  };
  for (const Case& c : cases) {
    // Each case gets its own world, so the previous fill cannot show through.
    PixelScene s;
    Image* image = UiHarness::NewImage("Fill", s.canvas->transform(), {0, 0}, {100, 100}, kGreen);
    image->sprite = WhiteSprite(16, 16);
    image->type = Image::Type::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->fillAmount = c.amount;
    s.Draw();
    // A 100×100 rect centred on a 200×200 screen starts at pixel 50, hence the shift.
    EXPECT_TRUE(PixelIs(s, 50 + static_cast<int>(c.filled.x), 50 + static_cast<int>(c.filled.y), kGreen)) << c.name;
    EXPECT_TRUE(PixelIs(s, 50 + static_cast<int>(c.empty.x), 50 + static_cast<int>(c.empty.y), Color::black())) << c.name;
  }
}

TEST(UiCoreRender, PreserveAspectNativeSizeAndRawImages) {
  PixelScene s;
  Image* image = UiHarness::NewImage("Portrait", s.canvas->transform(), {0, 0}, {100, 100}, kRed);
  // The sprite is half as wide as it is high, so keeping its shape in the 100×100 rect leaves it
  // at x 75 to 125.
  image->sprite = WhiteSprite(50, 100);
  image->preserveAspect = true;
  auto texture = std::make_shared<Texture2D>(2, 1);
  texture->SetPixel(0, 0, kBlue);
  texture->SetPixel(1, 0, kGreen);
  texture->filterMode = FilterMode::Point;
  texture->Apply();
  auto* raw = UiHarness::NewCentred("Raw", s.canvas->transform(), {0, -80}, {40, 20})->gameObject()->AddComponent<RawImage>();
  raw->texture = texture;
  // The rect is in fractions of the texture: starting at half its width picks the second texel.
  raw->uvRect = Rect{0.5f, 0, 0.5f, 1};  // only the green half
  s.Draw();
  EXPECT_TRUE(PixelIs(s, 100, 100, kRed));
  EXPECT_TRUE(PixelIs(s, 70, 100, Color::black()));  // fitted 50 wide inside the 100 square
  // Left of the raw image's middle at x 100, where the whole texture would have shown blue.
  EXPECT_TRUE(PixelIs(s, 85, 20, kGreen));

  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vector2{50, 100}));
  raw->SetNativeSize();
  // The native size counts just the part selected by uvRect: half of 2 by all of 1 is 1×1.
  EXPECT_EQ(raw->rectTransform()->sizeDelta(), (Vector2{1, 1}));
}

TEST(UiCoreRender, CameraCanvasesDrawWithTheirCameraUnderOverlays) {
  PixelScene s;
  GameObject* cameraObject = GameObject::Create("UICamera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographicSize = 1.f;
  camera->backgroundColor = Color::white();
  // The mask has one bit per layer, so the layer's index is shifted into place. NewCanvas and
  // NewImage put their objects on the UI layer.
  camera->cullingMask = 1 << LayerMask::NameToLayer("UI");
  Canvas* screen = UiHarness::NewCanvas("Screen");
  screen->renderMode = RenderMode::ScreenSpaceCamera;
  screen->SetWorldCamera(camera);
  UiHarness::NewImage("Stage", screen->transform(), {0, 0}, {100, 100}, kGreen);
  UiHarness::NewImage("Badge", s.canvas->transform(), {0, 0}, {20, 20}, kRed);
  s.Draw();
  // Both images cover the centre and both canvases have sorting order 0, so red on top shows that
  // the overlay is drawn after the camera's canvas.
  EXPECT_TRUE(PixelIs(s, 100, 100, kRed));
  EXPECT_TRUE(PixelIs(s, 70, 70, kGreen));
  // Outside the stage, which covers 50 to 150, the camera's own background shows.
  EXPECT_TRUE(PixelIs(s, 20, 20, Color::white()));

  // A camera that does not see the UI layer does not draw the canvas.
  camera->cullingMask = 1;
  s.Draw();
  // With bit 0 alone set, the place where the stage was falls back to the background colour.
  EXPECT_TRUE(PixelIs(s, 70, 70, Color::white()));
}

TEST(UiCoreRender, WorldCanvasesDrawAmongTheStageInWorldUnits) {
  PixelScene s;
  // The scene's overlay canvas is not needed here; the sign is the one canvas left active.
  s.canvas->gameObject()->SetActive(false);
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  // The view is two units high over 200 pixels, and its centre is at pixel (100, 100).
  camera->orthographicSize = 1.f;  // 100 pixels a unit on this screen
  camera->backgroundColor = Color::white();
  Canvas* sign = UiHarness::NewCanvas("Sign");
  sign->renderMode = RenderMode::WorldSpace;
  RectTransform* rect = sign->rectTransform();
  rect->SetSizeDelta({100, 50});
  // At 0.01 the 100×50 canvas is 1 by 0.5 world units, which is 100×50 pixels here. Its centre at
  // (0.5, 0.25) lands on pixel (150, 125), so the board covers x 100 to 200 and y 100 to 150.
  rect->SetLocalScale({0.01f, 0.01f, 1});
  rect->SetPosition({0.5f, 0.25f, 0});
  UiHarness::NewRect("Board", rect, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>()->color =
      kGreen;
  s.Draw();
  EXPECT_TRUE(PixelIs(s, 150, 125, kGreen));
  // Five pixels below the board, and the next probe is five to its left.
  EXPECT_TRUE(PixelIs(s, 150, 95, Color::white()));
  EXPECT_TRUE(PixelIs(s, 95, 125, Color::white()));
  // Raycasts need a camera: its own, else the one tagged main (there is none yet).
  EXPECT_FALSE(EventSystem::current()->Raycast({150, 125}).isValid());
  // No step follows the tagging, so the main camera has to be looked up when the raycast is made.
  cameraObject->SetTag("MainCamera");
  EXPECT_EQ(EventSystem::current()->Raycast({150, 125}).eventCamera.Get(), camera);
  // With the camera now found, a miss here is down to the position: the point lies below the
  // board.
  EXPECT_FALSE(EventSystem::current()->Raycast({150, 95}).isValid());
}
