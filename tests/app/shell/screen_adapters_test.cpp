#include <gtest/gtest.h>

#include <string>

#include "app/common/bounded_drag_camera_base.h"
#include "app/common/camera_resolution_adapt_devices.h"
#include "app/common/camera_screen_resolution.h"
#include "app/common/canvas_camera_setters.h"
#include "app/common/canvas_safe_area_resizer.h"
#include "app/common/check_camera_bound_rect.h"
#include "app/common/position_relative_to_screen.h"
#include "app/ui_kit.h"
#include "app/view/manager.h"
#include "app/view/manager_object.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_world.h"

namespace {

TestWorld::Options Screen(int width, int height) {
  TestWorld::Options options;
  options.screenWidth = width;
  options.screenHeight = height;
  return options;
}

// The default size 9.6 is half of 19.2 units, the height of a 1920 px screen at 100 px a unit. The
// object is tagged as the main camera, and the tests do not hand it to the components under test.
engine::Camera* MainCamera(float orthographicSize = 9.6f) {
  engine::GameObject* object = engine::GameObject::Create("Main Camera");
  object->SetTag("MainCamera");
  auto* camera = object->AddComponent<engine::Camera>();
  camera->orthographicSize = orthographicSize;
  return camera;
}

// A component added to an inactive object, so that its fields are set before it wakes.
template <class T>
T* Dormant(const std::string& name, engine::Transform* parent = nullptr) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  object->SetActive(false);
  return object->AddComponent<T>();
}

TEST(CameraResolutionAdaptDevices, FixedWidthKeepsTheReferenceWidthOnATallerScreen) {
  TestWorld w(Screen(1080, 2400));
  engine::Camera* camera = MainCamera();
  auto* adapt = Dormant<CameraResolutionAdaptDevices>("Adapter");
  adapt->fixedWidth = true;
  adapt->gameObject()->SetActive(true);
  // The width stays 10.8 units, so 1080 px / 10.8 gives 100 px a unit, 2400 px / 100 gives a
  // height of 24, and the camera takes half of that, 12.
  EXPECT_FLOAT_EQ(adapt->WidthScreen(), 10.8f);
  EXPECT_FLOAT_EQ(adapt->PixelPerUnitWorld(), 100.f);
  EXPECT_FLOAT_EQ(adapt->HightScreen(), 24.f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 12.f);
}

TEST(CameraResolutionAdaptDevices, FixedHeightKeepsTheCameraAndMeasuresTheWidth) {
  TestWorld w(Screen(1080, 2400));
  engine::Camera* camera = MainCamera(12.f);
  auto* adapt = Dormant<CameraResolutionAdaptDevices>("Adapter");
  adapt->fixedHeight = true;
  adapt->gameObject()->SetActive(true);
  // Here the camera is the input: size 12 means a height of 24, 2400 px / 24 gives 100 px a unit,
  // and 1080 px / 100 gives the width 10.8.
  EXPECT_FLOAT_EQ(adapt->HightScreen(), 24.f);
  EXPECT_FLOAT_EQ(adapt->PixelPerUnitWorld(), 100.f);
  EXPECT_FLOAT_EQ(adapt->WidthScreen(), 10.8f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 12.f);
}

TEST(CameraResolutionAdaptDevices, BothFixedLogsAndTakesTheHeight) {
  TestWorld w(Screen(1080, 1920));
  engine::Debug::SetConsoleEnabled(false);
  engine::Camera* camera = MainCamera(5.f);
  auto* adapt = Dormant<CameraResolutionAdaptDevices>("Adapter");
  adapt->fixedWidth = true;
  adapt->fixedHeight = true;
  adapt->gameObject()->SetActive(true);
  engine::Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(w.Logged(engine::LogType::Error, "The screen is only fixed by 1 dimension, hight will be taken by default"));
  // The conflict is settled by changing the component's own fields, so code that reads them later
  // sees the height mode alone.
  EXPECT_FALSE(adapt->fixedWidth);
  EXPECT_TRUE(adapt->fixedHeight);
  // Twice the camera's size of 5, which shows that the height was measured and not taken from a
  // reference.
  EXPECT_FLOAT_EQ(adapt->HightScreen(), 10.f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 5.f) << "the height mode leaves the camera alone";
}

