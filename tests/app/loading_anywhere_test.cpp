#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/loading/loading_anywhere.h"
#include "app/loading/loading_content.h"
#include "app/loading/loading_screen.h"
#include "app/loading/loading_screen_random.h"
#include "app/loading/loading_screen_theme_object.h"
#include "app/loading/loading_screen_theme_random.h"
#include "app/loading/loading_screen_theme_random_resouces.h"
#include "app/simple_animation/simple_anim_object.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/test_world.h"

using engine::GameObject;

namespace {

TestWorld::Options Baked() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  return options;
}

// A world with the game's overlays and LoadingAnywhere set to one of them.
class LoadingOverlayTest : public ::testing::Test {
 protected:
  explicit LoadingOverlayTest(const std::string& overlay = "Loading_default") : tw(Baked()) {
    RegisterLoadingContent(tw.world());
    LoadingAnywhere::SetDefaultLoadingScreenPrefab(overlay);
    engine::Random::InitState(7);
  }

  GameObject* Overlay() { return LoadingAnywhere::Screen()->GetGameObject(); }
  bool Up() { return LoadingAnywhere::Screen() != nullptr && Overlay()->activeInHierarchy(); }
  // The fade is read from the canvas group on the child named Anim, so a template tested with this
  // needs that child.
  float Alpha() { return Overlay()->transform()->Find("Anim")->gameObject()->GetComponent<engine::CanvasGroup>()->alpha; }
  // Frames until the overlay is gone, at most `limit`.
  int FramesUntilGone(int limit = 600) {
    // Steps before it looks, so the result is at least 1 when the overlay goes. A timeout gives
    // -1, which makes the callers' greater-than-zero checks fail.
    for (int frame = 1; frame <= limit; ++frame) {
      tw.Step();
      if (!Up()) return frame;
    }
    return -1;
  }

  TestWorld tw;
};

// The same behaviour from each of the game's overlays.
class EveryOverlayTest : public LoadingOverlayTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // GetParam is static in GoogleTest, so it can supply the template name while the base classes
  // are still being constructed.
  EveryOverlayTest() : LoadingOverlayTest(GetParam()) {}
};

}  // namespace

TEST(LoadingAnywhere, HideBeforeTheOverlayExistsIsReported) {
  TestWorld tw;
  LoadingAnywhere::Hide();
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "Loading Screen hasn't been initialized"));
  EXPECT_FALSE(LoadingAnywhere::IsInitialized());
  EXPECT_FALSE(LoadingAnywhere::Loading());
}

TEST(LoadingAnywhere, AMissingTemplateIsReportedAndNothingShows) {
  TestWorld tw;
  LoadingAnywhere::SetDefaultLoadingScreenPrefab("Loading_nowhere");
  LoadingAnywhere::Show();
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "LoadingScreen/Loading_nowhere"));
  EXPECT_FALSE(LoadingAnywhere::Loading());
  EXPECT_FALSE(LoadingAnywhere::IsInitialized());
}

TEST_F(LoadingOverlayTest, TheTemplateIsChosenOnlyAtTheFirstInit) {
  LoadingAnywhere::Init();
  ASSERT_TRUE(LoadingAnywhere::IsInitialized());
  GameObject* first = Overlay();
  EXPECT_EQ(first->name(), "Loading_default");
  EXPECT_FALSE(first->activeSelf()) << "made hidden";
  // The overlay already exists here, so the new name has no effect: the second Init and the Show
  // keep the same object.
  LoadingAnywhere::SetDefaultLoadingScreenPrefab("Loading_christmas");
  LoadingAnywhere::Init();
  LoadingAnywhere::Show();
  EXPECT_EQ(Overlay(), first);
  EXPECT_TRUE(Up());
}

TEST_P(EveryOverlayTest, ItStaysUpAtLeastTheMinimumTimeThenFadesAndGoes) {
  LoadingAnywhere::Show();
  EXPECT_TRUE(LoadingAnywhere::Loading());
  EXPECT_TRUE(Up());
  EXPECT_FLOAT_EQ(Alpha(), 1.f) << "up at once, no fade in";
  LoadingAnywhere::Hide();
  EXPECT_FALSE(LoadingAnywhere::Loading()) << "cleared at once; the overlay goes later";
  tw.Step(23);  // 0.383 s
  EXPECT_TRUE(Up());
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  // At 60 frames a second 0.4 s is 24 frames and 0.3 s is 18, so the overlay should go between
  // frames 42 and 45 after the Show. With 23 already stepped, the loop must return 19 to 22. A
  // timeout gives -1 + 23 = 22, which fails the lower bound.
  int gone = FramesUntilGone();
  // 0.4 s up, then its 0.3-s fade.
  EXPECT_GE(gone + 23, 24 + 18);
  EXPECT_LE(gone + 23, 24 + 18 + 3);
}

