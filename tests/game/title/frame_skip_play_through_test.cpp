#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/popup/popup_controller.h"
#include "app/popup/popup_data.h"
#include "app/view/manager.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/skeletal/skeleton.h"
#include "engine/skeletal/skeleton_data.h"
#include "engine/skeletal/skeleton_graphic.h"
#include "engine/skeletal/animation_state.h"
#include "engine/tween/dotween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/title/title_fixture.h"

namespace {

using title_test::TitleWorld;

// The game played on a software screen, each frame drawn twice: as the game
// runs it (a frame whose draw commands repeat the last one's keeps the screen as it is),
// then again in full. The two must be the same to the byte, frame after frame: the title
// loading and standing still, a popup opening over it, a dancing doll in front, and a
// change to another screen behind a fade.
class FrameSkipPlayThrough : public TitleWorld {
 protected:
  FrameSkipPlayThrough() {
    rendering = TestWorld::Rendering::Software;
    screenWidth = 540;
    screenHeight = 960;
  }

  // Steps `frames` frames. Right after each frame is drawn, before anything later in the
  // frame changes the scene, the screen it left is compared with a full redraw.
  void Checked(int frames, const std::string& what) {
    engine::RenderSystem& system = *world->renderSystem();
    int frame = 0;
    bool failed = false;
    const int hook = world->world().AddFrameHook(engine::FramePhase::Render, [&] {
      const bool skipped = system.lastFrameSkipped();
      (skipped ? kept : drawn) += 1;
      const std::vector<engine::Color32> shown = system.CaptureScreen()->GetPixels32();
      system.Invalidate();
      system.RenderFrame();
      const auto full = system.CaptureScreen();
      if (!failed && shown != full->GetPixels32()) {
        failed = true;
        TestWorld::SavePng(*full, "frame_skip_full_redraw");
        ADD_FAILURE() << what << ", frame " << frame << (skipped ? " (kept)" : " (drawn)")
                      << " differs from a full redraw";
      }
    });
    for (; frame < frames && !failed; ++frame) world->Step();
    world->world().RemoveFrameHook(hook);
  }

  // A fully dressed doll dancing in an overlay canvas above everything else.
  engine::SkeletonGraphic* AddDancingDoll() {
    engine::GameObject* canvasObject = engine::GameObject::Create("DollCanvas");
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = 500;
    engine::GameObject* doll = engine::GameObject::Create("Doll", canvasObject->transform());
    auto* rect = doll->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({0.f, -350.f});
    doll->transform()->SetLocalScale({0.5f, 0.5f, 1.f});
    auto* rig = doll->AddComponent<engine::SkeletonGraphic>();
    if (!rig->Initialize("SpineAssets/Doll/doll")) return nullptr;
    engine::Skin outfit("body_base");
    for (const char* name : {"body_honey", "hair_f/hair_f_581", "hair_b/hair_b_321", "eyes/eyes_534", "lip/lip_154",
                             "dress/dress_343", "shoe/shoe_374", "wing/wing_402"})
      if (const engine::Skin* skin = rig->skeleton()->data().FindSkin(name)) outfit.AddSkin(*skin);
    rig->skeleton()->SetSkin(outfit);
    rig->skeleton()->SetSlotsToSetupPose();
    rig->animationState()->SetAnimation(0, "action_dance", true);
    return rig;
  }

  int drawn = 0;
  int kept = 0;
};

TEST_F(FrameSkipPlayThrough, EveryFrameIsTheFullRedrawsPixelForPixel) {
  ReachStart();
  Checked(12, "the title breathing and its bar creeping");
  // Nothing moves (the doll in the frame holds still too): the frames keep what the last one drew.
  engine::DOTween::KillAll();
  controller->StopAllCoroutines();
  for (engine::SkeletonGraphic* rig : engine::FindObjectsOfType<engine::SkeletonGraphic>())
    if (rig->animationState() != nullptr) rig->animationState()->timeScale = 0.f;
  Checked(10, "the title standing still");
  EXPECT_GE(kept, 8);

  Zel::View::Manager::Add(PopupController::POPUP_SCENE_NAME,
                          PopupData(PopupType::OK, "Notice", "A message over the title"));
  Checked(36, "a popup opening over the title");
  ASSERT_NE(engine::FindObjectOfType<PopupController>(), nullptr) << "the popup is there";

  engine::SkeletonGraphic* doll = AddDancingDoll();
  ASSERT_NE(doll, nullptr) << "the baked doll rig loads";
  Checked(24, "a doll dancing in front");
  if (auto screen = world->CaptureScreen()) TestWorld::SavePng(*screen, "frame_skip_doll_over_popup");
  engine::Destroy(doll->transform()->parent()->gameObject());

  Zel::View::Manager::Close();
  Checked(30, "the popup closing");
  ASSERT_TRUE(Zel::View::Manager::Load("Setting_default"));
  Checked(60, "the change to the settings screen");
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Setting_default");
  if (auto screen = world->CaptureScreen()) TestWorld::SavePng(*screen, "frame_skip_settings");
  EXPECT_GT(drawn, 60);
  EXPECT_GT(kept, 20) << "still stretches keep their frames";
}

}  // namespace
