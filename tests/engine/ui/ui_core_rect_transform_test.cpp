/*
 * Checks the arithmetic of anchored rects: from anchors, pivot, position and size to world
 * corners, and from screen points back into a rect. Expectations are written in canvas units from
 * the bottom-left and multiplied by the canvas scale where a scaler is present. A first step lets
 * the canvas take its size from the screen. Several tests then change a parent or an offset and
 * read the result with no further step, so rects have to be worked out on demand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/camera.h"
#include "tests/engine/ui/ui_core_harness.h"

using namespace engine;

namespace {

// One placement and a function for where it should land, given the canvas size, so the same row
// serves screens of different proportions.
struct Placement {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  // The expected rect in canvas units (origin at the canvas's bottom-left) for a canvas of
  // the given size.
  std::function<Rect(float cw, float ch)> expected;
};

// The size is the anchor span times the canvas size plus the size delta, and the pivot point lies
// at the anchor point plus the position. For the bottom band on a 1080-wide canvas, the width is
// 1080 - 20 = 1060 and the pivot is at x 540, so the left edge is 540 - 530 = 10. For the top
// right corner the pivot is at (cw - 20, ch - 30), which puts the left edge at cw - 220 and the
// bottom at ch - 130.
const Placement kPlacements[] = {
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
     [](float cw, float ch) { return Rect{cw / 2 - 100, ch / 2 - 50, 200, 100}; }},
    {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100},
     [](float cw, float ch) { return Rect{cw - 220, ch - 130, 200, 100}; }},
    {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60},
     [](float, float) { return Rect{10, 20, 50, 60}; }},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100},
     [](float cw, float ch) { return Rect{20, 50, cw - 40, ch - 100}; }},
    {"bottom band", {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {-20, 150},
     [](float cw, float) { return Rect{10, 100, cw - 20, 150}; }},
    {"pivot at its top-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100},
     [](float cw, float ch) { return Rect{cw / 2, ch / 2 - 100, 100, 100}; }},
    {"top band by a fraction", {0, 0.75f}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0},
     [](float cw, float ch) { return Rect{0, ch * 0.75f, cw, ch * 0.25f}; }},
};

void ExpectScreenRect(const RectTransform& rect, Rect expected, float tolerance, const std::string& what) {
  // Corner 0 is the bottom left and corner 2 the top right; the two settle an unrotated rect. On
  // an overlay canvas, world units are screen pixels.
  Vector3 corners[4];
  rect.GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, expected.xMin(), tolerance) << what;
  EXPECT_NEAR(corners[0].y, expected.yMin(), tolerance) << what;
  EXPECT_NEAR(corners[2].x, expected.xMax(), tolerance) << what;
  EXPECT_NEAR(corners[2].y, expected.yMax(), tolerance) << what;
}

}  // namespace

// With the game's 1080×1920 reference matched by width, the same layout lands on the same
// fractions of the screen at every size; a wider screen gets a shorter canvas.
TEST(UiCoreRectTransform, AnchorsAndPivotsPlaceRectsAtSeveralScreenSizes) {
  struct ScreenCase {
    int width, height;
    float scale;          // screen pixels per canvas unit
    float canvasHeight;   // in canvas units
  };
  // The scale is the screen width over 1080, and the canvas height is the screen height divided by
  // that scale. For 600×960 this is 960 / (600 / 1080) = 1728, shorter than the reference 1920.
  const ScreenCase screens[] = {{540, 960, 0.5f, 1920.f}, {1080, 1920, 1.f, 1920.f}, {600, 960, 600.f / 1080.f, 1728.f}};
  for (const ScreenCase& screen : screens) {
    UiHarness ui(screen.width, screen.height);
    Canvas* canvas = UiHarness::NewCanvas("Canvas", 0, true);
    std::vector<RectTransform*> rects;
    for (const Placement& p : kPlacements)
      rects.push_back(UiHarness::NewRect(p.name, canvas->transform(), p.anchorMin, p.anchorMax, p.pivot, p.position, p.size));
    // The scaler and the canvas size are checked first, so a failure there is not mistaken for one
    // in the placements.
    ui.world.Step();
    EXPECT_NEAR(canvas->scaleFactor, screen.scale, 1e-4f);
    const Rect canvasRect = canvas->rectTransform()->rect();
    EXPECT_NEAR(canvasRect.width, 1080.f, 0.01f);
    EXPECT_NEAR(canvasRect.height, screen.canvasHeight, 0.05f);
    // The rects were added in table order, so both lists share an index.
    for (size_t i = 0; i < rects.size(); ++i) {
      const Placement& p = kPlacements[i];
      Rect e = p.expected(1080.f, screen.canvasHeight);
      e = Rect{e.x * screen.scale, e.y * screen.scale, e.width * screen.scale, e.height * screen.scale};
      ExpectScreenRect(*rects[i], e, 0.05f, std::string(p.name) + " at " + std::to_string(screen.width));
      // Anchored positions are in canvas units and must not pick up the screen scale.
      EXPECT_NEAR(rects[i]->anchoredPosition().x, p.position.x, 1e-3f) << p.name;
      EXPECT_NEAR(rects[i]->anchoredPosition().y, p.position.y, 1e-3f) << p.name;
    }
  }
}

TEST(UiCoreRectTransform, MatchingHeightBlendsInLogSpace) {
  // A scaler on its own is enough, since the factor is computed from the size passed in and the
  // fields set here.
  CanvasScaler scaler;
  scaler.referenceResolution = {1080, 1920};
  scaler.matchWidthOrHeight = 1.f;
  // Matching by height alone gives 960 / 1920 = 0.5; the width has no say.
  EXPECT_NEAR(scaler.ComputeScaleFactor({600, 960}), 0.5f, 1e-5f);
  // The ratios are 2 for width and 0.5 for height. Their base-2 logarithms are 1 and -1, which
  // average to 0, and 2 to the power 0 is 1. A plain average would give 1.25.
  scaler.matchWidthOrHeight = 0.5f;
  // Half-way between ×2 wider and ×0.5 taller is no scaling at all.
  EXPECT_NEAR(scaler.ComputeScaleFactor({2160, 960}), 1.f, 1e-5f);
  // In this mode the factor is the fixed scaleFactor, whatever the screen size.
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 2.f;
  EXPECT_EQ(scaler.ComputeScaleFactor({100, 100}), 2.f);
}

TEST(UiCoreRectTransform, ResizingAParentKeepsChildrenAnchored) {
  UiHarness ui(1080, 1920);
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  RectTransform* panel = UiHarness::NewCentred("Panel", canvas->transform(), {0, 0}, {400, 300});
  RectTransform* corner = UiHarness::NewRect("Corner", panel, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
  RectTransform* fill = UiHarness::NewRect("Fill", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  RectTransform* inner = UiHarness::NewRect("Inner", fill, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10});
  ui.world.Step();

  panel->SetSizeDelta({600, 500});
  // No step follows, so the children have to pick up the new parent rect when read. The pivot
  // stays at the screen centre (540, 960), and the panel now spans x 540 to 1140 and y 960 to
  // 1460.
  panel->SetPivot({0, 0});  // the rect now grows from its old centre to the upper right
  EXPECT_EQ(corner->anchoredPosition().x, -10.f);
  EXPECT_EQ(fill->rect().width, 580.f);
  // The right edge is 10 inside the panel's, at 1130, so the left edge of the 50-wide corner is
  // 1080, which is 540 + 600 - 60.
  ExpectScreenRect(*corner, Rect{540 + 600 - 60, 960 + 500 - 60, 50, 50}, 1e-3f, "corner");
  // Two levels down: the fill begins 10 inside the panel, as its -20 size delta is split over both
  // sides, and the inner rect is 5 further in.
  ExpectScreenRect(*inner, Rect{540 + 10 + 5, 960 + 10 + 5, 10, 10}, 1e-3f, "inner of a stretched child");
}

TEST(UiCoreRectTransform, OffsetsInsetsAndSizes) {
  UiHarness ui(1080, 1920);
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  RectTransform* rect = UiHarness::NewRect("R", canvas->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ui.world.Step();
  // On a fully stretched rect the offsets are the distances of its lower-left and upper-right
  // corners from the parent's, so the width becomes 1080 - 10 - 30.
  rect->SetOffsetMin({10, 20});
  rect->SetOffsetMax({-30, -40});
  EXPECT_EQ(rect->offsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(rect->offsetMax(), (Vector2{-30, -40}));
  ExpectScreenRect(*rect, Rect{10, 20, 1080 - 40, 1920 - 60}, 1e-3f, "offsets");

  // Each call fixes one axis and must leave the other alone, as the single check after both shows:
  // bottom at 1920 - 100 - 50 and left at 1080 - 20 - 200.
  rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 100, 50);
  rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 20, 200);
  ExpectScreenRect(*rect, Rect{1080 - 220, 1920 - 150, 200, 50}, 1e-3f, "inset from top right");

  rect->SetAnchors({0, 0}, {0.5f, 1});
  // The anchors span half the canvas, 540 units, so a width of 300 takes a size delta of -240; the
  // size delta is not the width here.
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_NEAR(rect->rect().width, 300.f, 1e-3f);
}

TEST(UiCoreRectTransform, ReplacingAPlainTransformAndReparenting) {
  UiHarness ui(1080, 1920);
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  ui.world.Step();
  GameObject* object = GameObject::Create("Late", canvas->transform());
  object->transform()->SetLocalPosition({30, 40, 0});
  auto* rect = object->AddComponent<RectTransform>();
  // An object has one transform, so the rect takes the plain one's place and carries over its
  // local position.
  EXPECT_EQ(object->transform(), rect);
  EXPECT_EQ(rect->anchoredPosition(), (Vector2{30, 40}));

  RectTransform* other = UiHarness::NewRect("Other", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 300});
  const Vector3 before = rect->position();
  // The second argument keeps the world position. The new parent covers 100 to 400 with its centre
  // at 250, so the pivot at world x 570 becomes 320 relative to it.
  rect->SetParent(other, true);
  EXPECT_NEAR(rect->position().x, before.x, 1e-3f);
  EXPECT_NEAR(rect->position().y, before.y, 1e-3f);
  // Against its new parent's centre (the default anchors).
  EXPECT_NEAR(rect->anchoredPosition().x, 540 + 30 - 250, 1e-3f);
}

TEST(UiCoreRectTransform, ScreenPointsThroughOverlayAndCamera) {
  UiHarness ui(540, 960);
  Canvas* overlay = UiHarness::NewCanvas("Overlay", 0, true);
  RectTransform* button = UiHarness::NewCentred("Button", overlay->transform(), {100, 0}, {200, 100});

  GameObject* cameraObject = GameObject::Create("UICamera");
  // Placed away from the origin, so the canvas has to follow its camera for the probes to hit.
  cameraObject->transform()->SetPosition({3, -2, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographicSize = 9.6f;
  // Same scaler and same child placement as the overlay, so both canvases must give the same
  // answer for every probe.
  Canvas* onCamera = UiHarness::NewCanvas("CameraCanvas", 0, true);
  onCamera->renderMode = RenderMode::ScreenSpaceCamera;
  onCamera->SetWorldCamera(camera);
  onCamera->planeDistance = 50;
  RectTransform* same = UiHarness::NewCentred("Button", onCamera->transform(), {100, 0}, {200, 100});
  ui.world.Step();

  // 200×100 at (100, 0) from the centre of a 1080-wide canvas shown at half size.
  const struct {
    Vector2 point;
    bool inside;
  } probes[] = {{{320, 480}, true}, {{271, 456}, true}, {{369, 504}, true}, {{269, 480}, false}, {{320, 506}, false}};
  // The button's centre is at (270 + 50, 480) and it measures 100×50 pixels, so it covers x 270 to
  // 370 and y 455 to 505. The probes lie about a pixel to either side of those edges.
  for (const auto& probe : probes) {
    EXPECT_EQ(button->ContainsScreenPoint(probe.point, nullptr), probe.inside) << probe.point.x << "," << probe.point.y;
    EXPECT_EQ(same->ContainsScreenPoint(probe.point, camera), probe.inside) << probe.point.x << "," << probe.point.y;
  }
  Vector2 local;
  // The point is 25 pixels right of the centre and 10 above it; at half size that is 50 and 20
  // canvas units.
  ASSERT_TRUE(same->ScreenPointToLocalPoint({345, 490}, camera, local));
  EXPECT_NEAR(local.x, 50.f, 1e-2f);
  EXPECT_NEAR(local.y, 20.f, 1e-2f);
  EXPECT_NEAR(same->position().z, 40.f, 1e-4f);  // the plane, 50 in front of the camera

  Vector3 corners[4];
  same->GetWorldCorners(corners);
  // The way back from world to screen: the bottom-left corner lands on the pixel edges worked out
  // for the probes.
  const Vector2 screen = RectTransform::WorldToScreenPoint(camera, corners[0]);
  EXPECT_NEAR(screen.x, 270.f, 1e-2f);
  EXPECT_NEAR(screen.y, 455.f, 1e-2f);

  // A rect squashed to nothing contains no point.
  button->SetLocalScale({0, 0, 1});
  EXPECT_FALSE(button->ContainsScreenPoint({320, 480}, nullptr));
}
