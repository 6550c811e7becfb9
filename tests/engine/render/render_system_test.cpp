/*
 * Checks the order in which RenderSystem draws cameras, sprites and registered drawables, and how
 * it is installed in a world and removed again. FakeCanvas stands for a drawable: a test registers
 * it, renders a frame, and then looks at pixels, at the draw count or at the context it was
 * handed. Its fields can be changed while it is registered, and the next frame goes by the new
 * values. The install tests build their own TestWorld instead of the fixture's, because they need
 * a world with no render system or with the default one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/scene_manager.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_render_backend.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;

namespace {

// A canvas stand-in: fills a rectangle (in its context's input space) with one colour.
class FakeCanvas : public IDrawable {
 public:
  FakeCanvas(Rect area, Color color, bool overlay, int order = 0) : area(area), color(color), overlay(overlay), order(order) {}
  ~FakeCanvas() override {
    // Asks for the current system instead of keeping a pointer, so a canvas that outlives its
    // system has nothing to call.
    if (RenderSystem* system = RenderSystem::Current()) system->Unregister(this);
  }
  bool IsOverlay() const override { return overlay; }
  // Compared by identity, so a canvas whose camera is null is drawn by no camera.
  bool DrawnBy(const Camera& c) const override { return camera == &c; }
  int SortingLayerValue() const override { return layer; }
  int SortingOrder() const override { return order; }
  bool IsActive() const override { return active; }
  float DistanceFrom(const Camera&) const override { return distance; }
  void Draw(const RenderContext& context) override {
    // Counted before the throw below, so a draw that fails is counted too.
    ++draws;
    lastContext = context;
    if (throws) throw std::runtime_error("canvas broke");
    // Corners run from bottom-left round to top-left with y upwards. The units are those of the
    // context: screen points for an overlay, world units under a camera.
    const Vector3 corners[4] = {{area.xMin(), area.yMin(), 0}, {area.xMax(), area.yMin(), 0}, {area.xMax(), area.yMax(), 0},
                                {area.xMin(), area.yMax(), 0}};
    context.DrawQuad(nullptr, corners, Rect{0, 0, 1, 1}, color);
  }

  Rect area;
  Color color;
  bool overlay;
  int order;
  int layer = 0;
  float distance = 0;
  bool active = true;
  bool throws = false;
  const Camera* camera = nullptr;
  int draws = 0;
  RenderContext lastContext;
};

using RenderSystemTest = RenderTest;

TEST_F(RenderSystemTest, OverlaysDrawAfterCamerasInSortingOrderInScreenPoints) {
  MakeCamera("cam", Color(0, 0, 1, 1));
  // The order of 1000 is higher than any overlay's here. The sprite covers x 49 to 58 and y 91 to
  // 100, clear of the lower overlay, which ends at 60.
  MakeSprite("red", SolidSprite(kRed), {0, 0, 0}, 1000);
  // Screen points: origin bottom-left. The upper one covers the bottom-left corner.
  FakeCanvas lower(Rect{0, 0, 60, 60}, Color(0, 1, 0, 1), true, 5);
  FakeCanvas upper(Rect{0, 0, 20, 20}, Color(1, 1, 1, 1), true, 10);
  // Covers the whole screen with the highest order, so if an inactive drawable were drawn, the
  // white, green and blue probes would all fail.
  FakeCanvas hidden(Rect{0, 0, 108, 192}, Color(1, 0, 0, 1), true, 20);
  hidden.active = false;
  // The upper canvas is registered before the lower one, so only the sorting order can put it on
  // top.
  for (FakeCanvas* c : {&upper, &lower, &hidden}) tw.renderSystem()->Register(c);
  tw.renderSystem()->Register(&upper);  // twice is once

  auto screen = Frame();
  tw.SavePng(*screen, "overlays");
  EXPECT_TRUE(Near(screen->GetPixel32(10, 10), kWhite)) << "the higher order is on top";
  EXPECT_TRUE(Near(screen->GetPixel32(40, 40), kGreen));
  EXPECT_TRUE(Near(screen->GetPixel32(54, 96), kRed)) << "the sprite, above the overlays' reach";
  EXPECT_TRUE(Near(screen->GetPixel32(100, 180), kBlue)) << "the camera's clear colour";
  EXPECT_EQ(upper.draws, 1);
  EXPECT_EQ(hidden.draws, 0);
  EXPECT_EQ(upper.lastContext.camera, nullptr);
  EXPECT_EQ(upper.lastContext.targetWidth, kWidth);
  // Target pixels count y downwards, so the bottom-left screen point lands at y 192.
  EXPECT_EQ(upper.lastContext.ToPixels({0, 0, 0}), (Vector2{0, static_cast<float>(kHeight)}));

  // One call is enough although the canvas was registered twice, and the green one beneath it
  // shows again.
  tw.renderSystem()->Unregister(&upper);
  EXPECT_TRUE(Near(Frame()->GetPixel32(10, 10), kGreen));
}

TEST_F(RenderSystemTest, CameraDrawablesSortAmongThatCamerasRenderers) {
  Camera* camera = MakeCamera();
  Camera* other = MakeCamera("other");
  // The second camera exists but is off, which the last case below relies on.
  other->SetEnabled(false);
  MakeSprite("red", SolidSprite(kRed), {0, 0, 0}, 5);
  // World units, drawn by the first camera between the sprite's order and above it.
  FakeCanvas canvas(Rect{-1, -1, 2, 2}, Color(0, 1, 0, 1), false, 4);
  canvas.camera = camera;
  tw.renderSystem()->Register(&canvas);
  // The sprite has order 5 and distance 10. A higher order wins outright, and distance decides
  // only between equal orders.
  struct Case {
    int order;
    float distance;
    const Camera* drawnBy;
    Color32 centre;
  };
  const std::vector<Case> cases{
      {4, 0, camera, kRed},      // lower order: behind the sprite
      {6, 0, camera, kGreen},    // higher order: in front
      {5, 20, camera, kRed},     // same order, farther than the sprite (10 away): behind
      {5, 5, camera, kGreen},    // same order, nearer: in front
      {9, 0, other, kRed},       // drawn only by a camera that is off
  };
  for (const Case& c : cases) {
    canvas.order = c.order;
    canvas.distance = c.distance;
    canvas.camera = c.drawnBy;
    EXPECT_TRUE(Near(Frame()->GetPixel32(54, 96), c.centre)) << c.order << " " << c.distance;
  }
  // The last case left the canvas with the disabled camera. Given back to the active one, it is
  // drawn with that camera in its context, where an overlay gets null.
  canvas.camera = camera;
  Frame();
  EXPECT_EQ(canvas.lastContext.camera, camera);
}

TEST_F(RenderSystemTest, EachFrameStartsBlackAndAThrowingDrawableIsLoggedNotFatal) {
  Camera* camera = MakeCamera("cam", Color(1, 0, 0, 1));
  EXPECT_TRUE(Near(Frame()->GetPixel32(5, 5), kRed));
  camera->SetEnabled(false);
  // The red of the frame before must not remain: the screen is cleared even when no camera does
  // it.
  EXPECT_TRUE(Near(Frame()->GetPixel32(5, 5), kBlack)) << "no camera: the frame's black";

  // Order 0 puts the throwing canvas before the good one, so the green pixel proves that drawing
  // went on after the exception. Overlays need no camera, so both are drawn with the camera still
  // off.
  FakeCanvas broken(Rect{0, 0, 10, 10}, Color(1, 1, 1, 1), true, 0);
  broken.throws = true;
  FakeCanvas fine(Rect{50, 50, 10, 10}, Color(0, 1, 0, 1), true, 1);
  tw.renderSystem()->Register(&broken);
  tw.renderSystem()->Register(&fine);
  auto screen = Frame();
  EXPECT_TRUE(tw.Logged(LogType::Exception, "canvas broke"));
  EXPECT_TRUE(Near(screen->GetPixel32(55, 55), kGreen)) << "the next one still draws";
}

TEST(RenderSystemInstallTest, AdoptsWhatWasMadeBeforeAndLeavesCleanly) {
  TestWorld::Options options;
  options.rendering = TestWorld::Rendering::None;
  options.screenWidth = 40;
  options.screenHeight = 40;
  TestWorld tw(options);
  EXPECT_EQ(RenderSystem::Current(), nullptr);
  GameObject* cameraObject = GameObject::Create("cam");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  // Twice the size is 4 units of height over 40 pixels.
  camera->orthographicSize = 2;  // 10 pixels a unit
  camera->backgroundColor = Color::black();
  auto texture = std::make_shared<Texture2D>(10, 10);
  texture->Fill(Color32{0, 255, 0, 255});
  GameObject* spriteObject = GameObject::Create("sprite");
  spriteObject->AddComponent<SpriteRenderer>()->sprite =
      std::make_shared<Sprite>(texture, Rect{0, 0, 10, 10}, Vector2{0.5f, 0.5f}, 10.f);  // 1 unit: 10 pixels
  // A step without any render system must work, and it does not count towards the system's own
  // frame number, which is 1 after the next step.
  tw.Step();
  {
    // Created after the camera and the sprite, so it has to find them itself. The block ends its
    // life before that of the world it refers to.
    RenderSystem system(tw.world(), SdlRenderBackend::CreateHeadless(40, 40));
    EXPECT_EQ(RenderSystem::Current(), &system);
    ASSERT_EQ(system.cameras().size(), 1u);
    tw.Step();
    EXPECT_EQ(system.frame(), 1);
    auto screen = system.CaptureScreen();
    EXPECT_EQ(screen->width(), 40);
    // The sprite covers pixels 15 to 24 both ways around the centre, so (20, 20) is inside it and
    // (2, 2) shows the background.
    EXPECT_EQ(screen->GetPixel32(20, 20), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(screen->GetPixel32(2, 2), (Color32{0, 0, 0, 255}));
  }
  EXPECT_EQ(RenderSystem::Current(), nullptr);
  tw.Step();  // its frame hooks are gone with it
  // Components that the system had taken on must still be removable after it is gone.
  Destroy(spriteObject);
  tw.Step();
  // Rendering or reading pixels without a system is reported in the log and has no other effect
  // that the test looks for.
  camera->Render();
  EXPECT_TRUE(tw.Logged(LogType::Warning, "no render system"));
  Texture2D probe(2, 2);
  probe.ReadPixels(Rect{0, 0, 2, 2}, 0, 0);
  EXPECT_TRUE(tw.Logged(LogType::Error, "ReadPixels: no render system"));
}

TEST(RenderSystemInstallTest, TheDefaultTestWorldDrawsThroughANullBackend) {
  TestWorld tw;
  ASSERT_NE(tw.renderSystem(), nullptr);
  EXPECT_EQ(tw.renderSystem()->backend().screenWidth(), 1080);
  EXPECT_EQ(tw.renderSystem()->backend().screenHeight(), 1920);
  GameObject::Create("cam")->AddComponent<Camera>();
  tw.Step();
  EXPECT_EQ(tw.renderSystem()->frame(), 1);
  // Even the null backend answers a capture with a picture of the screen's size; nothing is
  // claimed about its pixels.
  auto screen = tw.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->width(), 1080);
}

}  // namespace
