/*
 * Renders a rig as a world object through an orthographic camera and compares screen pixels,
 * world-space corners and bone angles with values worked out by hand. The fixture builds a stage
 * with a camera and one doll; tests then alter the component, its skeleton or its animation state
 * and step further frames. The skeleton holds the pose and slots, the animation state changes them
 * over time, and the component adds transform, tint, sorting and clock. The last test skips the
 * fixture because it needs two separate worlds.
 */
#include "engine/skeletal/skeleton_renderer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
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

// A 200×400 screen seeing 2×4 world units: one art pixel of the rig is one screen pixel.
// The rig stands at (0, -1.5), so rig (x, y) lands on screen pixel (100 + x, 50 + y),
// counted from the bottom-left.
class SkeletonRendererTest : public ::testing::Test {
 protected:
  TestWorld tw{Headless()};
  SkeletonRenderer* rig = nullptr;

  void SetUp() override {
    test_rig::WriteToPackage(tw.packagePath());
    tw.world().RegisterScene("Stage", [this](Scene) {
      GameObject* camera = GameObject::Create("Main Camera");
      camera->SetTag("MainCamera");
      camera->transform()->SetPosition({0, 0, -10});
      auto* view = camera->AddComponent<Camera>();
      // Half the view height in world units: 4 units over 400 pixels is 100 pixels a unit, the
      // same as the rig's pixels per unit.
      view->orthographicSize = 2.f;
      view->backgroundColor = Color::black();
      GameObject* doll = GameObject::Create("Doll");
      doll->transform()->SetPosition({0, -1.5f, 0});
      rig = doll->AddComponent<SkeletonRenderer>();
      rig->Initialize("Rigs/test_rig");
    });
    SceneManager::LoadScene("Stage");
    tw.Step();
  }

  std::shared_ptr<Texture2D> Frame() {
    tw.Step();
    return tw.CaptureScreen();
  }
};

struct Probe {
  int x, y;
  Color32 color;
  const char* what;
};

void ExpectPixels(const Texture2D& screen, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes) {
    Color32 got = screen.GetPixel32(p.x, p.y);
    EXPECT_EQ(got, p.color) << p.what << " at (" << p.x << ", " << p.y << ") is " << int(got.r) << "," << int(got.g)
                            << "," << int(got.b) << "," << int(got.a);
  }
}

const Color32 kBlack{0, 0, 0, 255};

TEST_F(SkeletonRendererTest, DrawsTheSetupPoseWhereTheRigSaysHeadless) {
  ASSERT_NE(rig->skeleton(), nullptr);
  auto screen = Frame();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "skeletal_setup_pose");
  // Probes near an edge keep a few pixels away from it to stay clear of antialiasing. The body
  // spans x 50 to 150 and y 50 to 250 on screen, so (52, 52) is just inside and (47, 150) just
  // outside; row 255 falls in the gap below the head, which starts at 260.
  ExpectPixels(*screen, {
                            {100, 150, test_rig::Red(), "body centre"},
                            {52, 52, test_rig::Red(), "body bottom-left"},
                            {147, 247, test_rig::Red(), "body top-right"},
                            {47, 150, kBlack, "left of the body"},
                            {100, 47, kBlack, "below the body"},
                            {100, 300, test_rig::Green(), "head centre"},
                            {62, 338, test_rig::Green(), "head top-left"},
                            {100, 343, kBlack, "above the head"},
                            {100, 255, kBlack, "between body and head"},
                            {160, 270, test_rig::Blue(), "arm"},
                            {160, 232, test_rig::Blue(), "arm root"},
                            {160, 313, kBlack, "past the arm's tip"},
                            {173, 270, kBlack, "right of the arm"},
                            {100, 360, kBlack, "where a hat would be"},
                        });
}

TEST_F(SkeletonRendererTest, ASlotTintChangesOnlyThatSlotsPixels) {
  auto before = Frame();
  rig->skeleton()->FindSlot("head")->color = Color(0.5f, 0.5f, 0.5f, 1.f);
  auto after = Frame();
  TestWorld::SavePng(*after, "skeletal_head_tinted");
  int changed = 0;
  for (int y = 0; y < before->height(); ++y)
    for (int x = 0; x < before->width(); ++x) {
      if (before->GetPixel32(x, y) == after->GetPixel32(x, y)) continue;
      ++changed;
      // The head covers x 60..140, y 260..340; a pixel of antialiasing slack either way.
      ASSERT_TRUE(x >= 59 && x <= 140 && y >= 259 && y <= 340) << "pixel (" << x << ", " << y << ") changed";
    }
  // The head is 80 by 80, or 6400 pixels. One pixel of slack per side allows 6084 to 6724; the
  // lower limit also catches a tint that did nothing.
  EXPECT_GE(changed, 78 * 78);
  EXPECT_LE(changed, 82 * 82);
  Color32 head = after->GetPixel32(100, 300);
  EXPECT_EQ(head.r, 0);
  EXPECT_NEAR(head.g, 128, 1);
  EXPECT_EQ(head.b, 0);
}