TEST_P(EveryOverlayTest, ShowTwiceThenHideOnceHides) {
  LoadingAnywhere::Show();
  tw.Step(5);
  LoadingAnywhere::Show();
  // Shows are not counted, so a single Hide ends both.
  LoadingAnywhere::Hide();
  EXPECT_GT(FramesUntilGone(), 0);
  EXPECT_FALSE(LoadingAnywhere::Loading());
}

TEST_F(LoadingOverlayTest, TheBarCreepsThenFillsAndALaterShowCreepsAgain) {
  LoadingAnywhere::Show();
  ILoadingScreen* screen = LoadingAnywhere::Screen();
  EXPECT_FLOAT_EQ(screen->GetProgress(), 0.f);
  tw.Step(100);
  EXPECT_NEAR(screen->GetProgress(), 0.5f, 1e-3f) << "0.005 a frame";
  // 100 frames at 0.005 give 0.5; another 100 would reach 1.0, but the slow fill stops at 0.9.
  tw.Step(100);
  EXPECT_FLOAT_EQ(screen->GetProgress(), 0.9f) << "creeps no further than 90 %";
  LoadingAnywhere::Hide();
  tw.Step(3);
  EXPECT_FLOAT_EQ(screen->GetProgress(), 1.f) << "fills fast once told to hide";
  ASSERT_GT(FramesUntilGone(), 0);

  // Repeated because the fast fill of one hide must not carry over: each show starts again at 0,
  // and 10 frames bring it to 0.05.
  for (int show = 0; show < 3; ++show) {
    LoadingAnywhere::Show();
    EXPECT_FLOAT_EQ(screen->GetProgress(), 0.f);
    tw.Step(10);
    EXPECT_NEAR(screen->GetProgress(), 0.05f, 1e-4f) << "show " << show << " starts with the slow fill";
    LoadingAnywhere::Hide();
    ASSERT_GT(FramesUntilGone(), 0);
  }
}