TEST(CameraResolutionAdaptDevices, EdgesFollowTheObjectAndMoveIt) {
  TestWorld w(Screen(1080, 1920));
  MainCamera();
  auto* adapt = Dormant<CameraResolutionAdaptDevices>("Adapter");
  adapt->fixedWidth = true;
  adapt->transform()->SetPosition({2.f, 1.f, -10.f});
  adapt->gameObject()->SetActive(true);
  // The edges lie half a width, 5.4, either side of the object: with x at 2 they are -3.4 and 7.4.
  // Setting an edge moves the object so that the edge lands there, so a left edge at 0 puts x at
  // 5.4 and leaves y alone.
  EXPECT_FLOAT_EQ(adapt->LeftView(), 2.f - 5.4f);
  EXPECT_FLOAT_EQ(adapt->RightView(), 2.f + 5.4f);
  adapt->SetLeftView(0.f);
  EXPECT_FLOAT_EQ(adapt->transform()->position().x, 5.4f);
  EXPECT_FLOAT_EQ(adapt->transform()->position().y, 1.f);
  adapt->SetRightView(0.f);
  EXPECT_FLOAT_EQ(adapt->transform()->position().x, -5.4f);
}

// Adds nothing to the base, so the tests exercise the base's own callback and camera transform.
class DragStandIn : public BoundedDragCameraBase {};

// A 10.8-unit view (1080 px at 100 px a unit) panning over a strip of content.
struct BoundFixture {
  // The world is the first member, so it exists before the objects made here and is destroyed
  // after the other members. The adapter is activated before Setup runs, because Setup places the
  // view by its edges and they depend on the measured width. The content's width must likewise be
  // set before Setup.
  explicit BoundFixture(float contentStart, float contentWidth) : w(Screen(1080, 1920)) {
    MainCamera();
    adapt = Dormant<CameraResolutionAdaptDevices>("Adapter");
    adapt->fixedWidth = true;
    adapt->gameObject()->SetActive(true);
    drag = adapt->gameObject()->AddComponent<DragStandIn>();
    content = engine::GameObject::Create("Content")->transform();
    content->SetPosition({contentStart, 0.f, 0.f});
    bound = engine::GameObject::Create("Bound")->AddComponent<CheckCameraBoundRect>();
    bound->cam = adapt;
    bound->leanDrag = drag;
    bound->objGroup = content;
    bound->SetWidthRect(contentWidth);
    bound->Setup();
  }
  TestWorld w;
  CameraResolutionAdaptDevices* adapt = nullptr;
  DragStandIn* drag = nullptr;
  engine::Transform* content = nullptr;
  CheckCameraBoundRect* bound = nullptr;
};

TEST(CheckCameraBoundRect, SetupPutsTheViewAtTheContentsStartAndBindsTheDrag) {
  BoundFixture f(-3.f, 30.f);
  EXPECT_FLOAT_EQ(f.adapt->LeftView(), -3.f);
  EXPECT_FLOAT_EQ(f.bound->leftView(), -3.f);
  EXPECT_FLOAT_EQ(f.bound->rightView(), 27.f);
  // Setup installs this callback. Calling an empty std::function would throw, hence the ASSERT
  // before it is used.
  ASSERT_TRUE(static_cast<bool>(f.drag->onCheckValidPos));
  engine::Vector3 out;
  EXPECT_TRUE(f.drag->onCheckValidPos({100.f, 2.f, -10.f}, out));
  // The content ends at -3 + 30 = 27, so the centre can go no further right than 27 - 5.4 = 21.6,
  // however far away the wanted 100 is.
  EXPECT_FLOAT_EQ(out.x, 27.f - 5.4f);
  EXPECT_EQ(f.drag->CameraTransform(), f.adapt->transform());
}

