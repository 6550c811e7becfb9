/*
 * Draws small scenes through cameras and reads the pixels back, to check that render targets,
 * viewports, depth order, clear flags, culling masks and coordinate conversions agree with what is
 * drawn. The tests build cameras and sprites with the fixture's helpers, run a frame, and probe
 * single pixels whose place is worked out by hand from the camera's scale. Read positions count
 * from the bottom-left, with y upwards. The last test covers the pool of temporary render textures
 * and the active target, and needs no world.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

using CameraTest = RenderTest;

// A 4x4-pixel texture with a different colour in each pixel, drawn with point filtering.
std::shared_ptr<Sprite> CheckerSprite() {
  auto texture = std::make_shared<Texture2D>(4, 4);
  // Red tells the column and green the row, so texel (2, 1) is (160, 100, 128). A flipped or
  // swapped axis therefore changes the colours instead of passing unnoticed.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      texture->SetPixel32(x, y, Color32{static_cast<uint8_t>(40 + 60 * x), static_cast<uint8_t>(40 + 60 * y), 128, 255});
  // Without point filtering the colours would run into each other and the probes could not expect
  // exact texels.
  texture->filterMode = FilterMode::Point;
  texture->Apply();
  // 4 pixels at 2 pixels per unit: 2x2 world units.
  return std::make_shared<Sprite>(texture, Rect{0, 0, 4, 4}, Vector2{0.5f, 0.5f}, 2.f);
}

TEST_F(CameraTest, RendersIntoATargetThatReadsBackAndSurvivesPng) {
  MakeCamera();
  // A doll camera of its own: not drawn every frame, only on demand.
  GameObject* dollObject = GameObject::Create("Doll Camera");
  dollObject->transform()->SetPosition({100, 0, -10});
  auto* doll = dollObject->AddComponent<Camera>();
  doll->orthographicSize = 3.f;  // 600 pixels over 6 units: 100 pixels a unit
  doll->backgroundColor = Color(1, 1, 1, 0);
  // A disabled camera is left out of the frame but still draws when Render() is called.
  doll->SetEnabled(false);
  auto target = RenderTexture::GetTemporary(600, 600);
  doll->targetTexture = target;
  SpriteRenderer* checker = MakeSprite("checker", CheckerSprite(), {100, 0, 0});
  MakeSprite("red", SolidSprite(kRed), {101.5f, 1.5f, 0});

  tw.Step();
  doll->Render();
  // ReadPixels copies from the active target, so it is set just for the read and put back to null,
  // the screen, afterwards.
  RenderTexture::SetActive(target.get());
  Texture2D capture(600, 600, TextureFormat::RGBA32);
  capture.ReadPixels(Rect{0, 0, 600, 600}, 0, 0);
  capture.Apply();
  RenderTexture::SetActive(nullptr);
  tw.SavePng(capture, "doll_camera_capture");

  // The checker spans pixels 200..399 both ways; each texel is 50 pixels.
  for (int ty = 0; ty < 4; ++ty)
    for (int tx = 0; tx < 4; ++tx) {
      // 225 is the middle of the first texel: the checker starts at pixel 200, and half a texel is
      // 25 pixels.
      Color32 expected{static_cast<uint8_t>(40 + 60 * tx), static_cast<uint8_t>(40 + 60 * ty), 128, 255};
      EXPECT_TRUE(Near(capture.GetPixel32(225 + 50 * tx, 225 + 50 * ty), expected)) << tx << ", " << ty;
    }
  // The square is 1.5 units from the camera's axis both ways: 300 + 150 = 450.
  EXPECT_TRUE(Near(capture.GetPixel32(450, 450), kRed)) << "the red square at (1.5, 1.5) from the camera";
  EXPECT_TRUE(Near(capture.GetPixel32(100, 100), Color32{255, 255, 255, 0})) << "the clear colour keeps its alpha";
  EXPECT_TRUE(checker->isVisible());

  // The main camera, far away, saw none of it; the disabled doll camera did not draw there.
  auto screen = tw.CaptureScreen();
  EXPECT_TRUE(Near(screen->GetPixel32(54, 96), kBlack));

  std::vector<uint8_t> png = capture.EncodeToPNG();
  // Decoding needs data and the comparisons need a texture, so the test stops here if either is
  // missing.
  ASSERT_FALSE(png.empty());
  auto decoded = Texture2D::Decode(png, "capture");
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->width(), 600);
  EXPECT_EQ(decoded->height(), 600);
  // PNG is lossless, so every pixel must come back equal, the clear background with alpha 0
  // included.
  EXPECT_EQ(decoded->GetPixels32(), capture.GetPixels32());
  // Gives the target back to the pool, from which a later GetTemporary of this size may take it.
  RenderTexture::ReleaseTemporary(target);
}

TEST_F(CameraTest, ReadPixelsCopiesARectangleToAnOffset) {
  MakeCamera();
  MakeSprite("red", SolidSprite(kRed), {0, 0, 0});  // pixels 49..58 x 91..100
  tw.Step();
  // Each case copies source to (destX, destY) of a 16x16 texture filled with 7s, then looks at one
  // pixel, so a pixel the copy did not reach is still recognisable.
  struct Case {
    Rect source;
    int destX, destY;
    int probeX, probeY;  // in the texture
    Color32 expected;
  };
  // A probe (px, py) shows screen pixel (source.x + px - destX, source.y + py - destY). From
  // source (44, 86), probe (4, 4) is (48, 90), just outside the red square, and (5, 5) is (49,
  // 91), its first pixel. From source (-5, -5), probe (5, 5) is the screen's corner.
  const std::vector<Case> cases{
      {{49, 91, 10, 10}, 0, 0, 0, 0, kRed},
      {{49, 91, 10, 10}, 0, 0, 9, 9, kRed},
      {{44, 86, 20, 20}, 0, 0, 4, 4, kBlack},
      {{44, 86, 20, 20}, 0, 0, 5, 5, kRed},
      {{49, 91, 10, 10}, 6, 6, 6, 6, kRed},
      {{49, 91, 10, 10}, 6, 6, 5, 5, Color32{7, 7, 7, 7}},  // untouched
      {{-5, -5, 10, 10}, 0, 0, 5, 5, kBlack},                 // clipped to the screen
  };
  for (const Case& c : cases) {
    Texture2D texture(16, 16);
    texture.Fill(Color32{7, 7, 7, 7});
    texture.ReadPixels(c.source, c.destX, c.destY);
    EXPECT_TRUE(Near(texture.GetPixel32(c.probeX, c.probeY), c.expected, 0))
        << c.source.x << "," << c.source.y << " -> " << c.destX << "," << c.destY << " probe " << c.probeX << "," << c.probeY;
  }
  // RGB24 keeps the colour and drops the alpha.
  Texture2D rgb(4, 4, TextureFormat::RGB24);
  // The rectangle lies wholly inside the red square. Three bytes a pixel give 48 bytes, and a
  // pixel read back counts as opaque.
  rgb.ReadPixels(Rect{50, 92, 4, 4}, 0, 0);
  EXPECT_EQ(rgb.GetPixel32(1, 1), kRed);
  EXPECT_EQ(rgb.rawData().size(), 4u * 4u * 3u);
}

TEST_F(CameraTest, ViewportsDepthAndClearFlags) {
  Camera* left = MakeCamera("left", Color(0, 1, 0, 1));
  // The left half of a screen 108 pixels wide, which is 54 pixels and an aspect of 54 / 192.
  left->rect = Rect{0, 0, 0.5f, 1};
  left->depth = 0;
  Camera* overlay = MakeCamera("overlay");
  overlay->depth = 1;
  overlay->clearFlags = CameraClearFlags::Nothing;
  overlay->cullingMask = 1 << LayerMask::NameToLayer("UI");
  // At 10 pixels a unit, x 4 is pixel 54 + 40 = 94 for the overlay camera. For the left camera it
  // would be 27 + 40 = 67, beyond its half, so the blue can only come from the overlay.
  SpriteRenderer* ui = MakeSprite("ui", SolidSprite(kBlue), {4, 0, 0});
  ui->gameObject()->SetLayer(LayerMask::NameToLayer("UI"));

  EXPECT_FLOAT_EQ(left->aspect(), 54.f / 192.f);
  EXPECT_EQ(left->pixelWidth(), 54);
  // The list runs by rising depth, which is also the drawing order.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{left, overlay}));

  auto screen = Frame();
  tw.SavePng(*screen, "viewports");
  EXPECT_TRUE(Near(screen->GetPixel32(10, 10), kGreen)) << "the left camera clears its half";
  EXPECT_TRUE(Near(screen->GetPixel32(90, 10), kBlack)) << "the right half keeps the frame's black";
  EXPECT_TRUE(Near(screen->GetPixel32(94, 96), kBlue)) << "the overlay camera draws over, clearing nothing";
  // The left camera's view is centred on its half.
  EXPECT_EQ(left->WorldToScreenPoint({0, 0, 0}).xy(), (Vector2{27, 96}));

  // Drawn first now; the left camera clears only its own half, so the sprite on the right stays.
  overlay->depth = -1;
  screen = Frame();
  EXPECT_TRUE(Near(screen->GetPixel32(94, 96), kBlue));
  EXPECT_EQ(Camera::allCameras().front(), overlay);
}

TEST_F(CameraTest, ScreenWorldAndViewportConversionsAgreeWithDrawing) {
  Camera* camera = MakeCamera();
  // A moved and turned camera, since one at the origin with no turn would hide a missing offset or
  // a wrong sign.
  camera->transform()->SetPosition({3, -2, -10});
  camera->transform()->SetEulerAngles({0, 0, 30});
  const std::vector<Vector3> points{{3, -2, 0}, {5, 1, 0}, {-1, -6, 0}, {0, 2, 0}};
  for (Vector3 p : points) {
    Vector3 screen = camera->WorldToScreenPoint(p);
    // The z of the screen point is carried back as well: it holds the distance from the camera,
    // without which the world point would be undetermined.
    Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    Vector3 viewport = camera->WorldToViewportPoint(p);
    EXPECT_NEAR(viewport.x, screen.x / kWidth, 1e-5);
    EXPECT_NEAR(viewport.y, screen.y / kHeight, 1e-5);
    Vector3 fromViewport = camera->ViewportToWorldPoint(viewport);
    EXPECT_NEAR(fromViewport.x, p.x, 1e-4);
    EXPECT_NEAR(fromViewport.y, p.y, 1e-4);
  }
  // A small sprite at each point lands on the pixel the conversion names.
  for (Vector3 p : points) MakeSprite("dot", SolidSprite(kRed, 30, 30), p);
  auto screen = Frame();
  for (Vector3 p : points) {
    Vector3 s = camera->WorldToScreenPoint(p);
    // Truncating gives the pixel that contains the point, as pixel n covers n up to n + 1.
    EXPECT_TRUE(Near(screen->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y)), kRed)) << p.x << ", " << p.y;
  }
  // The z of 10 is measured from the camera, which stands at z -10, so the point lands on z 0.
  Vector3 centre = camera->ViewportToWorldPoint({0.5f, 0.5f, 10});
  EXPECT_NEAR(centre.x, 3.f, 1e-5);
  EXPECT_NEAR(centre.y, -2.f, 1e-5);
  EXPECT_NEAR(centre.z, 0.f, 1e-5);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  GameObject* other = GameObject::Create("other");
  // Enabled and at the lowest depth, yet not main, because it lacks the tag.
  other->AddComponent<Camera>()->depth = -5;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* main = MakeCamera();
  EXPECT_EQ(Camera::main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST(RenderTextureTest, TemporariesAreReusedBySizeAfterRelease) {
  auto a = RenderTexture::GetTemporary(64, 32);
  auto b = RenderTexture::GetTemporary(64, 32);
  // Both are still handed out, so the pool must not give the same texture twice.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->width(), 64);
  EXPECT_EQ(a->height(), 32);
  EXPECT_EQ(a->depth(), 24);
  RenderTexture::ReleaseTemporary(a);
  // The released texture itself comes back. Width and height are not interchangeable, as the 32x64
  // request shows.
  EXPECT_EQ(RenderTexture::GetTemporary(64, 32), a);
  EXPECT_NE(RenderTexture::GetTemporary(32, 64), a);
  RenderTexture::SetActive(b.get());
  EXPECT_EQ(RenderTexture::active(), b.get());
  {
    // Made active and then destroyed at the end of the block, so that a stale pointer would be
    // noticed.
    RenderTexture gone(8, 8);
    RenderTexture::SetActive(&gone);
  }
  EXPECT_EQ(RenderTexture::active(), nullptr) << "a destroyed target is no longer active";
}

}  // namespace
