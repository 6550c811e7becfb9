#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "app/loading/loading_anywhere.h"
#include "app/loading/loading_content.h"
#include "app/loading/loading_screen.h"
#include "app/loading/loading_screen_random.h"
#include "app/loading/loading_screen_theme_random.h"
#include "app/loading/loading_screen_theme_random_resouces.h"
#include "app/loading/loading_screen_theme_object.h"
#include "app/view/manager.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/render/texture.h"
#include "engine/ui/slider.h"
#include "tests/support/picture_checks.h"
#include "tests/support/test_world.h"

namespace {

TestWorld::Options Drawn() {
  TestWorld::Options options;
  options.packagePath = TestWorld::BakedPackage();
  options.rendering = TestWorld::Rendering::Software;
  options.engineSystems = true;
  options.screenWidth = 540;
  options.screenHeight = 960;
  return options;
}

// Shows the overlay until every one of its looks (named by `look`) has been drawn once.
void DrawEveryLook(const std::string& overlay, const std::function<std::string()>& look, size_t looks) {
  TestWorld tw(Drawn());
  RegisterLoadingContent(tw.world());
  LoadingAnywhere::SetDefaultLoadingScreenPrefab(overlay);
  engine::Random::InitState(3);
  std::set<std::string> drawn;
  for (int attempt = 0; attempt < 20 && drawn.size() < looks; ++attempt) {
    LoadingAnywhere::Show();
    tw.Step(60);  // the bar a third of the way
    std::string name = look();
    if (drawn.insert(name).second) {
      auto screen = tw.CaptureScreen();
      ASSERT_NE(screen, nullptr);
      TestWorld::SavePng(*screen, "loading_" + overlay.substr(8) + "_" + name);
      engine::GameObject* shown = LoadingAnywhere::Screen()->GetGameObject();
      EXPECT_TRUE(picture::EveryLabelFits(shown)) << name;
      for (engine::Slider* bar : shown->GetComponentsInChildren<engine::Slider>(false))
        EXPECT_TRUE(picture::Shows(*screen, bar->gameObject())) << name;
    }
    LoadingAnywhere::Hide();
    tw.Step(60);
  }
  EXPECT_EQ(drawn.size(), looks) << overlay;
  EXPECT_FALSE(tw.Logged(engine::LogType::Warning, "no sprite")) << "every picture is in the package";
}

std::string Current(const std::function<engine::GameObject*()>& object) {
  engine::GameObject* go = object();
  return go != nullptr ? go->name() : "none";
}

}  // namespace

TEST(LoadingOverlayPictures, Default) {
  DrawEveryLook("Loading_default", [] {
    auto* overlay = LoadingAnywhere::Screen()->GetGameObject()->GetComponent<LoadingScreenThemeRandom>();
    // With no current screen the pointer is null and the look is named none.
    return Current([&] { return overlay->currentLoadingScreen ? overlay->currentLoadingScreen->gameObject() : nullptr; });
  }, 3);
}

TEST(LoadingOverlayPictures, Halloween) {
  DrawEveryLook("Loading_halloween", [] {
    auto* overlay = LoadingAnywhere::Screen()->GetGameObject()->GetComponent<LoadingScreenRandom>();
    for (const auto& group : overlay->availableDisplayGroups)
      if (group->activeSelf()) return group->name();
    return std::string("none");
  }, 2);
}

TEST(LoadingOverlayPictures, Christmas) {
  DrawEveryLook("Loading_christmas", [] {
    auto* overlay = LoadingAnywhere::Screen()->GetGameObject()->GetComponent<LoadingScreenThemeRandomResouces>();
    return Current([&] { return overlay->currentLoadingScreen ? overlay->currentLoadingScreen->gameObject() : nullptr; });
  }, 2);
}

TEST(LoadingScenePictures, TheTransitionScreenAndTheBusyIndicator) {
  TestWorld tw(Drawn());
  RegisterLoadingContent(tw.world());
  Zel::View::Manager::Load("SceneLoading");
  tw.Step(40);
  auto screen = tw.CaptureScreen();
  ASSERT_NE(screen, nullptr);
  TestWorld::SavePng(*screen, "loading_scene_transition");
  EXPECT_TRUE(picture::NotFlat(*screen, picture::Whole(*screen))) << "the transition screen is drawn";
  const auto transition = screen;
  Zel::View::Manager::SetLoadingSceneName("Loading");
  tw.Step(2);
  Zel::View::Manager::LoadingAnimation(true);
  tw.Step(10);
  screen = tw.CaptureScreen();
  TestWorld::SavePng(*screen, "loading_scene_busy");
  EXPECT_TRUE(picture::Differ(*transition, *screen, picture::Whole(*screen))) << "the busy indicator shows over it";
  EXPECT_FALSE(tw.Logged(engine::LogType::Warning, "no sprite"));
}
