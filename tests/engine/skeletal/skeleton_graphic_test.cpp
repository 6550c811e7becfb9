/*
 * Draws a skeletal rig as part of a UI canvas and checks the resulting screen pixels and bone
 * angles. The fixture builds a scene with a canvas and one doll under it; each test then changes
 * the rig or its surroundings, lets frames pass and reads back the result. Pixels are taken
 * through Frame, which steps once before capturing, so each capture also moves the animation on by
 * a frame.
 */
#include "engine/skeletal/skeleton_graphic.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/skeletal/test_rig.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

TestWorld::Options Headless() {
  TestWorld::Options options;
  options.rendering = TestWorld::Rendering::Software;
  options.screenWidth = 200;
  options.screenHeight = 400;
  return options;
}

const Color32 kBlack{0, 0, 0, 255};

// An overlay canvas over the 200×400 screen (one canvas pixel a screen pixel) with the rig's
// origin placed at screen pixel (100, 50): the same picture as the world renderer's test.
class SkeletonGraphicTest : public ::testing::Test {
 protected:
  TestWorld tw{Headless()};
  SkeletonGraphic* rig = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    test_rig::WriteToPackage(tw.packagePath());
    tw.world().RegisterScene("Menu", [this](Scene) {
      canvas = GameObject::Create("Canvas");
      canvas->AddComponent<RectTransform>();
      canvas->AddComponent<Canvas>();
      GameObject* doll = GameObject::Create("Doll", canvas->transform());
      // From the screen's centre at (100, 200), 150 down gives the origin at (100, 50).
      doll->AddComponent<RectTransform>()->SetAnchoredPosition({0.f, -150.f});
      rig = doll->AddComponent<SkeletonGraphic>();
      rig->Initialize("Rigs/test_rig");
    });
    SceneManager::LoadScene("Menu");
    tw.Step();
  }

  std::shared_ptr<Texture2D> Frame() {
    tw.Step();
    return tw.CaptureScreen();
  }
};

TEST_F(SkeletonGraphicTest, DrawsTheRigInCanvasPixelsAtTheRectsPivot) {
  auto screen = Frame();
  TestWorld::SavePng(*screen, "skeletal_ui_setup_pose");
  EXPECT_EQ(screen->GetPixel32(100, 150), test_rig::Red());
  EXPECT_EQ(screen->GetPixel32(100, 300), test_rig::Green());
  EXPECT_EQ(screen->GetPixel32(160, 270), test_rig::Blue());
  EXPECT_EQ(screen->GetPixel32(47, 150), kBlack);
  EXPECT_EQ(screen->GetPixel32(100, 255), kBlack);

  // The arm bone's rig position (60, 180) plus the origin (100, 50) gives (160, 230).
  auto arm = rig->BoneWorldPosition("arm");  // overlay world units are screen pixels
  ASSERT_TRUE(arm.has_value());
  EXPECT_NEAR(arm->x, 160.f, 1e-3);
  EXPECT_NEAR(arm->y, 230.f, 1e-3);
}

TEST_F(SkeletonGraphicTest, TheGraphicColourAndCanvasGroupsTintTheWholeRig) {
  rig->color = Color(0.5f, 0.5f, 0.5f, 1.f);
  Color32 body = Frame()->GetPixel32(100, 150);
  EXPECT_NEAR(body.r, 128, 1);
  // Back to white so that the next measurement shows the group's alpha alone: 255 × 0.5 is about
  // 128.
  rig->color = Color::white();
  canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Color32 faded = Frame()->GetPixel32(100, 300);  // half the green head over black
  EXPECT_NEAR(faded.g, 128, 1);
  EXPECT_EQ(faded.r, 0);
}

TEST_F(SkeletonGraphicTest, DrawsInHierarchyOrderAmongOtherGraphics) {
  GameObject* cover = GameObject::Create("Cover", canvas->transform());
  cover->AddComponent<RectTransform>()->SetAnchoredPosition({0.f, -50.f});  // 100×100 over the body's middle
  cover->AddComponent<Graphic>()->color = Color::white();
  EXPECT_EQ(Frame()->GetPixel32(100, 150), test_rig::White());
  // Cover was created last and so drew on top; as first sibling it is drawn before the doll and
  // ends up behind it.
  cover->transform()->SetAsFirstSibling();
  EXPECT_EQ(Frame()->GetPixel32(100, 150), test_rig::Red());
}

TEST_F(SkeletonGraphicTest, StepsItsAnimationInTheFrameAndFreezesOnRequest) {
  rig->animationState()->SetAnimation(0, "wave", false);
  // Thirty frames make half a second, the time the wave needs to reach 90°. As it does not loop,
  // the extra frame taken by Frame leaves the arm there.
  tw.Step(30);
  EXPECT_NEAR(rig->skeleton()->FindBone("arm")->rotation, 90.f, 1e-3);
  auto screen = Frame();
  EXPECT_EQ(screen->GetPixel32(130, 230), test_rig::Blue());  // the arm raised to the left
  EXPECT_EQ(screen->GetPixel32(160, 270), kBlack);

  rig->freeze = true;
  rig->animationState()->SetAnimation(0, "idle", true);
  tw.Step(10);
  EXPECT_NEAR(rig->skeleton()->FindBone("arm")->rotation, 90.f, 1e-3);
  // Unfrozen before the object is deactivated, so that inactivity alone must hold the pose.
  rig->freeze = false;
  rig->gameObject()->SetActive(false);
  tw.Step(10);
  EXPECT_NEAR(rig->skeleton()->FindBone("arm")->rotation, 90.f, 1e-3);  // inactive: not stepped
  rig->gameObject()->SetActive(true);
  // Fifteen frames are 0.25 s. Idle turns the arm 40° a second at this point, so being a single
  // frame off would shift the angle by about 0.67° and break the 0.5° tolerance.
  tw.Step(15);                                                         // past the 0.2 s crossfade
  EXPECT_NEAR(rig->skeleton()->FindBone("arm")->rotation, 30.f, 0.5);  // idle at 0.25 s
}

}  // namespace