TEST(CheckCameraBoundRect, CheckDragKeepsTheViewOverTheContent) {
  struct Case {
    const char* what;
    float contentWidth;
    float inX;
    float outX;
  };
  // The content starts at 0; the view is 10.8 wide, so its centre may go from 5.4 to
  // width - 5.4.
  const Case cases[] = {
      {"inside", 30.f, 12.f, 12.f},
      {"left of the start", 30.f, 1.f, 5.4f},
      {"far left", 30.f, -50.f, 5.4f},
      {"right of the end", 30.f, 29.f, 24.6f},
      {"exactly at the right bound", 30.f, 24.6f, 24.6f},
      {"content exactly as wide as the view", 10.8f, 9.f, 5.4f},
      {"narrow content, wanted further right", 6.f, 9.f, 5.4f},
      {"narrow content, wanted in the middle", 6.f, 3.f, 5.4f},
      {"narrow content, wanted left", 6.f, -4.f, 5.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoundFixture f(0.f, c.contentWidth);
    engine::Vector3 out;
    EXPECT_TRUE(f.bound->CheckDrag({c.inX, 1.5f, -10.f}, out));
    EXPECT_NEAR(out.x, c.outX, 1e-4f);
    // The drag is limited along x alone; y and depth come back as they were passed in.
    EXPECT_FLOAT_EQ(out.y, 1.5f);
    EXPECT_FLOAT_EQ(out.z, -10.f);
  }
}

TEST(CameraScreenResolution, OnTheReferenceAspectKeepsSizeAndPosition) {
  TestWorld w(Screen(1080, 1920));
  engine::Camera* camera = MainCamera(3.f);
  camera->transform()->SetPosition({1.f, 2.f, -10.f});
  auto* fit = Dormant<CameraScreenResolution>("Fit");
  // Starts at a value no camera size can have, so the check below also proves that the event was
  // raised. The subscription comes before activation because the event is raised while the
  // component wakes.
  float reported = -1.f;
  engine::Subscription heard = fit->onChangeOrthographicSize.Subscribe([&](CameraScreenResolution*, float size) { reported = size; });
  fit->gameObject()->SetActive(true);
  // The camera's own size of 3 is replaced: the reference width 3.6 divided by the aspect 0.5625
  // gives 6.4, the reference size. With nothing to adapt, the ratio is 1 and the delta 0.
  EXPECT_NEAR(camera->orthographicSize, 6.4f, 1e-5f);
  EXPECT_NEAR(camera->transform()->position().x, 1.f, 1e-5f);
  EXPECT_NEAR(camera->transform()->position().y, 2.f, 1e-5f);
  EXPECT_NEAR(reported, 6.4f, 1e-5f);
  EXPECT_NEAR(fit->GetScaleRatio(), 1.f, 1e-5f);
  EXPECT_NEAR(fit->GetAdaptDelta(), 0.f, 1e-5f);
}

TEST(CameraScreenResolution, ATallerScreenGrowsTheViewAndLiftsTheCamera) {
  struct Case {
    int adaptPosition;
    bool onlyThinner;
    float size;
    float y;
  };
  // 1080x2400: aspect 0.45; the reference width 3.6 over 0.45 gives a half height of 8.
  const Case cases[] = {{1, false, 8.f, -1.6f}, {0, false, 8.f, 0.f}, {2, true, 8.f, -3.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adaptPosition);
    TestWorld w(Screen(1080, 2400));
    engine::Camera* camera = MainCamera();
    auto* fit = Dormant<CameraScreenResolution>("Fit");
    fit->adaptPosition = c.adaptPosition;
    fit->onlyScaleThinnerScreen = c.onlyThinner;
    fit->gameObject()->SetActive(true);
    EXPECT_NEAR(camera->orthographicSize, c.size, 1e-4f);
    EXPECT_NEAR(camera->transform()->position().y, c.y, 1e-4f);
    EXPECT_NEAR(fit->GetOrthographicSize(), 8.f, 1e-4f);
  }
}

TEST(CameraScreenResolution, AWiderScreenKeepsTheReferenceSizeOnlyWhenAskedTo) {
  TestWorld w(Screen(1080, 1440));
  engine::Camera* camera = MainCamera();
  auto* fit = Dormant<CameraScreenResolution>("Fit");
  fit->onlyScaleThinnerScreen = true;
  fit->gameObject()->SetActive(true);
  // The aspect is 0.75, wider than the reference 0.5625, so with the flag set the size stays at
  // 6.4 and does not shrink.
  EXPECT_NEAR(camera->orthographicSize, 6.4f, 1e-4f);
  fit->onlyScaleThinnerScreen = false;
  // The flag was changed after the component woke, so the fit is recomputed by hand. The size
  // becomes 3.6 / 0.75 = 4.8.
  fit->UpdatePosAndSize();
  EXPECT_NEAR(camera->orthographicSize, 3.6f / 0.75f, 1e-4f);
}

TEST(KeepScale, ScalesByTheFitAndLiftsByItsDelta) {
  TestWorld w(Screen(1080, 2400));
  MainCamera();
  auto* fit = Dormant<CameraScreenResolution>("Fit");
  // The fit is activated first, so its ratio and delta are ready when the decoration reads them.
  fit->gameObject()->SetActive(true);
  auto* keep = Dormant<KeepScale>("Decoration");
  keep->cameraScreenResolution = fit;
  keep->transform()->SetLocalScale({2.f, 2.f, 1.f});
  keep->transform()->SetPosition({0.f, 1.f, 0.f});
  keep->gameObject()->SetActive(true);
  w.Step();
  // The ratio is 0.5625 / 0.45 = 1.25, so the scale goes from 2 to 2.5; the delta of -1.6 takes y
  // from 1 to -0.6. Both build on the values set before activation.
  EXPECT_NEAR(keep->transform()->localScale().x, 2.f * (0.5625f / 0.45f), 1e-4f);
  EXPECT_NEAR(keep->transform()->position().y, 1.f + (6.4f - 8.f), 1e-4f);
}

TEST(PositionRelativeToScreen, PlacesAtTheScreenFractionAndKeepsDepth) {
  TestWorld w(Screen(1080, 1920));
  MainCamera();
  auto* place = Dormant<PositionRelativeToScreen>("Marker");
  place->relativePosRatio = {0.25f, 1.f, 10.f};
  place->transform()->SetPosition({0.f, 0.f, 3.f});
  place->gameObject()->SetActive(true);
  w.Step();
  // The view is 10.8 wide and 19.2 high around the origin. A fraction of 0.25 gives -5.4 + 0.25 *
  // 10.8 = -2.7, and 1 gives the top edge, 9.6. The depth stays the object's own 3, not the 10 in
  // the ratio.
  EXPECT_NEAR(place->transform()->position().x, -2.7f, 1e-4f);
  EXPECT_NEAR(place->transform()->position().y, 9.6f, 1e-4f);
  EXPECT_FLOAT_EQ(place->transform()->position().z, 3.f);
}

CanvasSafeAreaResizer* ResizedCanvas(const std::string& name) {
  engine::Canvas* canvas = UiKit::CreateScreenCanvas(name);
  // Switched off while it is built, because the resizer takes the first child as its panel when it
  // wakes; the SafeArea child has to be there by then.
  canvas->gameObject()->SetActive(false);
  UiKit::Stretch(UiKit::CreateRect(canvas->transform(), "SafeArea"));
  auto* resizer = canvas->gameObject()->AddComponent<CanvasSafeAreaResizer>();
  canvas->gameObject()->SetActive(true);
  return resizer;
}

TEST(CanvasSafeAreaResizer, ASafeAreaChangeRefitsEveryCanvasInTheSameFrame) {
  TestWorld w(Screen(1080, 1920));
  CanvasSafeAreaResizer* first = ResizedCanvas("First");
  CanvasSafeAreaResizer* second = ResizedCanvas("Second");
  ASSERT_EQ(CanvasSafeAreaResizer::Resizers().size(), 2u);
  // The list keeps the order in which the resizers woke, which decides which of them watches the
  // screen.
  EXPECT_EQ(CanvasSafeAreaResizer::Resizers().front(), first);
  engine::RectTransform* firstPanel = first->safeAreaTransform.Get();
  engine::RectTransform* secondPanel = second->safeAreaTransform.Get();
  ASSERT_NE(firstPanel, nullptr);
  EXPECT_EQ(firstPanel->gameObject()->name(), "SafeArea") << "the first child by default";
  EXPECT_FLOAT_EQ(firstPanel->anchorMax().y, 1.f);
  // Lets a frame pass with the full screen, so the safe area set next is seen as a change.
  w.Step();

  // The rectangle is x, y, width, height, with y measured from the bottom: 96 px are cut off below
  // and 144 px above, leaving 1680.
  engine::Screen::SetSafeArea({0.f, 96.f, 1080.f, 1920.f - 96.f - 144.f});
  w.Step();
  for (engine::RectTransform* panel : {firstPanel, secondPanel}) {
    EXPECT_FLOAT_EQ(panel->anchorMin().x, 0.f);
    // Anchors are fractions of the screen: 96 / 1920 = 0.05 at the bottom and 1776 / 1920 = 0.925
    // at the top. The second panel must match too, although the first resizer is the one that
    // watches.
    EXPECT_FLOAT_EQ(panel->anchorMin().y, 96.f / 1920.f);
    EXPECT_FLOAT_EQ(panel->anchorMax().x, 1.f);
    EXPECT_FLOAT_EQ(panel->anchorMax().y, (1920.f - 144.f) / 1920.f);
  }
}

TEST(CanvasSafeAreaResizer, OnlyTheFirstWatchesAndTheNextTakesOverWhenItGoes) {
  TestWorld w(Screen(1080, 1920));
  CanvasSafeAreaResizer* first = ResizedCanvas("First");
  CanvasSafeAreaResizer* second = ResizedCanvas("Second");
  int changes = 0;
  engine::Subscription heard = CanvasSafeAreaResizer::OnResolutionOrOrientationChanged().Subscribe([&] { ++changes; });
  w.Step();
  engine::Screen::SetSize(1080, 2400);
  w.Step();
  // Two resizers are alive, so a count of 2 here would mean that both had raised the event.
  EXPECT_EQ(changes, 1) << "one watcher raises the change once";
  engine::Screen::SetSize(1080, 1920);
  w.Step();
  EXPECT_EQ(changes, 2);

  engine::Destroy(first->gameObject());
  // The step completes the destruction, after which the first resizer has left the list and the
  // second stands at the front.
  w.Step();
  ASSERT_EQ(CanvasSafeAreaResizer::Resizers().size(), 1u);
  EXPECT_EQ(CanvasSafeAreaResizer::Resizers().front(), second);
  engine::Screen::SetSafeArea({0.f, 0.f, 1080.f, 1800.f});
  w.Step();
  // This change can reach the second canvas only if it now watches for itself. Its top anchor
  // becomes 1800 / 1920 = 0.9375.
  EXPECT_NEAR(second->safeAreaTransform->anchorMax().y, 1800.f / 1920.f, 1e-5f);
}

}  // namespace

namespace {

TEST(CanvasCameraSetters, GiveTheCanvasItsCameraWhenTheyStart) {
  TestWorld w;
  engine::Camera* main = MainCamera();
  engine::Camera* own = engine::GameObject::Create("BoardCamera")->AddComponent<engine::Camera>();

  engine::Canvas* byDefault = UiKit::CreateScreenCanvas("ByDefault");
  byDefault->gameObject()->AddComponent<SetCameraWorldSpaceUi>();
  engine::Canvas* chosen = UiKit::CreateScreenCanvas("Chosen");
  chosen->gameObject()->AddComponent<SetCameraWorldSpaceUi>()->cam = own;
  engine::Canvas* navigation = UiKit::CreateScreenCanvas("Navigation");
  navigation->gameObject()->AddComponent<ChangeCanvasUiCamera>();
  w.Step();

  EXPECT_EQ(byDefault->worldCamera(), main);
  EXPECT_EQ(chosen->worldCamera(), own);
  ASSERT_NE(Zel::View::Manager::Object(), nullptr);
  ASSERT_NE(Zel::View::Manager::Object()->UICamera(), nullptr);
  EXPECT_EQ(navigation->worldCamera(), Zel::View::Manager::Object()->UICamera());
}

}  // namespace