TEST_F(SkeletonRendererTest, TheRigTintAndTheMaterialColourMultiplyEverySlot) {
  rig->color = Color(0.5f, 0.5f, 0.5f, 1.f);
  // Both colours apply to each slot as a product: (0.5, 0.5, 0.5) times (1, 0, 1) is (0.5, 0,
  // 0.5). Red and blue are therefore halved to about 128 while green disappears.
  rig->skeleton()->color = Color(1.f, 0.f, 1.f, 1.f);
  auto screen = Frame();
  Color32 body = screen->GetPixel32(100, 150), head = screen->GetPixel32(100, 300), arm = screen->GetPixel32(160, 270);
  EXPECT_NEAR(body.r, 128, 1);
  EXPECT_EQ(head, kBlack);  // green × magenta
  EXPECT_NEAR(arm.b, 128, 1);
}

TEST_F(SkeletonRendererTest, SkinsAndAnimationsShowInTheDrawing) {
  Skin outfit("doll");
  outfit.AddSkin(*rig->skeletonData()->FindSkin("top/a"));
  outfit.AddSkin(*rig->skeletonData()->FindSkin("top/b"));
  rig->skeleton()->SetSkin(outfit);
  // Comes after the skin change, so that the slots go back to their setup attachments as the new
  // skin provides them; the default skin shows nothing for the hat.
  rig->skeleton()->SetSlotsToSetupPose();
  rig->animationState()->SetAnimation(0, "wave", false);
  tw.StepSeconds(1.0);  // held on the wave's last frame: the arm turned 90° to the left
  auto screen = Frame();
  TestWorld::SavePng(*screen, "skeletal_dressed_waving");
  const Color32 halfYellow{128, 128, 0, 255};  // the hat slot is half transparent over black
  Color32 hat = screen->GetPixel32(100, 360);
  EXPECT_NEAR(hat.r, halfYellow.r, 1);
  EXPECT_NEAR(hat.g, halfYellow.g, 1);
  EXPECT_EQ(hat.b, 0);
  ExpectPixels(*screen, {
                            {100, 300, test_rig::Magenta(), "the later skin's head"},
                            {160, 270, kBlack, "where the arm hung"},
                            {130, 230, test_rig::White(), "the raised arm, repainted by the later skin"},
                        });
  // Hex 80 is 128. Green stays 0 although its factor is ff, as the red picture has no green to
  // multiply.
  Color32 body = screen->GetPixel32(100, 150);  // the wave keys the body colour to 80ff80
  EXPECT_NEAR(body.r, 128, 1);
  EXPECT_EQ(body.g, 0);
}

TEST_F(SkeletonRendererTest, WorldQuadsAndBonesFollowTheTransformAndPixelsPerUnit) {
  rig->transform()->SetPosition({1.f, 2.f, 0.f});
  // World x becomes 1 - 2 × rig x / 100 and world y 2 + rig y / 100. The body corner (-50, 0) thus
  // goes to (2, 2), and the arm bone (60, 180) to (-0.2, 3.8).
  rig->transform()->SetLocalScale({-2.f, 1.f, 1.f});
  std::vector<Vector3> corners;
  std::vector<SkeletonInstance::Quad> quads;
  rig->BuildWorldQuads(corners, quads);
  ASSERT_EQ(quads.size(), 3u);  // body, head, arm: the hat shows nothing
  ASSERT_EQ(corners.size(), 12u);
  // The body's bottom-left corner, rig (-50, 0): mirrored and doubled in x.
  EXPECT_NEAR(corners[0].x, 2.f, 1e-5);
  EXPECT_NEAR(corners[0].y, 2.f, 1e-5);
  auto arm = rig->BoneWorldPosition("arm");
  ASSERT_TRUE(arm.has_value());
  EXPECT_NEAR(arm->x, 1.f - 1.2f, 1e-5);
  EXPECT_NEAR(arm->y, 2.f + 1.8f, 1e-5);
  EXPECT_FALSE(rig->BoneWorldPosition("tail").has_value());
  Bounds box = rig->bounds();
  // Mirroring swaps the sides: the arm's right edge at rig x 70 becomes the left limit, 1 - 2 ×
  // 0.7 = -0.4, and the body's left edge becomes the right one.
  EXPECT_NEAR(box.min().x, 1.f - 1.4f, 1e-5);  // the arm's outer edge
  EXPECT_NEAR(box.max().x, 2.f, 1e-5);
  EXPECT_NEAR(box.max().y, 2.f + 2.9f, 1e-5);  // the head's top
}