TEST_P(EveryOverlayTest, AShowWhileHidingCancelsTheHide) {
  // Counted from the Show, 2 + 5 = 7 frames is still inside the 24-frame minimum, while 2 + 30 =
  // 32 falls in the fade that runs from 24 to about 42.
  for (int hidingFrames : {5, 30}) {  // waiting out the minimum time; fading out
    LoadingAnywhere::Show();
    tw.Step(2);
    LoadingAnywhere::Hide();
    tw.Step(hidingFrames);
    ASSERT_TRUE(Up());
    if (hidingFrames == 30) {
      EXPECT_LT(Alpha(), 1.f) << "fading out";
    }
    LoadingAnywhere::Show();
    EXPECT_TRUE(LoadingAnywhere::Loading());
    // 120 frames is well past the wait plus the fade, so a hide still pending would have taken the
    // overlay down by then.
    tw.Step(120);
    EXPECT_TRUE(Up()) << hidingFrames;
    EXPECT_FLOAT_EQ(Alpha(), 1.f) << hidingFrames;
    EXPECT_LE(LoadingAnywhere::Screen()->GetProgress(), 0.9f) << "back to the slow fill";
    LoadingAnywhere::Hide();
    ASSERT_GT(FramesUntilGone(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, EveryOverlayTest,
                         ::testing::Values("Loading_default", "Loading_halloween", "Loading_christmas"));

TEST_F(LoadingOverlayTest, TheOverlaySurvivesSceneLoads) {
  tw.world().RegisterScene("Elsewhere", [](engine::Scene) { GameObject::Create("Decor"); });
  LoadingAnywhere::Show();
  engine::SceneManager::LoadScene("Elsewhere");
  tw.Step(3);
  ASSERT_NE(LoadingAnywhere::Screen(), nullptr);
  EXPECT_TRUE(Up());
  LoadingAnywhere::Hide();
  EXPECT_GT(FramesUntilGone(), 0);
}

TEST_F(LoadingOverlayTest, TheDefaultOverlayShowsOneOfItsScreensAtRandom) {
  LoadingAnywhere::Init();
  auto* overlay = Overlay()->GetComponent<LoadingScreenThemeRandom>();
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(overlay->allLoadingScreens.size(), 3u);
  std::set<std::string> seen;
  for (int show = 0; show < 12; ++show) {
    LoadingAnywhere::Show();
    int active = 0;
    // Adding the flags counts the active screens; exactly one means the previous pick was switched
    // off. The same screen may come up twice running, which is why there are many more shows than
    // screens.
    for (const auto& screen : overlay->allLoadingScreens) active += screen->gameObject()->activeSelf();
    EXPECT_EQ(active, 1);
    ASSERT_TRUE(overlay->currentLoadingScreen);
    EXPECT_TRUE(overlay->currentLoadingScreen->gameObject()->activeSelf());
    seen.insert(overlay->currentLoadingScreen->gameObject()->name());
    LoadingAnywhere::Hide();
    ASSERT_GT(FramesUntilGone(), 0);
  }
  EXPECT_EQ(seen.size(), 3u) << "every screen comes up now and then";
}

TEST_F(LoadingOverlayTest, AThemedOverlayWithoutScreensReportsOnShowAndHide) {
  GameObject* go = GameObject::Create("Empty");
  auto* overlay = go->AddComponent<LoadingScreenThemeRandom>();
  overlay->Show();
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "LoadingScreenRandom is not assigned any screens"));
  overlay->Hide();
  EXPECT_TRUE(tw.Logged(engine::LogType::Error, "currentLoadingScreen is not assigned"));
}

class HalloweenOverlayTest : public LoadingOverlayTest {
 protected:
  HalloweenOverlayTest() : LoadingOverlayTest("Loading_halloween") {}
};

TEST_F(HalloweenOverlayTest, ShowsOnePictureGroupAndGoesLikeTheOthers) {
  LoadingAnywhere::Init();
  auto* overlay = Overlay()->GetComponent<LoadingScreenRandom>();
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(overlay->availableDisplayGroups.size(), 2u);
  std::set<std::string> seen;
  for (int show = 0; show < 8; ++show) {
    LoadingAnywhere::Show();
    int active = 0;
    for (const auto& group : overlay->availableDisplayGroups) {
      active += group->activeSelf();
      if (group->activeSelf()) seen.insert(group->name());
    }
    EXPECT_EQ(active, 1);
    tw.Step(10);
    EXPECT_NEAR(overlay->GetProgress(), 0.05f, 1e-4f);
    LoadingAnywhere::Hide();
    // 10 + 20 = 30 frames since the Show is past the 24-frame minimum but before the fade ends at
    // about frame 42, so the overlay is still up.
    tw.Step(20);
    EXPECT_TRUE(Up()) << "up for at least 0.4 s";
    ASSERT_GT(FramesUntilGone(), 0);
  }
  EXPECT_EQ(seen.size(), 2u);
}

class ChristmasOverlayTest : public LoadingOverlayTest {
 protected:
  ChristmasOverlayTest() : LoadingOverlayTest("Loading_christmas") {}
};

TEST_F(ChristmasOverlayTest, LoadsAScreenPerShowAndLetsItGoAfterTheHide) {
  LoadingAnywhere::Init();
  auto* overlay = Overlay()->GetComponent<LoadingScreenThemeRandomResouces>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->currentLoadingScreen);
  LoadingAnywhere::Show();
  ASSERT_TRUE(overlay->currentLoadingScreen);
  ASSERT_TRUE(overlay->loadingScreenPrefab);
  // This handle does not keep the object alive: it tests false once the screen is destroyed, which
  // the checks below rely on.
  engine::Ref<LoadingScreenThemeObject> screen = overlay->currentLoadingScreen;
  EXPECT_TRUE(screen->transform()->IsChildOf(overlay->loadingScreenParent.Get()));
  tw.Step(10);
  EXPECT_NEAR(LoadingAnywhere::Screen()->GetProgress(), 0.05f, 1e-4f);

  // A show while hiding replaces the screen and stays up.
  LoadingAnywhere::Hide();
  tw.Step(30);
  LoadingAnywhere::Show();
  // One frame passes before the old handle is tested, which leaves room for destruction at the end
  // of a frame.
  tw.Step(1);
  EXPECT_FALSE(screen) << "the old screen is gone";
  ASSERT_TRUE(overlay->currentLoadingScreen);
  screen = overlay->currentLoadingScreen;
  tw.Step(120);
  EXPECT_TRUE(Up());

  LoadingAnywhere::Hide();
  ASSERT_GT(FramesUntilGone(), 0);
  tw.Step(1);
  EXPECT_FALSE(screen) << "destroyed after the hide";
  EXPECT_FALSE(overlay->currentLoadingScreen);
  EXPECT_FALSE(overlay->loadingScreenPrefab);

  overlay->allLoadingScreensPath.clear();
  overlay->Show();
  EXPECT_FALSE(overlay->currentLoadingScreen) << "no paths: nothing to show";
}