TEST_F(SkeletonRendererTest, SortsAmongSpritesBySortingOrder) {
  auto cover = std::make_shared<Texture2D>(4, 4);
  cover->Fill(test_rig::White());
  cover->Apply();
  auto* sprite = GameObject::Create("Cover")->AddComponent<SpriteRenderer>();
  sprite->sprite = Sprite::Create(cover, Rect{0, 0, 4, 4}, {0.5f, 0.5f}, 4.f);  // one unit square at the origin
  sprite->transform()->SetPosition({0, -0.5f, 0});                              // over the body's middle
  sprite->sortingOrder = 1;
  EXPECT_EQ(Frame()->GetPixel32(100, 150), test_rig::White());
  rig->sortingOrder = 2;
  EXPECT_EQ(Frame()->GetPixel32(100, 150), test_rig::Red());
}

TEST_F(SkeletonRendererTest, StepsInTheAnimationPhaseByItsOwnTimeScale) {
  struct Case {
    const char* what;
    float timeScale;
    bool freeze, unscaled, disabled;
    float gameTimeScale;
    float arm;  // after half a second
  };
  // The wave turns the arm from 10° to 90° in half a second, so half speed ends at 10 + 80 × 0.5 =
  // 50. When the clock stands still the first key is applied all the same and gives 10. A frozen
  // or disabled rig is not posed at all and keeps the setup angle 0.
  const Case cases[] = {
      {"plain", 1.f, false, false, false, 1.f, 90.f},
      {"half speed", 0.5f, false, false, false, 1.f, 50.f},
      {"time scale 0", 0.f, false, false, false, 1.f, 10.f},
      {"frozen", 1.f, true, false, false, 1.f, 0.f},
      {"disabled", 1.f, false, false, true, 1.f, 0.f},
      {"game paused", 1.f, false, false, false, 0.f, 10.f},
      {"game paused, unscaled", 1.f, false, true, false, 0.f, 90.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each row from a fresh pose and animation state; otherwise the arm would keep the
    // angle of the row before and the 0° rows would fail.
    rig->Initialize(rig->skeletonData());
    rig->timeScale = c.timeScale;
    rig->freeze = c.freeze;
    rig->unscaledTime = c.unscaled;
    rig->SetEnabled(!c.disabled);
    Time::SetTimeScale(c.gameTimeScale);
    rig->animationState()->SetAnimation(0, "wave", false);
    tw.Step(30);
    EXPECT_NEAR(rig->skeleton()->FindBone("arm")->rotation, c.arm, 1e-3);
    // The time scale is global and would carry over into later code if left at 0. The check above
    // is an EXPECT, so a failing row still gets here.
    rig->SetEnabled(true);
    Time::SetTimeScale(1.f);
  }
}

TEST_F(SkeletonRendererTest, StartsWithTheSkinAndAnimationItIsGiven) {
  auto* other = GameObject::Create("Other")->AddComponent<SkeletonRenderer>();
  // These fields must be set before Initialize, which applies them while it sets up the rig.
  other->initialSkinName = "top/a";
  other->startingAnimation = "idle";
  other->startingLoop = true;
  ASSERT_TRUE(other->Initialize("Rigs/test_rig"));
  EXPECT_EQ(other->skeletonData(), rig->skeletonData());  // one rig data, shared
  EXPECT_EQ(other->skeleton()->FindSlot("hat")->attachment()->picture, "pics/yellow");
  EXPECT_EQ(other->animationState()->GetCurrent(0)->animationName(), "idle");

  tw.ClearLogs();
  // A failed load also drops the rig loaded before, so skeleton() is null instead of still giving
  // the old one.
  EXPECT_FALSE(other->Initialize("Rigs/nothing_here"));
  EXPECT_EQ(other->skeleton(), nullptr);
  tw.Step();  // a renderer without a rig draws and steps nothing
}

// Two runs of the same frames draw the same pixels.
TEST(SkeletonRendererDeterminism, TheSameFramesDrawTheSamePixels) {
  // Builds a world of its own, which ends with the call; the pixels are returned by value and so
  // outlive it. The two calls follow one another, so their worlds never exist together.
  auto run = [] {
    TestWorld tw(Headless());
    test_rig::WriteToPackage(tw.packagePath());
    SkeletonRenderer* rig = nullptr;
    tw.world().RegisterScene("Stage", [&](Scene) {
      auto* view = GameObject::Create("Camera")->AddComponent<Camera>();
      view->transform()->SetPosition({0, 0, -10});
      view->orthographicSize = 2.f;
      rig = GameObject::Create("Doll")->AddComponent<SkeletonRenderer>();
      rig->transform()->SetPosition({0, -1.5f, 0});
      rig->startingAnimation = "idle";
      rig->Initialize("Rigs/test_rig");
    });
    SceneManager::LoadScene("Stage");
    tw.Step(17);
    rig->animationState()->SetAnimation(1, "jump", false);
    rig->animationState()->AddAnimation(1, "wave", false, 0.f);
    // Jump lasts 0.5 s and 40 frames take about 0.67 s, so the capture falls after its end and
    // covers the change of animation too.
    tw.Step(40);
    return tw.CaptureScreen()->GetPixels32();
  };
  auto first = run(), second = run();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Color32)), 0);
}

}  // namespace
